// One streaming parse of a document with its schemas: the reader's set-up, its limits and how it
// ended.
#include "document_parse.h"

#include "document_limits.h"
#include "finding_places.h"
#include "installed_schemas.h"
#include "issue_collector.h"
#include "lang.h"
#include "parser_memory.h"
#include "root_handoff.h"
#include "text.h"
#include "validating_reader.h"
#include "xerces_text.h"

#include <xercesc/parsers/SAX2XMLReaderImpl.hpp>
#include <xercesc/sax/SAXParseException.hpp>
#include <xercesc/util/OutOfMemoryException.hpp>
#include <xercesc/util/SecurityManager.hpp>
#include <xercesc/util/XMLUni.hpp>

#include <algorithm>
#include <memory>

namespace xc = XERCES_CPP_NAMESPACE;

ParseEnd Parse(xc::InputSource &source, const SchemaLocationWatch *watch,
    const EncodingGuard *guard, const std::string &systemId, const ValidationOptions &options,
    const RootSchemaLocations &root, bool always, const std::shared_ptr<xc::XMLGrammarPool> &pool,
    SchemaResolver &resolver, ValidationResult &result,
    const std::function<void(xc::SAX2XMLReaderImpl &)> &afterParse)
{
    // The reader, and the grammars it compiles when no pool is given, take their memory from
    // here: a schema whose content model would take all the machine's memory is refused.
    ParserMemory memory(
        options.parserMemoryLimit ? options.parserMemoryLimit : DefaultParserMemoryLimit());
    IssueCollector collector(result.issues);
    collector.LimitIssues(options.findingLimit ? options.findingLimit : MaxListedFindings,
        result.unlistedIssues, options.partFindings);
    auto reader = std::make_unique<ValidatingReader>(&memory, pool.get(), collector);
    ApplyValidationFeatures(*reader, always);
    if (pool) {
        reader->setFeature(xc::XMLUni::fgXercesUseCachedGrammarInParse, true);
        reader->setFeature(xc::XMLUni::fgXercesCacheGrammarFromParse, false);
        // Every namespace of the root's schema locations is in the pool; the locations
        // themselves were resolved into its key.
        reader->setFeature(xc::XMLUni::fgXercesHandleMultipleImports, false);
    }

    xc::SecurityManager security;
    reader->setProperty(xc::XMLUni::fgXercesSecurityManager, &security);
    // Installed schemas standing in for those the root does not name are given as it would
    // name them (the reader keeps a copy).
    if (root.installed) {
        const XStr external(ExternalSchemaLocations(root));
        reader->setProperty(
            xc::XMLUni::fgXercesSchemaExternalSchemaLocation, const_cast<XMLCh *>(external.get()));
    }

    collector.SetDocument(systemId);
    reader->setErrorHandler(&collector);
    reader->setContentHandler(&collector);
    reader->setXMLEntityResolver(&resolver);
    reader->setDeclarationHandler(&resolver);
    FindingPlaces places(*reader, result.issues);
    collector.SetPlaces(&places);
    // Installed before the handoff, which leaves the reader's handlers as the root starts.
    const DocumentLimits limits(*reader, collector, &places);
    const RootHandoff handoff(*reader);
    if (always)
        collector.StopIfRootSchemasFail();
    const unsigned callsBefore = resolver.Calls();

    // A failure the parser raises instead of reporting ends the list, placed where it stood.
    auto fatal = [&](std::string reason, const xc::XMLException *e = nullptr) {
        ValidationIssue issue;
        issue.severity = ValidationIssue::Severity::Fatal;
        issue.systemId = systemId;
        issue.reason = std::move(reason);
        if (e)
            SetFindingKind(issue, FindingDomain::Exception, e->getCode());
        else
            issue.parserReason = issue.reason;
        collector.PlaceAtParser(issue);
        result.issues.push_back(std::move(issue));
        places.Place(result.issues.size() - 1);
    };
    try {
        reader->parse(source);
    } catch (const xc::SAXParseException &) {
        // Already reported to the collector.
    } catch (const RootSchemasFailed &) {
        return ParseEnd::WhereGrammarsTurnUp;
    } catch (const xc::XMLException &e) {
        fatal(U8(e.getMessage()), &e);
    } catch (const xc::SAXException &e) {
        fatal(U8(e.getMessage()));
    } catch (const ElementDepthPassed &passed) {
        ValidationIssue issue = passed.at;
        issue.reason = text::Format(TranslateMsg("msgElementDepthPassed",
                                        "Elementy są zagnieżdżone na więcej niż %s poziomach; "
                                        "dalszej części pliku nie sprawdzono."),
            {std::to_string(MaxElementDepth)});
        result.issues.push_back(std::move(issue));
    } catch (const xc::OutOfMemoryException &) {
        // Entity references whose text takes a good part of the allowance are what took it
        // (a small entity used a great many times, or a large one used often).
        if (limits.ExpandedBytes() >= memory.Limit() / 4) {
            fatal(text::Format(TranslateMsg("msgEntityExpansionMemory",
                                   "Tekst, do którego rozwijają się odwołania do encji (najwięcej "
                                   "encja '%s', użyta %s razy), wymaga więcej pamięci, niż "
                                   "dozwolono (%s)."),
                {limits.LargestEntity(), std::to_string(limits.LargestEntityUses()),
                    MemorySizeText(memory.Limit())}));
        } else {
            std::string schema = resolver.LastSchema();
            if (schema.empty())
                schema = !root.pairs.empty() ? root.pairs.front().second : root.noNamespace;
            fatal("the content model of the schema '" + schema
                + "' needs more memory than allowed (" + MemorySizeText(memory.Limit()) + ")");
        }
    }
    // The decoder stopped at a byte sequence that is not in the document's encoding: the
    // error stands there, not where the parser had come to.
    if (guard && guard->Handed() && !result.issues.empty()) {
        ValidationIssue &last = result.issues.back();
        if (last.severity == ValidationIssue::Severity::Fatal && last.systemId == systemId) {
            last.line = guard->Handed()->line;
            last.column = guard->Handed()->column;
        }
    }
    // A document that streams by was stopped (an archive bomb): the parser found it ended
    // there, and the finding says why instead.
    if (options.documentRest && !options.documentRest->Stopped().empty()) {
        const std::string &reason = options.documentRest->Stopped();
        ValidationIssue *last = result.issues.empty() ? nullptr : &result.issues.back();
        if (last && last->severity == ValidationIssue::Severity::Fatal
            && last->systemId == systemId) {
            last->reason = reason;
            last->parserReason = reason;
            last->kind.clear();
            last->parameters.clear();
            last->expected.reset();
        } else {
            ValidationIssue issue;
            issue.severity = ValidationIssue::Severity::Fatal;
            issue.systemId = systemId;
            issue.reason = reason;
            issue.parserReason = reason;
            result.issues.push_back(std::move(issue));
        }
    }
    places.Finish();
    resolver.DropRepeatedFetchFailures(result.issues);
    // A document read to its end of which no schema declared a single element was checked
    // only for being well formed: that is no positive verdict.
    if (!always && places.RootStart() && !places.AnyDeclared()
        && std::none_of(result.issues.begin(), result.issues.end(), [](const ValidationIssue &i) {
               return i.severity == ValidationIssue::Severity::Fatal;
           })) {
        ValidationIssue issue;
        issue.systemId = systemId;
        issue.line = places.RootStart()->first;
        issue.column = places.RootStart()->second;
        issue.path = places.RootName();
        issue.reason = TranslateMsg("msgNoSchemaApplied",
            "Żaden schemat nie deklaruje elementów tego pliku: nie sprawdzono go ze schematem.");
        issue.parserReason = issue.reason;
        result.issues.push_back(std::move(issue));
    }
    if (afterParse)
        afterParse(*reader);
    // A schema location below the root is not part of a cached grammar's key; a schema that
    // was asked for is not in the pool.
    if (pool && (resolver.Calls() != callsBefore || !watch || watch->SeenFrom(root.contentOffset)))
        return ParseEnd::WithoutCache;
    return ParseEnd::Done;
}

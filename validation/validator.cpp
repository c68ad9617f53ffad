// Validates one document: reader set-up, the parse, and the issues' places and source texts.
#include "validator.h"

#include "file_source.h"
#include "grammar_cache.h"
#include "issue_collector.h"
#include "schema_catalog.h"
#include "schema_resolver.h"
#include "source_lines.h"
#include "text.h"
#include "validating_reader.h"
#include "xerces_session.h"
#include "xerces_text.h"

#include <xercesc/parsers/SAX2XMLReaderImpl.hpp>
#include <xercesc/sax/SAXParseException.hpp>
#include <xercesc/util/PlatformUtils.hpp>
#include <xercesc/util/SecurityManager.hpp>
#include <xercesc/util/XMLUni.hpp>

#include <map>
#include <memory>

namespace xc = XERCES_CPP_NAMESPACE;

namespace {

// An issue found in a schema or other file than the document names that file in its reason,
// since its line number counts in that file.
void NameOtherFiles(std::vector<ValidationIssue> &issues, const std::string &documentSystemId)
{
    for (ValidationIssue &issue : issues) {
        if (!issue.systemId.empty() && issue.systemId != documentSystemId
            && issue.reason.find(issue.systemId) == std::string::npos)
            issue.reason += " (in '" + issue.systemId + "')";
    }
}

// Fills in the source text of every issue that names a line of a readable local file.
void FillSourceTexts(std::vector<ValidationIssue> &issues, const std::string &fileName,
    const std::string &documentSystemId)
{
    std::map<std::string, std::vector<SourceLineRequest>> byFile;
    std::map<std::string, std::vector<std::size_t>> owners;
    for (std::size_t i = 0; i < issues.size(); ++i) {
        const ValidationIssue &issue = issues[i];
        if (issue.line <= 0 || issue.systemId.empty())
            continue;
        std::string path = issue.systemId == documentSystemId ? fileName : issue.systemId;
        if (text::StartsWith(path, "file://"))
            path = ResolveReference(path, {});
        if (path.empty() || path.front() != '/')
            continue;
        byFile[path].push_back({issue.line, issue.column, {}});
        owners[path].push_back(i);
    }
    for (auto &[path, requests] : byFile) {
        std::vector<SourceLineRequest *> pointers;
        pointers.reserve(requests.size());
        for (auto &r : requests)
            pointers.push_back(&r);
        FetchSourceLines(path, pointers);
        const auto &indexes = owners[path];
        for (std::size_t k = 0; k < requests.size(); ++k)
            issues[indexes[k]].sourceText = std::move(requests[k].text);
    }
}

// One streaming parse of the document; with a pool, its grammars stand in for the schemas the
// document names. Returns false when the cached grammars could not be trusted for this
// document (it asked for another schema), to be validated again without them.
bool Parse(const std::string &fileName, const std::string &systemId,
    const ValidationOptions &options, const std::shared_ptr<xc::XMLGrammarPool> &pool,
    ValidationResult &result)
{
    auto reader = pool
        ? std::make_unique<xc::SAX2XMLReaderImpl>(xc::XMLPlatformUtils::fgMemoryManager, pool.get())
        : std::make_unique<xc::SAX2XMLReaderImpl>();
    ApplyValidationFeatures(*reader);
    if (pool) {
        reader->setFeature(xc::XMLUni::fgXercesUseCachedGrammarInParse, true);
        reader->setFeature(xc::XMLUni::fgXercesCacheGrammarFromParse, false);
        // Every namespace of the root's schema locations is in the pool; the locations
        // themselves were resolved into its key.
        reader->setFeature(xc::XMLUni::fgXercesHandleMultipleImports, false);
    }

    xc::SecurityManager security;
    reader->setProperty(xc::XMLUni::fgXercesSecurityManager, &security);

    IssueCollector collector(result.issues, options.cancel);
    collector.SetDocument(systemId);
    SchemaResolver resolver(options, systemId, result.issues);
    reader->setErrorHandler(&collector);
    reader->setContentHandler(&collector);
    reader->setXMLEntityResolver(&resolver);
    if (pool)
        collector.WatchSchemaLocations();

    FileInputSource source(fileName, systemId, &options);
    try {
        reader->parse(source);
    } catch (const xc::SAXParseException &) {
        // Already reported to the collector.
    } catch (const xc::XMLException &e) {
        ValidationIssue issue;
        issue.severity = ValidationIssue::Severity::Fatal;
        issue.systemId = systemId;
        issue.reason = U8(e.getMessage());
        result.issues.push_back(std::move(issue));
    }
    resolver.DropRepeatedFetchFailures(result.issues);
    return !pool || (resolver.Calls() == 0 && !collector.InnerSchemaLocation());
}

} // namespace

ValidationResult ValidateFile(const std::string &fileName, const ValidationOptions &options)
{
    ValidationResult result;
    if (!XercesSession::Active()) {
        result.status = ValidationStatus::ParserUnavailable;
        return result;
    }
    const std::string systemId
        = options.documentSystemId.empty() ? fileName : options.documentSystemId;
    try {
        const auto pool = CachedPoolFor(fileName, systemId, options);
        if (!Parse(fileName, systemId, options, pool, result)) {
            result.issues.clear();
            Parse(fileName, systemId, options, nullptr, result);
        }
    } catch (const ValidationCancelled &) {
        result.status = ValidationStatus::Cancelled;
        result.issues.clear();
        return result;
    } catch (...) {
        result.status = ValidationStatus::FileNotLoaded;
        result.issues.clear();
        return result;
    }
    NameOtherFiles(result.issues, systemId);
    try {
        FillSourceTexts(result.issues, fileName, systemId);
    } catch (...) {
        // The findings stand without the source texts that could not be read.
    }
    return result;
}

// Validates one document: its root, the parse in parts or whole, and the findings' source texts.
#include "validator.h"

#include "debug_log.h"
#include "document_parse.h"
#include "file_descriptor.h"
#include "file_source.h"
#include "file_stamp.h"
#include "finding_reasons.h"
#include "grammar_cache.h"
#include "installed_schemas.h"
#include "lang.h"
#include "parallel_validation.h"
#include "root_scan.h"
#include "schema_catalog.h"
#include "schema_resolver.h"
#include "source_lines.h"
#include "streamed_lines.h"
#include "text.h"
#include "xerces_session.h"
#include "xerces_text.h"

#include <algorithm>
#include <fcntl.h>
#include <map>
#include <memory>
#include <new>
#include <optional>
#include <sys/stat.h>
#include <unistd.h>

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

bool Contains(const std::vector<std::string> &list, const std::string &item)
{
    return std::find(list.begin(), list.end(), item) != list.end();
}

// A schema location may name any local file (a configuration holding a password): of a file
// other than the document, neither lines nor the parser's words on them reach the report unless
// it is a schema document or the document type the document names. The findings in any other
// readable file become one, in the place of the first, that says it is not a schema.
void HideFilesThatAreNoSchema(std::vector<ValidationIssue> &issues,
    const std::string &documentSystemId, const std::vector<std::string> &documentTypes)
{
    std::map<std::string, bool> shown; // by path
    std::map<std::string, std::size_t> replaced; // path, its finding in kept
    std::vector<ValidationIssue> kept;
    kept.reserve(issues.size());
    for (ValidationIssue &issue : issues) {
        const std::string path = issue.systemId.empty() || issue.systemId == documentSystemId
            ? std::string()
            : LocalPathOfAddress(issue.systemId);
        if (path.empty() || path.front() != '/') {
            kept.push_back(std::move(issue));
            continue;
        }
        auto [known, fresh] = shown.try_emplace(path, true);
        if (fresh) {
            struct stat st
            {
            };
            const bool readable = ::stat(path.c_str(), &st) == 0 && S_ISREG(st.st_mode)
                && ::access(path.c_str(), R_OK) == 0;
            known->second = !readable || Contains(documentTypes, path) || IsSchemaDocument(path);
        }
        if (known->second) {
            kept.push_back(std::move(issue));
            continue;
        }
        const auto [at, first] = replaced.try_emplace(path, kept.size());
        if (first) {
            ValidationIssue notSchema;
            notSchema.severity = issue.severity;
            notSchema.systemId = issue.systemId;
            notSchema.reason
                = text::Format(TranslateMsg("msgNotASchema", "Plik '%s' nie jest schematem XML."),
                    {issue.systemId});
            kept.push_back(std::move(notSchema));
        } else {
            ValidationIssue &notSchema = kept[at->second];
            notSchema.severity = std::max(notSchema.severity, issue.severity);
        }
    }
    issues = std::move(kept);
}

// Fills in the source text of every issue that names a line of a readable local file, unless
// its line was found already (by the parts of a file validated in parts). Of a file other than
// the document, a schema or the document type it names, only an XML document shows its lines.
void FillSourceTexts(std::vector<ValidationIssue> &issues, const std::string &fileName,
    int documentFd, const std::string &documentSystemId,
    const std::vector<std::string> &documentTypes, const std::atomic<bool> *cancel)
{
    std::map<std::string, std::vector<SourceLineRequest>> byFile;
    std::map<std::string, std::vector<std::size_t>> owners;
    for (std::size_t i = 0; i < issues.size(); ++i) {
        const ValidationIssue &issue = issues[i];
        if (issue.line <= 0 || issue.systemId.empty() || issue.lineOffset >= 0)
            continue; // no line, or filled in already
        const std::string path
            = issue.systemId == documentSystemId ? fileName : LocalPathOfAddress(issue.systemId);
        if (path.empty() || path.front() != '/')
            continue;
        byFile[path].push_back({issue.line, issue.column, {}, -1});
        owners[path].push_back(i);
    }
    for (auto &[path, requests] : byFile) {
        SourceLineOptions lineOptions;
        lineOptions.cancel = cancel;
        lineOptions.onlyXml = path != fileName && !Contains(documentTypes, path);
        if (path == fileName && documentFd >= 0)
            FetchSourceLines(documentFd, requests, lineOptions);
        else
            FetchSourceLines(path, requests, lineOptions);
        const auto &indexes = owners[path];
        for (std::size_t k = 0; k < requests.size(); ++k) {
            issues[indexes[k]].sourceText = std::move(requests[k].text);
            issues[indexes[k]].lineOffset = requests[k].offset;
        }
    }
}

} // namespace

std::string ParserSystemId(const std::string &name)
{
    return text::IsValidUtf8(name) ? name : text::ToUtf8(name, "UTF-8");
}

ValidationResult ValidateFile(const std::string &fileName, const ValidationOptions &options)
{
    ValidationResult result;
    if (!XercesSession::Active()) {
        result.status = ValidationStatus::ParserUnavailable;
        return result;
    }
    // The file is opened by its bytes; the parser names it in Unicode.
    const std::string systemId
        = ParserSystemId(options.documentSystemId.empty() ? fileName : options.documentSystemId);
    // A regular file is opened once and read only through this descriptor, so that a file
    // renamed over it or a link switched meanwhile changes nothing that is read; its stamp
    // before and after tells whether it was changed in place. Anything else is read by its name,
    // as the parser's own messages describe what is wrong with it.
    const FileDescriptor document(::open(fileName.c_str(), O_RDONLY | O_CLOEXEC | O_NONBLOCK));
    std::optional<FileStamp> stampBefore;
    {
        struct stat st
        {
        };
        if (document.Get() >= 0 && ::fstat(document.Get(), &st) == 0 && S_ISREG(st.st_mode))
            stampBefore = FileStamp::Of(document.Get());
    }
    const int fd = stampBefore ? document.Get() : -1;
    std::vector<std::string> documentTypes; // the files read as the document's type
    if (options.afterOpen)
        options.afterOpen();
    try {
        // A parse cancelled in its first read would leave the parser's copy of the document's
        // name behind.
        if (options.cancel && options.cancel->load())
            throw ValidationCancelled {};
        RootSchemaLocations root = fd >= 0 ? ScanRoot(fd, systemId) : ScanRoot(fileName, systemId);
        UseInstalledSchemas(root, options.schemasPath);
        const OnePieceReason onePiece = ValidateInParts(fd, systemId, options, root, result);
        result.onePiece = onePiece;
        if (onePiece != OnePieceReason::None) {
            DebugLog("Validated in one piece, " + fileName + ": " + OnePieceReasonText(onePiece));
            result = {};
            result.onePiece = onePiece;
            // Shared by the parses of this document, so that a remote schema is fetched once.
            SchemaResolver resolver(options, systemId, result.issues);
            // A document that streams by is parsed once: no cached grammars, which a schema it
            // asks for below its root would have it parsed again without.
            DocumentRest *rest = fd >= 0 ? options.documentRest : nullptr;
            auto pool = rest ? nullptr : CachedPoolFor(root, systemId, options);
            bool always = root.NamesSchema();
            for (;;) {
                SchemaLocationWatch watch;
                EncodingGuard guard;
                std::optional<StreamedSourceLines> lines;
                if (rest)
                    lines.emplace(result.issues, systemId);
                std::unique_ptr<FileInputSource> source = fd >= 0
                    ? std::make_unique<FileInputSource>(
                        fd, systemId, &options, &watch, &guard, rest, lines ? &*lines : nullptr)
                    : std::make_unique<FileInputSource>(
                        fileName, systemId, &options, false, &watch, &guard);
                const ParseEnd end = Parse(*source, &watch, &guard, systemId, options, root, always,
                    pool, resolver, result);
                if (end == ParseEnd::Done) {
                    if (lines)
                        lines->Fill(result.issues);
                    documentTypes = resolver.DocumentTypes();
                    break;
                }
                result.issues.clear();
                result.unlistedIssues = 0;
                pool.reset();
                if (end == ParseEnd::WhereGrammarsTurnUp)
                    always = false;
            }
        }
        if (root.installed) {
            for (const auto &[ns, location] : root.pairs)
                result.installedSchemas.push_back(LocalPathOfAddress(location));
        }
    } catch (const ValidationCancelled &) {
        result.status = ValidationStatus::Cancelled;
        result.issues.clear();
        return result;
    } catch (const std::bad_alloc &) {
        // The findings so far go, to free their memory; one finding says why the list ends.
        result = {};
        ValidationIssue outOfMemory;
        outOfMemory.severity = ValidationIssue::Severity::Fatal;
        outOfMemory.systemId = systemId;
        outOfMemory.reason = TranslateMsg("msgOutOfMemory",
            "Zabrakło pamięci do walidacji tego pliku; walidacji nie dokończono.");
        result.issues.push_back(std::move(outOfMemory));
        return result;
    } catch (...) {
        // A fault of the program or of the parser, or no memory left: the user is told the
        // file was not loaded, and the debug log keeps what happened.
        DebugLogCaught("Validation stopped", fileName, CaughtParserExceptionText);
        result.status = ValidationStatus::FileNotLoaded;
        result.issues.clear();
        return result;
    }
    HideFilesThatAreNoSchema(result.issues, systemId, documentTypes);
    ComposeReasons(result.issues);
    NameOtherFiles(result.issues, systemId);
    try {
        FillSourceTexts(result.issues, fileName, fd, systemId, documentTypes, options.cancel);
    } catch (...) {
        // The findings stand without the source texts that could not be read.
        DebugLogCaught("Source lines not read", fileName);
    }
    const std::optional<FileStamp> stampAfter = stampBefore ? FileStamp::Of(fd) : std::nullopt;
    if (stampBefore && !(stampAfter && stampAfter->SameContentAs(*stampBefore))) {
        // Its lines, reasons and source texts may come from two versions: the verdict cannot
        // stand, and the report says why.
        ValidationIssue changed;
        changed.severity = ValidationIssue::Severity::Fatal;
        changed.systemId = systemId;
        changed.reason = TranslateMsg("msgFileChangedDuringValidation",
            "Plik zmienił się w trakcie walidacji; wynik nie dotyczy żadnej jego wersji. Zwaliduj "
            "plik ponownie.");
        result.issues.push_back(std::move(changed));
    }
    if (options.cancel && options.cancel->load()) {
        result.status = ValidationStatus::Cancelled;
        result.issues.clear();
    }
    return result;
}

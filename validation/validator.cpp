#include "validator.h"

#include "lang.h"
#include "schema_catalog.h"
#include "source_lines.h"
#include "text.h"
#include "xerces_session.h"

#include <xercesc/framework/MemBufInputSource.hpp>
#include <xercesc/framework/XMLGrammarPool.hpp>
#include <xercesc/internal/MemoryManagerImpl.hpp>
#include <xercesc/sax/InputSource.hpp>
#include <xercesc/sax/SAXParseException.hpp>
#include <xercesc/sax2/DefaultHandler.hpp>
#include <xercesc/parsers/SAX2XMLReaderImpl.hpp>
#include <xercesc/util/BinInputStream.hpp>
#include <xercesc/util/OutOfMemoryException.hpp>
#include <xercesc/util/PlatformUtils.hpp>
#include <xercesc/util/SecurityManager.hpp>
#include <xercesc/util/TransService.hpp>
#include <xercesc/util/XMLEntityResolver.hpp>
#include <xercesc/util/XMLResourceIdentifier.hpp>
#include <xercesc/util/XMLUni.hpp>

#include <curl/curl.h>

#include <chrono>
#include <fcntl.h>
#include <map>
#include <memory>
#include <sys/stat.h>
#include <unistd.h>

namespace xc = XERCES_CPP_NAMESPACE;

namespace {

std::atomic<int> SessionCount {0};

// UTF-8 text of a parser string.
std::string U8(const XMLCh *s)
{
    if (!s || !*s)
        return {};
    xc::TranscodeToStr utf8(s, "UTF-8");
    return std::string(reinterpret_cast<const char *>(utf8.str()), utf8.length());
}

// Parser string of UTF-8 text, owned for its scope.
class XStr
{
public:
    explicit XStr(const std::string &s)
        : FData(reinterpret_cast<const XMLByte *>(s.c_str()), s.size(), "UTF-8")
    {
    }
    const XMLCh *get() const { return FData.str(); }

private:
    xc::TranscodeFromStr FData;
};

struct ValidationCancelled
{
};

// Reads a local file in large blocks, counting the bytes for progress and stopping when the
// validation is cancelled.
class FileStream : public xc::BinInputStream
{
public:
    FileStream(int fd, const ValidationOptions *options)
        : FFd(fd)
        , FOptions(options)
    {
        ::posix_fadvise(FFd, 0, 0, POSIX_FADV_SEQUENTIAL);
    }
    ~FileStream() override { ::close(FFd); }

    XMLFilePos curPos() const override { return FPos; }
    XMLSize_t readBytes(XMLByte *const toFill, const XMLSize_t maxToRead) override
    {
        if (FOptions && FOptions->cancel && FOptions->cancel->load(std::memory_order_relaxed))
            throw ValidationCancelled {};
        ssize_t n;
        do {
            n = ::read(FFd, toFill, maxToRead);
        } while (n < 0 && errno == EINTR);
        if (n < 0)
            ThrowXML(xc::XMLPlatformUtilsException, xc::XMLExcepts::File_CouldNotReadFromFile);
        FPos += static_cast<XMLFilePos>(n);
        if (FOptions && FOptions->bytesRead)
            FOptions->bytesRead->store(FPos, std::memory_order_relaxed);
        return static_cast<XMLSize_t>(n);
    }
    const XMLCh *getContentType() const override { return nullptr; }

private:
    int FFd;
    XMLFilePos FPos = 0;
    const ValidationOptions *FOptions;
};

// A local file seen by the parser under a system identifier of our choice.
class FileInputSource : public xc::InputSource
{
public:
    FileInputSource(std::string path, const std::string &systemId,
                    const ValidationOptions *options = nullptr)
        : FPath(std::move(path))
        , FOptions(options)
    {
        setSystemId(XStr(systemId).get());
    }
    xc::BinInputStream *makeStream() const override
    {
        const int fd = ::open(FPath.c_str(), O_RDONLY | O_CLOEXEC);
        if (fd < 0)
            return nullptr;
        struct stat st {};
        if (::fstat(fd, &st) != 0 || S_ISDIR(st.st_mode)) {
            ::close(fd);
            return nullptr;
        }
        // The parser takes ownership of the stream it asked for.
        return std::make_unique<FileStream>(fd, FOptions).release();
    }

private:
    std::string FPath;
    const ValidationOptions *FOptions;
};

struct CurlEasy
{
    CURL *handle = curl_easy_init();
    ~CurlEasy()
    {
        if (handle)
            curl_easy_cleanup(handle);
    }
};

std::size_t AppendBody(char *data, std::size_t size, std::size_t count, void *target)
{
    auto *body = static_cast<std::string *>(target);
    constexpr std::size_t MaxSchemaSize = 64u << 20;
    if (body->size() + size * count > MaxSchemaSize)
        return 0;
    body->append(data, size * count);
    return size * count;
}

// Finds the schemas and external entities the parser asks for: installed copies first
// (through the catalog), then the location as it stands; a remote location is fetched
// within the time left of the validation's allowance.
class SchemaResolver : public xc::XMLEntityResolver
{
public:
    SchemaResolver(const ValidationOptions &options, std::string documentSystemId,
                   std::vector<ValidationIssue> &issues)
        : FOptions(options)
        , FDocumentSystemId(std::move(documentSystemId))
        , FIssues(issues)
        , FDeadline(std::chrono::steady_clock::now()
                    + std::chrono::seconds(options.remoteTimeoutSeconds))
    {
        if (!options.schemasPath.empty()) {
            FCatalog = SchemaCatalog::Load(options.schemasPath + "catalog.xml");
            FSchemasRoot = options.schemasPath;
        }
    }

    xc::InputSource *resolveEntity(xc::XMLResourceIdentifier *identifier) override
    {
        const std::string location = U8(identifier->getSystemId());
        const std::string ns = U8(identifier->getNameSpace());
        std::string base = U8(identifier->getBaseURI());
        if (base.empty())
            base = FDocumentSystemId;

        if (FCatalog) {
            if (IsRemoteAddress(location) || text::StartsWith(location, "urn:")) {
                if (auto local = FCatalog->Resolve(location))
                    return Local(*local);
            }
            if (location.empty()) {
                if (auto local = FCatalog->Resolve(ns))
                    return Local(*local);
                return nullptr;
            }
        }
        if (location.empty())
            return nullptr;
        const std::string resolved = ResolveReference(location, base);
        if (IsRemoteAddress(resolved)) {
            if (FCatalog) {
                if (auto local = FCatalog->Resolve(resolved))
                    return Local(*local);
            }
            return Remote(resolved);
        }
        if (FCatalog && !ns.empty() && text::StartsWith(resolved, FSchemasRoot)
            && ::access(resolved.c_str(), F_OK) != 0) {
            if (auto local = FCatalog->Resolve(ns))
                return Local(*local);
        }
        return Local(resolved);
    }

private:
    xc::InputSource *Local(const std::string &path)
    {
        return std::make_unique<FileInputSource>(path, path).release();
    }

    xc::InputSource *Remote(const std::string &address)
    {
        const auto left = std::chrono::duration_cast<std::chrono::milliseconds>(
            FDeadline - std::chrono::steady_clock::now());
        std::string failure;
        if (left.count() <= 0) {
            failure = "the time allowed for fetching schemas has run out";
        } else {
            CurlEasy curl;
            std::string body;
            if (!curl.handle) {
                failure = "no network client";
            } else {
                char error[CURL_ERROR_SIZE] = {};
                curl_easy_setopt(curl.handle, CURLOPT_URL, address.c_str());
                curl_easy_setopt(curl.handle, CURLOPT_FOLLOWLOCATION, 1L);
                curl_easy_setopt(curl.handle, CURLOPT_MAXREDIRS, 5L);
                curl_easy_setopt(curl.handle, CURLOPT_TIMEOUT_MS, static_cast<long>(left.count()));
                curl_easy_setopt(curl.handle, CURLOPT_NOSIGNAL, 1L);
                curl_easy_setopt(curl.handle, CURLOPT_FAILONERROR, 1L);
                curl_easy_setopt(curl.handle, CURLOPT_ERRORBUFFER, error);
                curl_easy_setopt(curl.handle, CURLOPT_WRITEFUNCTION, AppendBody);
                curl_easy_setopt(curl.handle, CURLOPT_WRITEDATA, &body);
                const CURLcode rc = curl_easy_perform(curl.handle);
                if (rc == CURLE_OK) {
                    FBodies.push_back(std::make_unique<std::string>(std::move(body)));
                    const std::string &kept = *FBodies.back();
                    return std::make_unique<xc::MemBufInputSource>(
                               reinterpret_cast<const XMLByte *>(kept.data()), kept.size(),
                               XStr(address).get(), false)
                        .release();
                }
                failure = *error ? error : curl_easy_strerror(rc);
            }
        }
        ValidationIssue issue;
        issue.severity = ValidationIssue::Severity::Error;
        issue.reason = "unable to fetch the schema document '" + address + "': " + failure;
        issue.systemId = address;
        FIssues.push_back(std::move(issue));
        // An empty document stands in, so that the parser goes on without the schema.
        return std::make_unique<xc::MemBufInputSource>(reinterpret_cast<const XMLByte *>(""),
                                                       0, XStr(address).get(), false)
            .release();
    }

    const ValidationOptions &FOptions;
    std::string FDocumentSystemId;
    std::vector<ValidationIssue> &FIssues;
    std::chrono::steady_clock::time_point FDeadline;
    std::shared_ptr<const SchemaCatalog> FCatalog;
    std::string FSchemasRoot;
    std::vector<std::unique_ptr<std::string>> FBodies;
};

// Collects every warning, error and fatal error in the parser's order, and checks for a
// cancel request as elements go by.
class IssueCollector : public xc::DefaultHandler
{
public:
    IssueCollector(std::vector<ValidationIssue> &issues, const std::atomic<bool> *cancel)
        : FIssues(issues)
        , FCancel(cancel)
    {
    }

    void warning(const xc::SAXParseException &e) override
    {
        Add(ValidationIssue::Severity::Warning, e);
    }
    void error(const xc::SAXParseException &e) override
    {
        Add(ValidationIssue::Severity::Error, e);
    }
    void fatalError(const xc::SAXParseException &e) override
    {
        Add(ValidationIssue::Severity::Fatal, e);
    }
    void resetErrors() override { }

    void startElement(const XMLCh *const, const XMLCh *const, const XMLCh *const,
                      const xc::Attributes &) override
    {
        if (FCancel && (++FElements & 0x3FF) == 0 && FCancel->load(std::memory_order_relaxed))
            throw ValidationCancelled {};
    }

private:
    void Add(ValidationIssue::Severity severity, const xc::SAXParseException &e)
    {
        ValidationIssue issue;
        issue.severity = severity;
        issue.line = static_cast<std::int64_t>(e.getLineNumber());
        issue.column = static_cast<std::int64_t>(e.getColumnNumber());
        issue.systemId = U8(e.getSystemId());
        issue.reason = U8(e.getMessage());
        FIssues.push_back(std::move(issue));
    }

    std::vector<ValidationIssue> &FIssues;
    const std::atomic<bool> *FCancel;
    unsigned FElements = 0;
};

void SetFeature(xc::SAX2XMLReaderImpl &reader, const XMLCh *feature, bool value)
{
    reader.setFeature(feature, value);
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

} // namespace

XercesSession::XercesSession()
{
    try {
        xc::XMLPlatformUtils::Initialize();
        curl_global_init(CURL_GLOBAL_DEFAULT);
        FOk = true;
        ++SessionCount;
    } catch (const xc::XMLException &) {
        FOk = false;
    }
}

XercesSession::~XercesSession()
{
    if (FOk) {
        --SessionCount;
        curl_global_cleanup();
        xc::XMLPlatformUtils::Terminate();
    }
}

bool XercesSession::Active()
{
    return SessionCount.load() > 0;
}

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
        auto reader = std::make_unique<xc::SAX2XMLReaderImpl>();
        SetFeature(*reader, xc::XMLUni::fgSAX2CoreNameSpaces, true);
        SetFeature(*reader, xc::XMLUni::fgSAX2CoreValidation, true);
        SetFeature(*reader, xc::XMLUni::fgXercesDynamic, true);
        SetFeature(*reader, xc::XMLUni::fgXercesSchema, true);
        SetFeature(*reader, xc::XMLUni::fgXercesSchemaFullChecking, true);
        SetFeature(*reader, xc::XMLUni::fgXercesHandleMultipleImports, true);
        SetFeature(*reader, xc::XMLUni::fgXercesIdentityConstraintChecking, true);
        SetFeature(*reader, xc::XMLUni::fgXercesDisableDefaultEntityResolution, true);
        SetFeature(*reader, xc::XMLUni::fgXercesContinueAfterFatalError, false);

        xc::SecurityManager security;
        reader->setProperty(xc::XMLUni::fgXercesSecurityManager, &security);

        IssueCollector collector(result.issues, options.cancel);
        SchemaResolver resolver(options, systemId, result.issues);
        reader->setErrorHandler(&collector);
        reader->setContentHandler(&collector);
        reader->setXMLEntityResolver(&resolver);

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
    } catch (const ValidationCancelled &) {
        result.status = ValidationStatus::Cancelled;
        result.issues.clear();
        return result;
    } catch (...) {
        result.status = ValidationStatus::FileNotLoaded;
        result.issues.clear();
        return result;
    }
    FillSourceTexts(result.issues, fileName, systemId);
    return result;
}

std::string BuildFindings(const ValidationResult &result)
{
    const std::string labelLine = TranslateMsg("msgLineNumber", "Numer wiersza");
    const std::string labelSource = TranslateMsg("msgSourceText", "Tekst źródłowy");
    const std::string labelReason = TranslateMsg("msgErrorReason", "Przyczyna błędu");
    switch (result.status) {
    case ValidationStatus::ParserUnavailable:
        return "Failed to create an instance on an XML DOM";
    case ValidationStatus::FileNotLoaded:
    case ValidationStatus::Cancelled:
        return TranslateMsg("msgFileNotLoaded", "Nie udało się wczytać pliku.");
    case ValidationStatus::Completed:
        break;
    }
    if (result.issues.empty())
        return TranslateMsg("msgNoSyntaxErrors", "Nie znaleziono błędów składniowych.");
    std::string out;
    out += TranslateMsg("msgSyntaxErrorsFound", "Znaleziono błędy składniowe.") + "\r\n\r\n";
    out += TranslateMsg("msgErrorsCount", "Liczba błędów") + ": "
        + std::to_string(result.issues.size()) + "\r\n\r\n";
    out += TranslateMsg("msgErrorList", "Lista błędów") + ": \r\n";
    std::size_t number = 0;
    for (const ValidationIssue &issue : result.issues) {
        out += std::to_string(++number) + ".\r\n";
        out += labelLine + ": " + std::to_string(issue.line) + "\r\n";
        out += labelSource + ": \r\n";
        out += issue.sourceText + "\r\n";
        out += labelReason + ": " + issue.reason + "\r\n\r\n";
    }
    return out;
}

void ValidateXmlFile(const std::string &FileName, std::string &Findings, bool &Valid,
                     const ValidationOptions &options)
{
    Valid = false;
    const ValidationResult result = ValidateFile(FileName, options);
    Findings = BuildFindings(result);
    Valid = result.Valid();
}

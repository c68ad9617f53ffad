#include "validator.h"

#include "lang.h"
#include "schema_catalog.h"
#include "source_lines.h"
#include "text.h"
#include "xerces_session.h"

#include <xercesc/framework/MemBufInputSource.hpp>
#include <xercesc/framework/XMLGrammarPool.hpp>
#include <xercesc/framework/XMLGrammarPoolImpl.hpp>
#include <xercesc/internal/MemoryManagerImpl.hpp>
#include <xercesc/parsers/SAX2XMLReaderImpl.hpp>
#include <xercesc/sax/InputSource.hpp>
#include <xercesc/sax/Locator.hpp>
#include <xercesc/sax/SAXParseException.hpp>
#include <xercesc/sax2/DefaultHandler.hpp>
#include <xercesc/sax2/XMLReaderFactory.hpp>
#include <xercesc/util/BinInputStream.hpp>
#include <xercesc/util/OutOfMemoryException.hpp>
#include <xercesc/util/PlatformUtils.hpp>
#include <xercesc/util/SecurityManager.hpp>
#include <xercesc/util/TransService.hpp>
#include <xercesc/util/XMLEntityResolver.hpp>
#include <xercesc/util/XMLResourceIdentifier.hpp>
#include <xercesc/util/XMLUni.hpp>
#include <xercesc/validators/schema/SchemaSymbols.hpp>

#include <curl/curl.h>

#include <chrono>
#include <fcntl.h>
#include <map>
#include <memory>
#include <mutex>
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
    FileInputSource(
        std::string path, const std::string &systemId, const ValidationOptions *options = nullptr)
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
        struct stat st
        {
        };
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

// A source that cannot be opened, for a schema whose fetch has already failed.
class UnavailableInputSource : public xc::InputSource
{
public:
    explicit UnavailableInputSource(const std::string &systemId)
    {
        setSystemId(XStr(systemId).get());
    }
    xc::BinInputStream *makeStream() const override { return nullptr; }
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
        , FDeadline(
              std::chrono::steady_clock::now() + std::chrono::seconds(options.remoteTimeoutSeconds))
    {
        if (!options.schemasPath.empty()) {
            FCatalog = SchemaCatalog::Load(options.schemasPath + "catalog.xml");
            FSchemasRoot = options.schemasPath;
        }
    }

    xc::InputSource *resolveEntity(xc::XMLResourceIdentifier *identifier) override
    {
        ++FCalls;
        std::string base = U8(identifier->getBaseURI());
        if (base.empty())
            base = FDocumentSystemId;
        const Resolution where
            = Resolve(U8(identifier->getSystemId()), U8(identifier->getNameSpace()), base);
        if (where.remote)
            return Remote(where.location);
        if (where.location.empty())
            return nullptr;
        return Local(where.location);
    }

    // Where a schema or entity reference leads: an installed or local file, or a remote
    // address when remote is set; an empty location when there is nothing to read.
    struct Resolution
    {
        std::string location;
        bool remote = false;
    };
    Resolution Resolve(
        const std::string &location, const std::string &ns, const std::string &base) const
    {
        if (FCatalog) {
            if (IsRemoteAddress(location) || text::StartsWith(location, "urn:")) {
                if (auto local = FCatalog->Resolve(location))
                    return {*local};
            }
            if (location.empty()) {
                if (auto local = FCatalog->Resolve(ns))
                    return {*local};
                return {};
            }
        }
        if (location.empty())
            return {};
        const std::string resolved = ResolveReference(location, base);
        if (IsRemoteAddress(resolved)) {
            if (FCatalog) {
                if (auto local = FCatalog->Resolve(resolved))
                    return {*local};
            }
            return {resolved, true};
        }
        if (FCatalog && !ns.empty() && text::StartsWith(resolved, FSchemasRoot)
            && ::access(resolved.c_str(), F_OK) != 0) {
            if (auto local = FCatalog->Resolve(ns))
                return {*local};
        }
        return {resolved};
    }

    // Number of references the parser has asked for.
    unsigned Calls() const { return FCalls; }
    // Whether a remote schema was fetched (or tried).
    bool FetchedRemote() const { return FFetchedRemote; }
    // Drops the parser's own note that a schema could not be opened where the fetch of that
    // schema already stands in the list with its reason.
    void DropRepeatedFetchFailures(std::vector<ValidationIssue> &issues) const
    {
        std::erase_if(issues, [this](const ValidationIssue &issue) {
            for (const std::string &address : FFailedRemote) {
                if (issue.reason == "unable to open primary document entity '" + address + "'")
                    return true;
            }
            return false;
        });
    }

    // Every local file handed to the parser so far.
    const std::vector<std::string> &LocalFiles() const { return FLocalFiles; }

private:
    xc::InputSource *Local(const std::string &path)
    {
        FLocalFiles.push_back(path);
        return std::make_unique<FileInputSource>(path, path).release();
    }

    xc::InputSource *Remote(const std::string &address)
    {
        FFetchedRemote = true;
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
        FFailedRemote.push_back(address);
        ValidationIssue issue;
        issue.severity = ValidationIssue::Severity::Error;
        issue.reason = "unable to fetch the schema document '" + address + "': " + failure;
        issue.systemId = address;
        FIssues.push_back(std::move(issue));
        // The parser goes on without the schema; the reason above says why it is missing.
        return std::make_unique<UnavailableInputSource>(address).release();
    }

    const ValidationOptions &FOptions;
    std::string FDocumentSystemId;
    std::vector<ValidationIssue> &FIssues;
    std::chrono::steady_clock::time_point FDeadline;
    std::shared_ptr<const SchemaCatalog> FCatalog;
    std::string FSchemasRoot;
    std::vector<std::unique_ptr<std::string>> FBodies;
    std::vector<std::string> FLocalFiles;
    std::vector<std::string> FFailedRemote;
    unsigned FCalls = 0;
    bool FFetchedRemote = false;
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

    // A warning counts only where it tells of a schema that could not be found or read:
    // the parser reports those as warnings, and validation without the schema proves nothing.
    // Other warnings (a declaration repeated in a DTD, say) leave the document valid.
    void warning(const xc::SAXParseException &e) override
    {
        const std::string message = U8(e.getMessage());
        const std::string systemId = U8(e.getSystemId());
        if (e.getLineNumber() == 0 || systemId != FDocumentSystemId
            || message.find("schema") != std::string::npos
            || message.find("unable to open") != std::string::npos)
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
    void setDocumentLocator(const xc::Locator *const locator) override { FLocator = locator; }

    // The document being parsed: issues without a place of their own are placed where the
    // parser stands in it (a schema that cannot be read, at the element that names it).
    void SetDocument(const std::string &systemId) { FDocumentSystemId = systemId; }

    void startElement(const XMLCh *const, const XMLCh *const, const XMLCh *const,
        const xc::Attributes &attributes) override
    {
        ++FElements;
        if (FCancel && (FElements & 0x3FF) == 0 && FCancel->load(std::memory_order_relaxed))
            throw ValidationCancelled {};
        // Schema locations below the root are not part of a cached grammar's key.
        if (FWatchSchemaLocations && FElements > 1 && attributes.getLength() > 0
            && (attributes.getIndex(
                    xc::SchemaSymbols::fgURI_XSI, xc::SchemaSymbols::fgXSI_SCHEMALOCATION)
                    >= 0
                || attributes.getIndex(xc::SchemaSymbols::fgURI_XSI,
                       xc::SchemaSymbols::fgXSI_NONAMESPACESCHEMALOCATION)
                    >= 0))
            FInnerSchemaLocation = true;
    }

    void WatchSchemaLocations() { FWatchSchemaLocations = true; }
    bool InnerSchemaLocation() const { return FInnerSchemaLocation; }

private:
    void Add(ValidationIssue::Severity severity, const xc::SAXParseException &e)
    {
        ValidationIssue issue;
        issue.severity = severity;
        issue.line = static_cast<std::int64_t>(e.getLineNumber());
        issue.column = static_cast<std::int64_t>(e.getColumnNumber());
        issue.systemId = U8(e.getSystemId());
        issue.reason = U8(e.getMessage());
        if (issue.line <= 0 && FLocator && FLocator->getLineNumber() > 0) {
            issue.line = static_cast<std::int64_t>(FLocator->getLineNumber());
            issue.column = static_cast<std::int64_t>(FLocator->getColumnNumber());
            issue.systemId = FDocumentSystemId;
        }
        FIssues.push_back(std::move(issue));
    }

    std::vector<ValidationIssue> &FIssues;
    const std::atomic<bool> *FCancel;
    const xc::Locator *FLocator = nullptr;
    std::string FDocumentSystemId;
    std::uint64_t FElements = 0;
    bool FWatchSchemaLocations = false;
    bool FInnerSchemaLocation = false;
};

void SetFeature(xc::SAX2XMLReaderImpl &reader, const XMLCh *feature, bool value)
{
    reader.setFeature(feature, value);
}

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

// Schema locations named on the root element of a document, read without validation.
struct RootSchemaLocations
{
    bool usable = false; // the document's start could be read and has no document type
    std::vector<std::pair<std::string, std::string>> pairs; // namespace, location
    std::string noNamespace;
};

struct StopScan
{
};

class RootScanner : public xc::DefaultHandler
{
public:
    explicit RootScanner(RootSchemaLocations &found)
        : FFound(found)
    {
    }
    void startDTD(const XMLCh *const, const XMLCh *const, const XMLCh *const) override
    {
        throw StopScan {};
    }
    void startElement(const XMLCh *const, const XMLCh *const, const XMLCh *const,
        const xc::Attributes &attributes) override
    {
        const XMLCh *pairs = attributes.getValue(
            xc::SchemaSymbols::fgURI_XSI, xc::SchemaSymbols::fgXSI_SCHEMALOCATION);
        if (pairs) {
            std::vector<std::string> words;
            const std::string all = U8(pairs);
            std::size_t pos = 0;
            while ((pos = all.find_first_not_of(" \t\r\n", pos)) != std::string::npos) {
                const std::size_t end = std::min(all.find_first_of(" \t\r\n", pos), all.size());
                words.push_back(all.substr(pos, end - pos));
                pos = end;
            }
            if (words.size() % 2 != 0)
                throw StopScan {}; // an odd list is reported by the validating parse
            for (std::size_t i = 0; i < words.size(); i += 2)
                FFound.pairs.emplace_back(words[i], words[i + 1]);
        }
        FFound.noNamespace = U8(attributes.getValue(
            xc::SchemaSymbols::fgURI_XSI, xc::SchemaSymbols::fgXSI_NONAMESPACESCHEMALOCATION));
        FFound.usable = true;
        throw StopScan {};
    }
    void fatalError(const xc::SAXParseException &) override { throw StopScan {}; }

private:
    RootSchemaLocations &FFound;
};

RootSchemaLocations ScanRoot(const std::string &fileName, const std::string &systemId)
{
    RootSchemaLocations found;
    try {
        xc::SAX2XMLReaderImpl reader;
        reader.setFeature(xc::XMLUni::fgSAX2CoreNameSpaces, true);
        reader.setFeature(xc::XMLUni::fgSAX2CoreValidation, false);
        reader.setFeature(xc::XMLUni::fgXercesLoadExternalDTD, false);
        reader.setFeature(xc::XMLUni::fgXercesDisableDefaultEntityResolution, true);
        RootScanner scanner(found);
        reader.setContentHandler(&scanner);
        reader.setErrorHandler(&scanner);
        reader.setLexicalHandler(&scanner);
        FileInputSource source(fileName, systemId);
        reader.parse(source);
    } catch (const StopScan &) {
    } catch (...) {
        found.usable = false;
    }
    return found;
}

// Size, modification and change times and file identity of a schema file; a cached grammar
// holds only while every file it was compiled from keeps them all. The change time and the
// identity catch a file replaced by one of the same size with its time kept (cp -p, rsync -t).
struct FileStamp
{
    std::string path;
    std::int64_t size = -1;
    std::int64_t mtimeNs = -1;
    std::int64_t ctimeNs = -1;
    std::uint64_t device = 0;
    std::uint64_t inode = 0;
    bool operator==(const FileStamp &) const = default;
};

std::int64_t Nanoseconds(const timespec &t)
{
    return static_cast<std::int64_t>(t.tv_sec) * 1'000'000'000 + t.tv_nsec;
}

FileStamp StampOf(const std::string &path)
{
    FileStamp stamp {path};
    struct stat st
    {
    };
    if (::stat(path.c_str(), &st) == 0) {
        stamp.size = static_cast<std::int64_t>(st.st_size);
        stamp.mtimeNs = Nanoseconds(st.st_mtim);
        stamp.ctimeNs = Nanoseconds(st.st_ctim);
        stamp.device = static_cast<std::uint64_t>(st.st_dev);
        stamp.inode = static_cast<std::uint64_t>(st.st_ino);
    }
    return stamp;
}

struct GrammarPoolDeleter
{
    void operator()(xc::XMLGrammarPool *pool) const { delete pool; }
};

// Compiled grammars of one set of schema files, locked and shared read-only by parsers.
struct CachedGrammars
{
    std::mutex building; // held while the grammars are compiled
    bool built = false;
    bool seen = false; // a document has asked for them before
    std::shared_ptr<xc::XMLGrammarPool> pool; // null when the set cannot be cached
    std::vector<FileStamp> files; // every file read to compile them
};

void ApplyValidationFeatures(xc::SAX2XMLReaderImpl &reader);

} // namespace

// Grammars compiled in this process, keyed by the schema files a document's root names, each
// resolved to the file actually read. A document naming another file for a namespace (another
// version, a user's copy) has another key and its own grammars.
class GrammarCache
{
public:
    std::shared_ptr<xc::XMLGrammarPool> PoolFor(
        const std::string &key, const std::function<void(CachedGrammars &)> &build)
    {
        std::shared_ptr<CachedGrammars> entry;
        {
            std::lock_guard guard(FLock);
            auto &slot = FEntries[key];
            if (!slot)
                slot = std::make_shared<CachedGrammars>();
            entry = slot;
        }
        // Everything about an entry is read and written under its own lock. Parsers still
        // using grammars of a stale entry keep their pool alive until they finish.
        std::lock_guard building(entry->building);
        if (entry->built && !Fresh(*entry)) {
            entry->built = false;
            entry->pool.reset();
            entry->files.clear();
        }
        // A parse with a shared pool is a little slower than one that loads its own
        // grammars, so the grammars are compiled apart only for the second document
        // that needs them: a single document pays nothing for the cache.
        if (!entry->seen) {
            entry->seen = true;
            return nullptr;
        }
        if (!entry->built) {
            build(*entry);
            entry->built = true;
        }
        return entry->pool;
    }

private:
    static bool Fresh(const CachedGrammars &entry)
    {
        for (const FileStamp &file : entry.files) {
            if (!(StampOf(file.path) == file))
                return false;
        }
        return true;
    }

    std::mutex FLock;
    std::map<std::string, std::shared_ptr<CachedGrammars>> FEntries;
};

namespace {

std::unique_ptr<GrammarCache> ProcessGrammars;

void ApplyValidationFeatures(xc::SAX2XMLReaderImpl &reader)
{
    SetFeature(reader, xc::XMLUni::fgSAX2CoreNameSpaces, true);
    SetFeature(reader, xc::XMLUni::fgSAX2CoreValidation, true);
    SetFeature(reader, xc::XMLUni::fgXercesDynamic, true);
    SetFeature(reader, xc::XMLUni::fgXercesSchema, true);
    SetFeature(reader, xc::XMLUni::fgXercesSchemaFullChecking, true);
    SetFeature(reader, xc::XMLUni::fgXercesHandleMultipleImports, true);
    SetFeature(reader, xc::XMLUni::fgXercesIdentityConstraintChecking, true);
    SetFeature(reader, xc::XMLUni::fgXercesDisableDefaultEntityResolution, true);
    SetFeature(reader, xc::XMLUni::fgXercesContinueAfterFatalError, false);
}

// Compiles the schemas of a document's root into a locked pool. Any message while compiling,
// a remote schema or a missing file leaves the pool empty: such a document is validated
// without the cache, so that its report shows what the parser says about its schemas.
void CompileGrammars(CachedGrammars &entry, const std::vector<std::string> &resolved,
    const ValidationOptions &options, const std::string &systemId)
{
    try {
        // A file changed while it is compiled must not be taken for the file compiled.
        const auto started = std::chrono::system_clock::now() - std::chrono::seconds(2);
        const std::int64_t startedNs
            = std::chrono::duration_cast<std::chrono::nanoseconds>(started.time_since_epoch())
                  .count();
        auto pool = std::shared_ptr<xc::XMLGrammarPool>(
            std::make_unique<xc::XMLGrammarPoolImpl>(xc::XMLPlatformUtils::fgMemoryManager)
                .release(),
            GrammarPoolDeleter {});
        std::vector<ValidationIssue> issues;
        {
            xc::SAX2XMLReaderImpl reader(xc::XMLPlatformUtils::fgMemoryManager, pool.get());
            ApplyValidationFeatures(reader);
            xc::SecurityManager security;
            reader.setProperty(xc::XMLUni::fgXercesSecurityManager, &security);
            IssueCollector collector(issues, nullptr);
            SchemaResolver resolver(options, systemId, issues);
            reader.setErrorHandler(&collector);
            reader.setXMLEntityResolver(&resolver);
            for (std::size_t i = 0; i < resolved.size(); ++i) {
                FileInputSource source(resolved[i], resolved[i]);
                if (!reader.loadGrammar(source, xc::Grammar::SchemaGrammarType, true))
                    return;
            }
            if (!issues.empty() || resolver.FetchedRemote())
                return;
            entry.files.clear();
            for (const std::string &path : resolved)
                entry.files.push_back(StampOf(path));
            for (const std::string &path : resolver.LocalFiles())
                entry.files.push_back(StampOf(path));
            for (const FileStamp &file : entry.files) {
                if (file.size < 0 || file.mtimeNs >= startedNs) {
                    entry.files.clear();
                    return;
                }
            }
        }
        pool->lockPool();
        entry.pool = std::move(pool);
    } catch (...) {
        entry.pool.reset();
    }
}

// The grammars for a document from the process's cache, or null when it is to be validated
// without them.
std::shared_ptr<xc::XMLGrammarPool> CachedPoolFor(
    const std::string &fileName, const std::string &systemId, const ValidationOptions &options)
{
    if (!ProcessGrammars || !options.useGrammarCache)
        return nullptr;
    const RootSchemaLocations root = ScanRoot(fileName, systemId);
    if (!root.usable || (root.pairs.empty() && root.noNamespace.empty()))
        return nullptr;
    std::vector<ValidationIssue> unused;
    SchemaResolver resolver(options, systemId, unused);
    std::string key;
    std::vector<std::string> resolved;
    auto add = [&](const std::string &ns, const std::string &location) {
        const auto where = resolver.Resolve(location, ns, systemId);
        if (where.remote || where.location.empty())
            return false;
        key += ns + '\n' + where.location + '\n';
        resolved.push_back(where.location);
        return true;
    };
    for (std::size_t i = 0; i < root.pairs.size(); ++i) {
        // A namespace named twice: the parser takes the first file, a compiled pool would
        // merge both, so such a document is validated without the cache.
        for (std::size_t j = 0; j < i; ++j) {
            if (root.pairs[j].first == root.pairs[i].first)
                return nullptr;
        }
        if (!add(root.pairs[i].first, root.pairs[i].second))
            return nullptr;
    }
    if (!root.noNamespace.empty() && !add({}, root.noNamespace))
        return nullptr;
    key += options.schemasPath;
    return ProcessGrammars->PoolFor(
        key, [&](CachedGrammars &entry) { CompileGrammars(entry, resolved, options, systemId); });
}

} // namespace

XercesSession::XercesSession()
{
    try {
        xc::XMLPlatformUtils::Initialize();
        curl_global_init(CURL_GLOBAL_DEFAULT);
        FOk = true;
        if (SessionCount++ == 0)
            ProcessGrammars = std::make_unique<GrammarCache>();
    } catch (const xc::XMLException &) {
        FOk = false;
    }
}

XercesSession::~XercesSession()
{
    if (FOk) {
        if (--SessionCount == 0)
            ProcessGrammars.reset();
        curl_global_cleanup();
        xc::XMLPlatformUtils::Terminate();
    }
}

bool XercesSession::Active()
{
    return SessionCount.load() > 0;
}

namespace {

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
        SetFeature(*reader, xc::XMLUni::fgXercesUseCachedGrammarInParse, true);
        SetFeature(*reader, xc::XMLUni::fgXercesCacheGrammarFromParse, false);
        // Every namespace of the root's schema locations is in the pool; the locations
        // themselves were resolved into its key.
        SetFeature(*reader, xc::XMLUni::fgXercesHandleMultipleImports, false);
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

// Validates one large feature collection in parts on several threads, with the sequential result.
#include "parallel_validation.h"

#include "document_parse.h"
#include "document_parts.h"
#include "document_split.h"
#include "file_descriptor.h"
#include "file_source.h"
#include "grammar_cache.h"
#include "parser_memory.h"
#include "xerces_text.h"

#include <xercesc/framework/MemBufInputSource.hpp>
#include <xercesc/framework/ValidationContext.hpp>
#include <xercesc/framework/XMLRefInfo.hpp>
#include <xercesc/framework/XMLValidator.hpp>
#include <xercesc/internal/XMLScanner.hpp>
#include <xercesc/util/BinInputStream.hpp>
#include <xercesc/util/PlatformUtils.hpp>
#include <xercesc/util/RefHashTableOf.hpp>
#include <xercesc/validators/schema/SchemaElementDecl.hpp>
#include <xercesc/validators/schema/SchemaGrammar.hpp>

#include <algorithm>
#include <atomic>
#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <exception>
#include <fcntl.h>
#include <map>
#include <mutex>
#include <stdexcept>
#include <thread>
#include <unistd.h>
#include <unordered_set>

namespace xc = XERCES_CPP_NAMESPACE;

namespace {

// The collection whose content model is known: members repeat without bound, so a part's own
// members stand where the whole file's stand.
constexpr std::string_view GmlNamespace = "http://www.opengis.net/gml/3.2";
constexpr std::string_view CollectionName = "FeatureCollection";

// A part's head, the file's bytes from begin to end (read at their offsets, so that threads
// share one descriptor), then its tail; every byte goes by the watch. Cancel is seen from the
// second read on, as in the file's own stream.
class PartStream : public xc::BinInputStream
{
public:
    PartStream(int fd, const DocumentPart &part, const ValidationOptions &options,
        SchemaLocationWatch &watch)
        : FFd(fd)
        , FPart(part)
        , FOptions(options)
        , FWatch(watch)
    {
    }
    XMLFilePos curPos() const override { return FPos; }
    XMLSize_t readBytes(XMLByte *const toFill, const XMLSize_t maxToRead) override
    {
        if (FReads++ > 0 && FOptions.cancel && FOptions.cancel->load(std::memory_order_relaxed))
            throw ValidationCancelled {};
        const XMLFilePos at = FPos;
        const XMLSize_t n = Read(toFill, maxToRead);
        FWatch.See(toFill, n, at);
        return n;
    }
    const XMLCh *getContentType() const override { return nullptr; }

private:
    XMLSize_t Read(XMLByte *const toFill, const XMLSize_t maxToRead)
    {
        const std::uint64_t headSize = FPart.head.size();
        const std::uint64_t bodySize = FPart.end - FPart.begin;
        if (FPos < headSize)
            return Copy(FPart.head, FPos, toFill, maxToRead);
        if (FPos < headSize + bodySize) {
            const std::uint64_t at = FPos - headSize;
            const auto wanted
                = static_cast<std::size_t>(std::min<std::uint64_t>(maxToRead, bodySize - at));
            ssize_t n;
            do {
                n = ::pread(FFd, toFill, wanted, static_cast<off_t>(FPart.begin + at));
            } while (n < 0 && errno == EINTR);
            if (n <= 0) // an error, or the file has shrunk since it was scanned
                ThrowXML(xc::XMLPlatformUtilsException, xc::XMLExcepts::File_CouldNotReadFromFile);
            FPos += static_cast<XMLFilePos>(n);
            if (FOptions.bytesRead)
                FOptions.bytesRead->fetch_add(static_cast<std::uint64_t>(n));
            return static_cast<XMLSize_t>(n);
        }
        return Copy(FPart.tail, FPos - headSize - bodySize, toFill, maxToRead);
    }

    XMLSize_t Copy(const std::string &from, std::uint64_t at, XMLByte *to, XMLSize_t most)
    {
        if (at >= from.size())
            return 0;
        const auto n = static_cast<std::size_t>(std::min<std::uint64_t>(most, from.size() - at));
        std::memcpy(to, from.data() + at, n);
        FPos += static_cast<XMLFilePos>(n);
        return n;
    }

    int FFd;
    const DocumentPart &FPart;
    const ValidationOptions &FOptions;
    SchemaLocationWatch &FWatch;
    XMLFilePos FPos = 0;
    std::uint64_t FReads = 0;
};

class PartInputSource : public xc::InputSource
{
public:
    PartInputSource(int fd, const DocumentPart &part, const ValidationOptions &options,
        const std::string &systemId, SchemaLocationWatch &watch)
        : FFd(fd)
        , FPart(part)
        , FOptions(options)
        , FWatch(watch)
    {
        setSystemId(XStr(systemId).get());
    }
    xc::BinInputStream *makeStream() const override
    {
        // The parser takes ownership of the stream it asked for.
        return std::make_unique<PartStream>(FFd, FPart, FOptions, FWatch).release();
    }

private:
    int FFd;
    const DocumentPart &FPart;
    const ValidationOptions &FOptions;
    SchemaLocationWatch &FWatch;
};

// The scanner behind a validator, which keeps the document's identifiers; the validator offers
// it to its own kind only.
struct ScannerAccess : xc::XMLValidator
{
    static xc::XMLScanner *Of(xc::XMLValidator &validator)
    {
        using Getter = xc::XMLScanner *(xc::XMLValidator::*)();
        const Getter get = &ScannerAccess::getScanner;
        return (validator.*get)();
    }
};

struct PartOutcome
{
    ValidationResult result; // places in the part
    bool trusted = false; // parsed to its end with the shared grammars alone
    bool unresolved = false; // refers to an identifier it does not declare
    std::vector<std::u16string> ids; // identifiers it declares
};

// Identifiers declared in the document just parsed, and whether it refers to others.
void CollectIdentifiers(xc::SAX2XMLReaderImpl &reader, PartOutcome &outcome)
{
    xc::XMLValidator *validator = reader.getValidator();
    xc::XMLScanner *scanner = validator ? ScannerAccess::Of(*validator) : nullptr;
    xc::ValidationContext *context = scanner ? scanner->getValidationContext() : nullptr;
    xc::RefHashTableOf<xc::XMLRefInfo> *table = context ? context->getIdRefList() : nullptr;
    if (!table) {
        outcome.trusted = false;
        return;
    }
    xc::RefHashTableOfEnumerator<xc::XMLRefInfo> each(table);
    while (each.hasMoreElements()) {
        const xc::XMLRefInfo &info = each.nextElement();
        if (info.getDeclared())
            outcome.ids.emplace_back(info.getRefName());
        else if (info.getUsed())
            outcome.unresolved = true;
    }
}

// Local part of a qualified name.
std::string_view LocalName(std::string_view name)
{
    const std::size_t colon = name.find(':');
    return colon == std::string_view::npos ? name : name.substr(colon + 1);
}

// Whether an identity constraint is declared on an element of the root's or the container's
// name: its scope would span parts, which only a single parse sees whole.
bool ConstraintsSpanParts(const xc::XMLGrammarPool &pool, const DocumentLayout &layout)
{
    const std::string_view root = LocalName(layout.rootName);
    const std::string_view container = LocalName(layout.containerName);
    auto grammars = pool.getGrammarEnumerator();
    while (grammars.hasMoreElements()) {
        xc::Grammar &grammar = grammars.nextElement();
        if (grammar.getGrammarType() != xc::Grammar::SchemaGrammarType)
            continue;
        auto decls = static_cast<xc::SchemaGrammar &>(grammar).getElemEnumerator();
        while (decls.hasMoreElements()) {
            const xc::SchemaElementDecl &decl = decls.nextElement();
            if (decl.getIdentityConstraintCount() == 0)
                continue;
            const std::string name = U8(decl.getBaseName());
            if (name == root || (!container.empty() && name == container))
                return true;
        }
    }
    return false;
}

std::uint64_t PartSize(const ValidationOptions &options, std::uint64_t fileSize)
{
    if (options.partBytes > 0)
        return options.partBytes;
    if (const char *forced = std::getenv("BRIMWICK_PART_BYTES")) {
        if (const auto size = ParseMemorySize(forced))
            return *size;
    }
    // Several parts per thread even out parts that validate slower than others.
    constexpr std::uint64_t Smallest = 1u << 20;
    return std::max<std::uint64_t>(Smallest, fileSize / (std::uint64_t {options.threads} * 8));
}

bool Before(std::int64_t lineA, std::int64_t columnA, const TextPosition &b)
{
    return lineA < b.line || (lineA == b.line && columnA < b.column);
}

bool After(std::int64_t lineA, std::int64_t columnA, const TextPosition &b)
{
    return lineA > b.line || (lineA == b.line && columnA > b.column);
}

bool SameIssue(const ValidationIssue &a, const ValidationIssue &b)
{
    return a.line == b.line && a.column == b.column && a.reason == b.reason
        && a.severity == b.severity;
}

// Identifiers declared by each distinct head (the root's own, the container's): every part
// repeats them, the first part declares them for the file.
std::map<std::string, std::unordered_set<std::u16string>> HeadIdentifiers(
    const DocumentLayout &layout, const std::vector<DocumentPart> &parts,
    const std::string &systemId, const ValidationOptions &options, const RootSchemaLocations &root,
    const std::shared_ptr<xc::XMLGrammarPool> &pool)
{
    std::map<std::string, std::unordered_set<std::u16string>> heads;
    for (const DocumentPart &part : parts) {
        if (part.first || heads.contains(part.head))
            continue;
        const bool inContainer = part.head.size() > layout.rootContent.offset;
        const std::string alone = part.head
            + (inContainer ? "</" + layout.containerName + ">" : std::string()) + "</"
            + layout.rootName + ">";
        xc::MemBufInputSource source(reinterpret_cast<const XMLByte *>(alone.data()), alone.size(),
            XStr(systemId).get(), false);
        PartOutcome outcome;
        SchemaResolver resolver(options, systemId, outcome.result.issues);
        // Only the identifiers of the head are wanted here.
        Parse(source, nullptr, systemId, options, root, true, pool, resolver, outcome.result,
            [&](xc::SAX2XMLReaderImpl &reader) { CollectIdentifiers(reader, outcome); });
        heads[part.head] = {std::make_move_iterator(outcome.ids.begin()),
            std::make_move_iterator(outcome.ids.end())};
    }
    return heads;
}

// Joins the parts' results into the file's, or gives false when they cannot show the
// sequential result.
bool Merge(const DocumentLayout &layout, const std::vector<DocumentPart> &parts,
    std::vector<PartOutcome> &outcomes, const std::string &systemId,
    const std::map<std::string, std::unordered_set<std::u16string>> &heads,
    ValidationResult &result)
{
    std::unordered_set<std::u16string> ids;
    std::vector<ValidationIssue> rootStart; // the first part's issues of the prolog and root
    for (std::size_t k = 0; k < parts.size(); ++k) {
        const DocumentPart &part = parts[k];
        PartOutcome &outcome = outcomes[k];
        if (!outcome.trusted || outcome.unresolved)
            return false;
        const auto repeated = heads.find(part.head);
        for (std::u16string &id : outcome.ids) {
            if (repeated != heads.end() && repeated->second.contains(id))
                continue;
            if (!ids.insert(std::move(id)).second)
                return false; // the sequential parse reports the later one
        }
        outcome.ids.clear();
        std::vector<ValidationIssue> head;
        // Every part repeats the first one's prolog and root start tag, with the same issues.
        const auto headAsFirst = [&] {
            return std::equal(
                head.begin(), head.end(), rootStart.begin(), rootStart.end(), SameIssue);
        };
        for (ValidationIssue &issue : outcome.result.issues) {
            if (issue.systemId != systemId || issue.line <= 0)
                return false;
            if (k == 0
                && !Before(layout.rootContent.line, layout.rootContent.column,
                    {0, issue.line, issue.column}))
                rootStart.push_back(issue);
            const ValidationIssue inPart = issue;
            const PartRegion region = LocateInFile(part, issue.line, issue.column);
            if (region == PartRegion::Tail)
                return false;
            if (region == PartRegion::Head) {
                head.push_back(inPart);
                continue;
            }
            // Past the root's end tag: its content and the document's references, seen whole
            // only by a single parse. Where the end tag starts, the member before it ended.
            if (part.last && After(issue.line, issue.column, layout.rootEnd))
                return false;
            const bool fatal = issue.severity == ValidationIssue::Severity::Fatal;
            result.issues.push_back(std::move(issue));
            if (fatal)
                return k == 0 || headAsFirst();
        }
        if (k > 0 && !headAsFirst())
            return false;
    }
    return true;
}

} // namespace

bool ValidateInParts(const std::string &fileName, const std::string &systemId,
    const ValidationOptions &options, const RootSchemaLocations &root, ValidationResult &result)
{
    if (options.threads <= 1 || !root.NamesSchema())
        return false;
    const FileDescriptor file(::open(fileName.c_str(), O_RDONLY | O_CLOEXEC));
    if (file.Get() < 0)
        return false;
    const off_t size = ::lseek(file.Get(), 0, SEEK_END);
    if (size <= 0)
        return false;
    const std::uint64_t partBytes = PartSize(options, static_cast<std::uint64_t>(size));
    if (static_cast<std::uint64_t>(size) < 2 * partBytes)
        return false;
    const DocumentLayout layout = ScanDocumentLayout(fileName, partBytes);
    if (!layout.Splittable() || layout.rootNamespace != GmlNamespace
        || LocalName(layout.rootName) != CollectionName
        || layout.size != static_cast<std::uint64_t>(size))
        return false;

    std::string prolog(layout.rootContent.offset, '\0');
    if (::pread(file.Get(), prolog.data(), prolog.size(), 0) != static_cast<ssize_t>(prolog.size()))
        return false;
    const std::vector<DocumentPart> parts = PlanParts(layout, prolog);

    // A document that is the first of its schemas leaves them compiled for the next; the parts
    // are that next.
    auto pool = CachedPoolFor(root, systemId, options);
    if (!pool)
        pool = CachedPoolFor(root, systemId, options);
    if (!pool || ConstraintsSpanParts(*pool, layout))
        return false;

    std::vector<PartOutcome> outcomes(parts.size());
    std::atomic<std::size_t> next {0};
    // No part after the first one that ends in a fatal error is needed.
    std::atomic<std::size_t> fatalPart {parts.size()};
    std::mutex failureLock;
    std::exception_ptr failure;
    // Each thread parses with grammars of its own (see CachedPoolFor).
    const auto work = [&](const std::shared_ptr<xc::XMLGrammarPool> &own) {
        if (!own) {
            std::lock_guard guard(failureLock);
            if (!failure)
                failure = std::make_exception_ptr(std::runtime_error("no grammars"));
            next.store(parts.size());
            return;
        }
        for (;;) {
            const std::size_t k = next.fetch_add(1);
            if (k >= parts.size() || k > fatalPart.load())
                return;
            try {
                SchemaLocationWatch watch;
                PartInputSource source(file.Get(), parts[k], options, systemId, watch);
                PartOutcome &outcome = outcomes[k];
                SchemaResolver resolver(options, systemId, outcome.result.issues);
                outcome.trusted = Parse(source, &watch, systemId, options, root, true, own,
                                      resolver, outcome.result,
                                      [&](xc::SAX2XMLReaderImpl &reader) {
                                          CollectIdentifiers(reader, outcome);
                                      })
                    == ParseEnd::Done;
                for (const ValidationIssue &issue : outcome.result.issues) {
                    if (issue.severity == ValidationIssue::Severity::Fatal) {
                        std::size_t seen = fatalPart.load();
                        while (k < seen && !fatalPart.compare_exchange_weak(seen, k)) { }
                        break;
                    }
                }
            } catch (...) {
                std::lock_guard guard(failureLock);
                if (!failure)
                    failure = std::current_exception();
                next.store(parts.size());
                return;
            }
        }
    };
    const std::size_t workers = std::min<std::size_t>(options.threads, parts.size());
    {
        std::vector<std::jthread> threads;
        for (std::size_t i = 1; i < workers; ++i) {
            threads.emplace_back([&] {
                std::shared_ptr<xc::XMLGrammarPool> own;
                try {
                    own = CachedPoolFor(root, systemId, options);
                } catch (...) {
                }
                work(own);
            });
        }
        work(pool);
    }
    if (failure) {
        try {
            std::rethrow_exception(failure);
        } catch (const ValidationCancelled &) {
            throw;
        } catch (...) {
            return false; // the single parse reports what went wrong
        }
    }
    const std::size_t used = std::min(fatalPart.load() + 1, parts.size());
    const std::vector<DocumentPart> kept(parts.begin(), parts.begin() + used);
    outcomes.resize(used);
    return Merge(layout, kept, outcomes, systemId,
        HeadIdentifiers(layout, kept, systemId, options, root, pool), result);
}

// Validates one large feature collection in parts on several threads, with the sequential result.
#include "parallel_validation.h"

#include "document_parse.h"
#include "document_parts.h"
#include "document_split.h"
#include "file_descriptor.h"
#include "file_source.h"
#include "grammar_cache.h"
#include "parser_internals.h"
#include "parser_memory.h"
#include "root_content_model.h"
#include "source_lines.h"
#include "xerces_text.h"

#include "debug_log.h"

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
#include <condition_variable>
#include <cstdlib>
#include <cstring>
#include <deque>
#include <exception>
#include <fcntl.h>
#include <functional>
#include <limits>
#include <map>
#include <mutex>
#include <optional>
#include <stdexcept>
#include <string_view>
#include <sys/stat.h>
#include <thread>
#include <unistd.h>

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
        SchemaLocationWatch &watch, EncodingGuard &guard)
        : FFd(fd)
        , FPart(part)
        , FOptions(options)
        , FWatch(watch)
        , FGuard(guard)
    {
    }
    XMLFilePos curPos() const override { return FPos; }
    XMLSize_t readBytes(XMLByte *const toFill, const XMLSize_t maxToRead) override
    {
        if (FReads++ > 0 && FOptions.cancel && FOptions.cancel->load(std::memory_order_relaxed))
            throw ValidationCancelled {};
        const XMLFilePos at = FPos;
        XMLSize_t n = Read(toFill, maxToRead);
        if (n > 0) {
            // Bytes held back are read again at their place.
            const std::size_t passed = FGuard.Pass(toFill, n);
            FPos -= n - passed;
            n = passed;
        }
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

    XMLSize_t Copy(std::string_view from, std::uint64_t at, XMLByte *to, XMLSize_t most)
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
    EncodingGuard &FGuard;
    XMLFilePos FPos = 0;
    std::uint64_t FReads = 0;
};

class PartInputSource : public xc::InputSource
{
public:
    PartInputSource(int fd, const DocumentPart &part, const ValidationOptions &options,
        const std::string &systemId, SchemaLocationWatch &watch, EncodingGuard &guard)
        : FFd(fd)
        , FPart(part)
        , FOptions(options)
        , FWatch(watch)
        , FGuard(guard)
    {
        setSystemId(XStr(systemId).get());
    }
    xc::BinInputStream *makeStream() const override
    {
        // The parser takes ownership of the stream it asked for.
        return std::make_unique<PartStream>(FFd, FPart, FOptions, FWatch, FGuard).release();
    }

private:
    int FFd;
    const DocumentPart &FPart;
    const ValidationOptions &FOptions;
    SchemaLocationWatch &FWatch;
    EncodingGuard &FGuard;
};

// Identifiers declared by each distinct head (the root's own, the container's): a few.
using HeadIdentifierMap = std::map<std::string, std::vector<std::u16string>>;

// Identifiers a part declares, packed one after another (hundreds of thousands in a large file),
// each with its hash, taken on the part's own thread.
class PartIdentifiers
{
public:
    void Add(std::u16string_view id)
    {
        FChars.append(id);
        FEnds.push_back(FChars.size());
        FHashes.push_back(std::hash<std::u16string_view> {}(id));
    }
    std::size_t Size() const { return FEnds.size(); }
    std::u16string_view At(std::size_t i) const
    {
        const std::size_t begin = i == 0 ? 0 : FEnds[i - 1];
        return std::u16string_view(FChars).substr(begin, FEnds[i] - begin);
    }
    std::size_t Hash(std::size_t i) const { return FHashes[i]; }

private:
    std::u16string FChars;
    std::vector<std::size_t> FEnds;
    std::vector<std::size_t> FHashes;
};

struct PartOutcome
{
    ValidationResult result; // places in the part
    bool trusted = false; // parsed to its end with the shared grammars alone
    bool unresolved = false; // refers to an identifier it does not declare
    PartIdentifiers ids; // identifiers it declares
};

// Identifiers declared in the document just parsed, and whether it refers to others.
void CollectIdentifiers(xc::SAX2XMLReaderImpl &reader, PartOutcome &outcome)
{
    xc::XMLScanner *scanner = ScannerOf(reader);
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
            outcome.ids.Add(info.getRefName());
        else if (info.getUsed())
            outcome.unresolved = true;
    }
}

// Fills in the source texts of a part's own issues on the part's thread, reading from the
// start of the line where the part begins. Issues it cannot place are left to the pass over
// the whole file, as is every issue of a part whose first line began far before it.
void FillPartSourceTexts(int fd, const std::string &systemId, const DocumentPart &part,
    std::vector<ValidationIssue> &issues, const ValidationOptions &options)
{
    std::vector<SourceLineRequest> requests;
    std::vector<std::size_t> owners;
    for (std::size_t i = 0; i < issues.size(); ++i) {
        const ValidationIssue &issue = issues[i];
        if (issue.systemId != systemId || issue.line <= 0)
            continue;
        std::int64_t line = issue.line;
        std::int64_t column = issue.column;
        if (LocateInFile(part, line, column) != PartRegion::Body)
            continue;
        requests.push_back({line, column, {}, -1});
        owners.push_back(i);
    }
    if (requests.empty())
        return;
    // The line begins just after the last line break before the part (the scan reads only
    // encodings in which these are single ASCII bytes).
    std::uint64_t lineStart = 0;
    if (!part.first) {
        constexpr std::uint64_t Reach = 64u << 10;
        const std::uint64_t from = part.begin > Reach ? part.begin - Reach : 0;
        std::string before(part.begin - from, '\0');
        if (::pread(fd, before.data(), before.size(), static_cast<off_t>(from))
            != static_cast<ssize_t>(before.size()))
            return;
        const std::size_t lineBreak = before.find_last_of("\r\n");
        if (lineBreak == std::string::npos && from > 0)
            return;
        lineStart = lineBreak == std::string::npos ? 0 : from + lineBreak + 1;
    }
    SourceLineOptions lineOptions;
    lineOptions.cancel = options.cancel;
    lineOptions.startOffset = lineStart;
    lineOptions.startLine = part.start.line;
    FetchSourceLines(fd, requests, lineOptions);
    for (std::size_t k = 0; k < requests.size(); ++k) {
        if (requests[k].offset < 0)
            continue;
        issues[owners[k]].sourceText = std::move(requests[k].text);
        issues[owners[k]].lineOffset = requests[k].offset;
    }
}

// Local part of a qualified name.
std::string_view LocalName(std::string_view name)
{
    const std::size_t colon = name.find(':');
    return colon == std::string_view::npos ? name : name.substr(colon + 1);
}

// The longest prolog (the bytes before the root's content) that parts repeat.
constexpr std::uint64_t MaxPrologBytes = 64u << 10;

std::uint64_t PartSize(const ValidationOptions &options, std::uint64_t fileSize)
{
    if (options.partBytes > 0)
        return options.partBytes;
    if (const char *forced = std::getenv("BRIMWICK_PART_BYTES")) {
        if (const auto size = ParseMemorySize(forced))
            return *size;
    }
    // Several parts per thread even out parts that validate slower than others, and parts of a
    // few megabytes (a tenth of a second or so each) leave no thread long alone at the end.
    constexpr std::uint64_t Smallest = 1u << 20;
    constexpr std::uint64_t Largest = 8u << 20;
    return std::clamp<std::uint64_t>(
        fileSize / (std::uint64_t {options.threads} * 16), Smallest, Largest);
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
HeadIdentifierMap HeadIdentifiers(const DocumentLayout &layout,
    const std::vector<DocumentPart> &parts, const std::string &systemId,
    const ValidationOptions &options, const RootSchemaLocations &root,
    const std::shared_ptr<xc::XMLGrammarPool> &pool)
{
    HeadIdentifierMap heads;
    for (const DocumentPart &part : parts) {
        if (part.first || heads.contains(std::string(part.head)))
            continue;
        const bool inContainer = part.head.size() > layout.rootContent.offset;
        const std::string alone = std::string(part.head)
            + (inContainer ? "</" + layout.containerName + ">" : std::string()) + "</"
            + layout.rootName + ">";
        xc::MemBufInputSource source(reinterpret_cast<const XMLByte *>(alone.data()), alone.size(),
            XStr(systemId).get(), false);
        PartOutcome outcome;
        SchemaResolver resolver(options, systemId, outcome.result.issues);
        // Only the identifiers of the head are wanted here.
        Parse(source, nullptr, nullptr, systemId, options, root, true, pool, resolver,
            outcome.result,
            [&](xc::SAX2XMLReaderImpl &reader) { CollectIdentifiers(reader, outcome); });
        auto &ids = heads[std::string(part.head)];
        for (std::size_t i = 0; i < outcome.ids.Size(); ++i)
            ids.emplace_back(outcome.ids.At(i));
    }
    return heads;
}

// Whether an identifier is declared in two parts, those of the heads every part repeats aside.
// Sorting the hashes costs far less than a set of all the file's identifiers.
bool IdentifiersRepeat(const std::vector<DocumentPart> &parts,
    const std::vector<PartOutcome> &outcomes, const HeadIdentifierMap &heads)
{
    struct Key
    {
        std::size_t hash;
        std::uint32_t part;
        std::uint32_t index;
    };
    std::size_t total = 0;
    for (const PartOutcome &outcome : outcomes)
        total += outcome.ids.Size();
    std::vector<Key> keys;
    keys.reserve(total);
    for (std::size_t k = 0; k < parts.size(); ++k) {
        const PartIdentifiers &ids = outcomes[k].ids;
        const auto repeated = heads.find(std::string(parts[k].head));
        const auto inHead = [&](std::u16string_view id) {
            return repeated != heads.end()
                && std::find(repeated->second.begin(), repeated->second.end(), id)
                != repeated->second.end();
        };
        for (std::size_t i = 0; i < ids.Size(); ++i) {
            if (inHead(ids.At(i)))
                continue;
            keys.push_back(
                {ids.Hash(i), static_cast<std::uint32_t>(k), static_cast<std::uint32_t>(i)});
        }
    }
    std::sort(keys.begin(), keys.end(), [](const Key &a, const Key &b) { return a.hash < b.hash; });
    for (std::size_t a = 0; a < keys.size(); ++a) {
        for (std::size_t b = a + 1; b < keys.size() && keys[b].hash == keys[a].hash; ++b) {
            if (outcomes[keys[a].part].ids.At(keys[a].index)
                == outcomes[keys[b].part].ids.At(keys[b].index))
                return true;
        }
    }
    return false;
}

// Joins the parts' results into the file's, or gives false when they cannot show the
// sequential result.
bool Merge(const DocumentLayout &layout, const std::vector<DocumentPart> &parts,
    std::vector<PartOutcome> &outcomes, const std::string &systemId, const HeadIdentifierMap &heads,
    ValidationResult &result)
{
    // The sequential parse reports the later of two equal identifiers.
    if (IdentifiersRepeat(parts, outcomes, heads))
        return false;
    std::vector<ValidationIssue> rootStart; // the first part's issues of the prolog and root
    for (std::size_t k = 0; k < parts.size(); ++k) {
        const DocumentPart &part = parts[k];
        PartOutcome &outcome = outcomes[k];
        if (!outcome.trusted || outcome.unresolved)
            return false;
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

// Parts published by the scan as it finds them, taken by the parsers in file order, each with
// the outcome of its parse.
class PartQueue
{
public:
    struct Entry
    {
        DocumentPart part;
        PartOutcome outcome;
    };

    void Publish(DocumentPart part)
    {
        {
            std::lock_guard guard(FLock);
            FEntries.push_back({std::move(part), {}});
        }
        FReady.notify_one();
    }
    // No more parts will be published; those published are still taken.
    void Close()
    {
        {
            std::lock_guard guard(FLock);
            FClosed = true;
        }
        FReady.notify_all();
    }
    // No part is taken any more.
    void Stop()
    {
        {
            std::lock_guard guard(FLock);
            FClosed = FStopped = true;
        }
        FReady.notify_all();
    }
    // The next part and its index, waiting for the scan to publish it; null when none is left.
    Entry *Take(std::size_t &index)
    {
        std::unique_lock guard(FLock);
        FReady.wait(guard, [this] { return FNext < FEntries.size() || FClosed; });
        if (FStopped || FNext >= FEntries.size())
            return nullptr;
        index = FNext++;
        return &FEntries[index]; // a deque keeps its elements in place as it grows
    }
    // Once every parser is done.
    std::deque<Entry> &Entries() { return FEntries; }

private:
    std::mutex FLock;
    std::condition_variable FReady;
    std::deque<Entry> FEntries;
    std::size_t FNext = 0;
    bool FClosed = false;
    bool FStopped = false;
};

} // namespace

bool ValidateInParts(const std::string &fileName, const std::string &systemId,
    const ValidationOptions &options, const RootSchemaLocations &root, ValidationResult &result)
{
    if (options.threads <= 1 || !root.NamesSchema())
        return false;
    const FileDescriptor file(::open(fileName.c_str(), O_RDONLY | O_CLOEXEC));
    return ValidateInParts(file.Get(), systemId, options, root, result);
}

bool ValidateInParts(int fd, const std::string &systemId, const ValidationOptions &options,
    const RootSchemaLocations &root, ValidationResult &result)
{
    if (options.threads <= 1 || !root.NamesSchema() || fd < 0)
        return false;
    struct stat st
    {
    };
    if (::fstat(fd, &st) != 0 || !S_ISREG(st.st_mode) || st.st_size <= 0)
        return false;
    const off_t size = st.st_size;
    const std::uint64_t partBytes = PartSize(options, static_cast<std::uint64_t>(size));
    if (static_cast<std::uint64_t>(size) < 2 * partBytes)
        return false;

    PartQueue queue;
    // No part after the first one that ends in a fatal error is needed.
    std::atomic<std::size_t> fatalPart {std::numeric_limits<std::size_t>::max()};
    std::mutex failureLock;
    std::exception_ptr failure;
    std::atomic<bool> failed {false};
    const auto fail = [&](std::exception_ptr error) {
        {
            std::lock_guard guard(failureLock);
            if (!failure)
                failure = std::move(error);
        }
        failed.store(true);
        queue.Stop();
    };
    // Each thread parses with grammars of its own (see CachedPoolFor).
    const auto work = [&](const std::shared_ptr<xc::XMLGrammarPool> &own) {
        if (!own) {
            fail(std::make_exception_ptr(std::runtime_error("no grammars")));
            return;
        }
        std::size_t k = 0;
        while (PartQueue::Entry *entry = queue.Take(k)) {
            if (k > fatalPart.load())
                return;
            try {
                SchemaLocationWatch watch;
                EncodingGuard guard;
                PartInputSource source(fd, entry->part, options, systemId, watch, guard);
                PartOutcome &outcome = entry->outcome;
                SchemaResolver resolver(options, systemId, outcome.result.issues);
                outcome.trusted = Parse(source, &watch, &guard, systemId, options, root, true, own,
                                      resolver, outcome.result,
                                      [&](xc::SAX2XMLReaderImpl &reader) {
                                          CollectIdentifiers(reader, outcome);
                                      })
                    == ParseEnd::Done;
                FillPartSourceTexts(fd, systemId, entry->part, outcome.result.issues, options);
                for (const ValidationIssue &issue : outcome.result.issues) {
                    if (issue.severity == ValidationIssue::Severity::Fatal) {
                        std::size_t seen = fatalPart.load();
                        while (k < seen && !fatalPart.compare_exchange_weak(seen, k)) { }
                        break;
                    }
                }
            } catch (...) {
                fail(std::current_exception());
                return;
            }
        }
    };

    // The parts are parsed while the scan goes on finding the next ones: the threads start
    // once the root is known to be a collection whose members can be validated apart.
    std::vector<std::jthread> threads;
    // Whatever ends this function, no thread is left waiting for parts (the threads are
    // joined after this guard has run).
    const std::unique_ptr<PartQueue, void (*)(PartQueue *)> stopOnExit(
        &queue, [](PartQueue *q) { q->Stop(); });
    std::optional<PartHeads> heads;
    std::shared_ptr<xc::XMLGrammarPool> pool;
    std::size_t published = 0;
    enum class Start { Waiting, Started, Declined } start = Start::Waiting;
    // Kinds of members checked against the root's content model so far: a part may begin at a
    // member of a kind the scan meets later.
    std::size_t kindsChecked = 0;
    const auto ContentModelFits = [&](const DocumentLayout &layout) {
        kindsChecked = layout.memberElements.size();
        const std::string broken = RootContentModelRuleBroken(*pool, layout);
        if (!broken.empty())
            DebugLog("validated in one piece: " + broken);
        return broken.empty();
    };
    const auto startWith = [&](const DocumentLayout &layout) {
        start = Start::Declined;
        if (layout.rootNamespace != GmlNamespace || LocalName(layout.rootName) != CollectionName)
            return;
        // Every part parses the prolog again: a long one (a large comment before the root,
        // say) would cost each part as much, so it keeps the document whole.
        if (layout.rootContent.offset > MaxPrologBytes)
            return;
        std::string prolog(layout.rootContent.offset, '\0');
        if (::pread(fd, prolog.data(), prolog.size(), 0) != static_cast<ssize_t>(prolog.size()))
            return;
        heads.emplace(std::move(prolog));
        // A document that is the first of its schemas leaves them compiled for the next; the
        // parts are that next.
        pool = CachedPoolFor(root, systemId, options);
        if (!pool)
            pool = CachedPoolFor(root, systemId, options);
        if (!pool || !ContentModelFits(layout))
            return;
        start = Start::Started;
        const std::size_t workers = std::min<std::size_t>(
            options.threads, static_cast<std::uint64_t>(size) / partBytes + 1);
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
    };
    const auto publish = [&](const DocumentLayout &layout) {
        while (published < layout.boundaries.size())
            queue.Publish(PlanPart(layout, *heads, published++));
    };
    const DocumentLayout layout
        = ScanDocumentLayout(fd, partBytes, [&](const DocumentLayout &sofar) {
              if (options.cancel && options.cancel->load(std::memory_order_relaxed)) {
                  fail(std::make_exception_ptr(ValidationCancelled {}));
                  return false;
              }
              if (start == Start::Waiting && !sofar.boundaries.empty())
                  startWith(sofar);
              if (start == Start::Started && sofar.memberElements.size() > kindsChecked
                  && !ContentModelFits(sofar))
                  start = Start::Declined;
              if (start == Start::Declined)
                  return false;
              publish(sofar);
              return !failed.load();
          });
    // Every part was published and parsed (or the first fatal error reached).
    bool complete = false;
    if (!failed.load() && layout.Splittable() && layout.size == static_cast<std::uint64_t>(size)) {
        if (start == Start::Waiting)
            startWith(layout);
        if (start == Start::Started && layout.memberElements.size() > kindsChecked
            && !ContentModelFits(layout))
            start = Start::Declined;
        if (start == Start::Started) {
            publish(layout);
            queue.Publish(PlanPart(layout, *heads, published++));
            queue.Close();
            work(pool);
            complete = true;
        }
    }
    queue.Stop();
    threads.clear(); // joins them
    if (failure) {
        try {
            std::rethrow_exception(failure);
        } catch (const ValidationCancelled &) {
            throw;
        } catch (...) {
            return false; // the single parse reports what went wrong
        }
    }
    if (!complete)
        return false;
    std::deque<PartQueue::Entry> &entries = queue.Entries();
    const std::size_t used = std::min(fatalPart.load(), entries.size() - 1) + 1;
    std::vector<DocumentPart> parts;
    std::vector<PartOutcome> outcomes;
    parts.reserve(used);
    outcomes.reserve(used);
    for (std::size_t k = 0; k < used; ++k) {
        parts.push_back(std::move(entries[k].part));
        outcomes.push_back(std::move(entries[k].outcome));
    }
    return Merge(layout, parts, outcomes, systemId,
        HeadIdentifiers(layout, parts, systemId, options, root, pool), result);
}

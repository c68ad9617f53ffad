// Validates one large feature collection in parts on several threads, with the sequential result:
// when to, the threads, and the scan that hands them parts.
#include "parallel_validation.h"

#include "document_parse.h"
#include "document_parts.h"
#include "document_split.h"
#include "file_descriptor.h"
#include "grammar_cache.h"
#include "parser_memory.h"
#include "part_identifiers.h"
#include "part_input.h"
#include "part_merge.h"
#include "part_queue.h"
#include "part_source_texts.h"
#include "root_content_model.h"

#include "debug_log.h"

#include <algorithm>
#include <atomic>
#include <cstdlib>
#include <exception>
#include <fcntl.h>
#include <limits>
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
                bool identifiersRead = false;
                outcome.trusted = Parse(source, &watch, &guard, systemId, options, root, true, own,
                                      resolver, outcome.result,
                                      [&](xc::SAX2XMLReaderImpl &reader) {
                                          identifiersRead = CollectIdentifiers(
                                              reader, outcome.ids, outcome.unresolved);
                                      })
                        == ParseEnd::Done
                    && identifiersRead;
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

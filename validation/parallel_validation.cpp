// Validates one large feature collection in parts on several threads, with the sequential result:
// the steps that gather what the rules decide on, the threads, and the scan that hands them parts.
#include "parallel_validation.h"

#include "document_parse.h"
#include "document_parts.h"
#include "document_split.h"
#include "file_descriptor.h"
#include "grammar_cache.h"
#include "issue_collector.h"
#include "part_identifiers.h"
#include "part_input.h"
#include "part_merge.h"
#include "part_queue.h"
#include "part_source_texts.h"
#include "parts_rules.h"
#include "root_content_model.h"

#include "debug_log.h"

#include <algorithm>
#include <atomic>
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

std::uint64_t PartSize(const ValidationOptions &options, std::uint64_t fileSize)
{
    if (options.partBytes > 0)
        return options.partBytes;
    // Several parts per thread even out parts that validate slower than others, and parts of a
    // few megabytes (a tenth of a second or so each) leave no thread long alone at the end.
    constexpr std::uint64_t Smallest = 1u << 20;
    constexpr std::uint64_t Largest = 8u << 20;
    return std::clamp<std::uint64_t>(
        fileSize / (std::uint64_t {options.threads} * 16), Smallest, Largest);
}

// The facts of the open file the parts would be read from.
PartsFacts::File FileFacts(int fd, const ValidationOptions &options)
{
    struct stat st
    {
    };
    PartsFacts::File file;
    if (fd < 0 || ::fstat(fd, &st) != 0 || !S_ISREG(st.st_mode) || st.st_size <= 0)
        return file;
    file.regular = true;
    file.size = static_cast<std::uint64_t>(st.st_size);
    file.partBytes = PartSize(options, file.size);
    return file;
}

} // namespace

OnePieceReason ValidateInParts(const std::string &fileName, const std::string &systemId,
    const ValidationOptions &options, const RootSchemaLocations &root, ValidationResult &result)
{
    PartsFacts facts;
    facts.streamed = options.documentRest != nullptr;
    facts.threads = options.threads;
    facts.rootNamesSchema = root.NamesSchema();
    if (const OnePieceReason reason = OnePieceRule(facts); reason != OnePieceReason::None)
        return reason;
    const FileDescriptor file(::open(fileName.c_str(), O_RDONLY | O_CLOEXEC));
    return ValidateInParts(file.Get(), systemId, options, root, result);
}

OnePieceReason ValidateInParts(int fd, const std::string &systemId,
    const ValidationOptions &options, const RootSchemaLocations &root, ValidationResult &result)
{
    // Each step adds what it found to the facts, and the rules decide whether to go on.
    PartsFacts facts;
    facts.streamed = options.documentRest != nullptr;
    facts.threads = options.threads;
    facts.rootNamesSchema = root.NamesSchema();
    OnePieceReason reason = OnePieceRule(facts);
    if (reason != OnePieceReason::None)
        return reason;
    facts.file = FileFacts(fd, options);
    if ((reason = OnePieceRule(facts)) != OnePieceReason::None)
        return reason;
    const std::uint64_t size = facts.file->size;
    const std::uint64_t partBytes = facts.file->partBytes;

    // The parts' findings counted together: past the listed ones, the document is validated in
    // one piece, whose list is the first ones (the parts' lists would all be held until the merge).
    std::atomic<std::size_t> findings {0};
    ValidationOptions partOptions = options;
    partOptions.partFindings = &findings;
    PartQueue queue;
    // No part after the first one that ends in a fatal error is needed.
    std::atomic<std::size_t> fatalPart {std::numeric_limits<std::size_t>::max()};
    std::mutex failureLock;
    std::exception_ptr failure;
    std::atomic<bool> failed {false};
    std::atomic<bool> threadWithoutGrammars {false};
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
            threadWithoutGrammars.store(true);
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
                outcome.trusted = Parse(source, &watch, &guard, systemId, partOptions, root, true,
                                      own, resolver, outcome.result,
                                      [&](xc::SAX2XMLReaderImpl &reader) {
                                          outcome.identifiersRead = CollectIdentifiers(
                                              reader, outcome.ids, outcome.unresolved);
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
    bool started = false;
    // Kinds of members checked against the root's content model so far: a part may begin at a
    // member of a kind the scan meets later.
    std::size_t kindsChecked = 0;
    const auto checkContentModel = [&](const DocumentLayout &layout) {
        kindsChecked = layout.memberElements.size();
        facts.contentModelRuleBroken = RootContentModelRuleBroken(*pool, layout);
        if (!facts.contentModelRuleBroken->empty())
            DebugLog("the root's content model: " + *facts.contentModelRuleBroken);
        return OnePieceRule(facts);
    };
    // Once the first place between members is found: the prolog every part repeats, the
    // grammars they share, and the threads.
    const auto start = [&](const DocumentLayout &layout) {
        std::string prolog(layout.rootContent.offset, '\0');
        facts.prologRead
            = ::pread(fd, prolog.data(), prolog.size(), 0) == static_cast<ssize_t>(prolog.size());
        if (const OnePieceReason broken = OnePieceRule(facts); broken != OnePieceReason::None)
            return broken;
        heads.emplace(std::move(prolog));
        // A document that is the first of its schemas leaves them compiled for the next; the
        // parts are that next.
        pool = CachedPoolFor(root, systemId, options);
        if (!pool)
            pool = CachedPoolFor(root, systemId, options);
        facts.grammarsCached = pool != nullptr;
        if (const OnePieceReason broken = OnePieceRule(facts); broken != OnePieceReason::None)
            return broken;
        if (const OnePieceReason broken = checkContentModel(layout); broken != OnePieceReason::None)
            return broken;
        started = true;
        const std::size_t workers = std::min<std::size_t>(options.threads, size / partBytes + 1);
        for (std::size_t i = 1; i < workers; ++i) {
            threads.emplace_back([&] {
                std::shared_ptr<xc::XMLGrammarPool> own;
                try {
                    own = CachedPoolFor(root, systemId, options);
                } catch (...) {
                    // The thread goes without grammars: the document is validated in one piece.
                    DebugLogCaught("No grammars for a part's thread", systemId);
                }
                work(own);
            });
        }
        return OnePieceReason::None;
    };
    // The rules for the layout found so far; the threads start at the first place to cut.
    const auto goOn = [&](const DocumentLayout &layout) {
        facts.layout = &layout;
        OnePieceReason broken = OnePieceRule(facts);
        if (broken == OnePieceReason::None && !started && !layout.boundaries.empty())
            broken = start(layout);
        else if (broken == OnePieceReason::None && started
            && layout.memberElements.size() > kindsChecked)
            broken = checkContentModel(layout);
        return broken;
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
              reason = goOn(sofar);
              if (reason != OnePieceReason::None)
                  return false;
              if (started)
                  publish(sofar);
              return !failed.load();
          });
    facts.layout = &layout;
    if (reason == OnePieceReason::None && !failed.load()) {
        facts.scanEnded = true;
        reason = goOn(layout);
        // Every part is published and parsed (or the first fatal error reached).
        if (reason == OnePieceReason::None) {
            publish(layout);
            queue.Publish(PlanPart(layout, *heads, published++));
            queue.Close();
            work(pool);
        }
    }
    queue.Stop();
    threads.clear(); // joins them
    if (failure) {
        try {
            std::rethrow_exception(failure);
        } catch (const ValidationCancelled &) {
            throw;
        } catch (const PartFindingsPassLimit &) {
            facts.findingsPastLimit = true;
            return OnePieceRule(facts);
        } catch (...) {
            // The single parse reports what went wrong.
            facts.partFailed = true;
            if (threadWithoutGrammars.load())
                facts.grammarsCached = false;
            return OnePieceRule(facts);
        }
    }
    if (reason != OnePieceReason::None)
        return reason;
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
    facts.merge = Merge(layout, parts, outcomes, systemId,
        HeadIdentifiers(layout, parts, systemId, options, root, pool), result);
    return OnePieceRule(facts);
}

// Validates the files of a run side by side and prints their reports in the order given.
#include "batch_check.h"

#include "block_output.h"
#include "lang.h"
#include "objects_export.h"
#include "text.h"
#include "validation_run.h"

#include <atomic>
#include <chrono>
#include <condition_variable>
#include <cstdio>
#include <filesystem>
#include <memory>
#include <mutex>
#include <ostream>
#include <thread>

namespace {

// One file of the batch; the worker fills it in, the printer empties it.
struct Slot
{
    std::string path;
    const CheckTarget *target = nullptr;
    TargetProblem problem = TargetProblem::None;
    std::string problemReason;
    std::uint64_t size = 0;
    ValidationProgress progress;
    bool done = false; // guarded by the batch's lock
    RunOutcome outcome;
    bool warnMissingSchemas = false;
    std::string stagingPath;
    std::string documentSystemId; // name under which the parser saw the document
    std::string reportHead; // of the text report, composed when the validation ended
    double seconds = 0;
    std::string failure;
    std::string readFailure; // why a held document could not be read, when it could not
};

// Prints the report of a file with LF line ends in the locale's character set, a block of lines
// at a time as its findings are composed: a report of many errors runs to hundreds of
// megabytes, and is never held whole.
void PrintReport(std::ostream &out, const std::string &head, const RunOutcome &outcome)
{
    BlockOutput block(out, BlockOutput::Conversion::LocaleLf);
    block.Write(head);
    WriteFindings(outcome.result, [&block](std::string_view piece) { block.Write(piece); });
    block.Write(ReportTail(outcome.valid));
    block.Flush();
}

// A translated text used as a format; a translation whose placeholders do not fit falls
// back to the built-in text.
std::string FormatMessage(const std::string &key, const std::string &defaultText,
    std::initializer_list<std::string_view> args)
{
    try {
        return text::Format(TranslateMsg(key, defaultText), args);
    } catch (const text::FormatError &) {
        return text::Format(defaultText, args);
    }
}

// Validates one file with up to threads threads of its own.
void Validate(Slot &slot, const BatchSettings &settings, unsigned threads)
{
    try {
        const CheckTarget &target = *slot.target;
        ValidationPlan plan;
        if (target.standardInput) {
            // Relative schema locations resolve from the current folder.
            std::error_code ec;
            const std::string here = std::filesystem::current_path(ec).string();
            plan = PlanHeldValidation(HoldStream(settings.inputFd, HeldBytesLimit(settings.tuning)),
                slot.path, (ec ? std::string(".") : here) + "/-", settings.schemasPath,
                settings.languageName);
        } else if (!target.archive.empty()) {
            plan = PlanMemberValidation(*target.reader, target.member, slot.path,
                settings.schemasPath, settings.languageName, &slot.progress.cancel,
                settings.tuning.heldBytes);
        } else {
            plan = PlanValidation(slot.path, settings.schemasPath, settings.languageName);
        }
        plan.threads = threads;
        plan.allowNetwork = settings.allowNetwork;
        plan.tuning = settings.tuning;
        plan.composeReport = false;
        slot.warnMissingSchemas = plan.warnMissingSchemas;
        slot.stagingPath = plan.stagingPath;
        const auto start = std::chrono::steady_clock::now();
        if (!plan.held.tooLarge)
            slot.readFailure = plan.held.failure;
        slot.outcome = RunValidation(plan, &slot.progress);
        if (plan.held.rest && slot.readFailure.empty())
            slot.readFailure = plan.held.rest->Failure();
        slot.documentSystemId = slot.outcome.documentSystemId;
        slot.seconds
            = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
        if (settings.format == OutputFormat::Text && !settings.quiet)
            slot.reportHead = ReportHead(slot.path, slot.outcome.finished,
                InstalledSchemasText(slot.outcome.result, settings.schemasPath));
    } catch (const std::exception &e) {
        slot.failure = e.what();
    }
}

// The installed schema set a file was validated among: the folder of the schemas folder that
// its staging path lies in; empty when it was validated in its own folder.
std::string SchemaSetOf(const std::string &stagingPath, const std::string &schemasPath)
{
    if (stagingPath.empty() || !text::StartsWith(stagingPath, schemasPath))
        return {};
    const std::string inside = stagingPath.substr(schemasPath.size());
    const std::size_t slash = inside.find('/');
    return slash == std::string::npos ? std::string() : inside.substr(0, slash);
}

// Draws the progress line on a terminal and clears it before other output.
class ProgressDisplay
{
public:
    ProgressDisplay(std::ostream &err, bool enabled)
        : FErr(err)
        , FEnabled(enabled)
    {
    }
    void Show(const std::string &line)
    {
        if (!FEnabled)
            return;
        FErr << '\r' << text::ToLocaleCharset(line) << "\033[K" << std::flush;
        FShown = true;
    }
    void Clear()
    {
        if (FShown)
            FErr << "\r\033[K" << std::flush;
        FShown = false;
    }

private:
    std::ostream &FErr;
    bool FEnabled;
    bool FShown = false;
};

} // namespace

std::string BatchSummaryLine(std::size_t valid, std::size_t invalid)
{
    return FormatMessage("msgBatchSummary", "Pliki poprawne: %s, pliki niepoprawne: %s",
        {std::to_string(valid), std::to_string(invalid)});
}

std::string QuietResultLine(const std::string &path, bool valid)
{
    return text::ShownFileName(path) + ": " + TranslateMsg("msgValidationResult", "Wynik walidacji")
        + ": "
        + (valid ? TranslateMsg("POSITIVE", "POZYTYWNY") : TranslateMsg("NEGATIVE", "NEGATYWNY"));
}

std::string ProgressLine(std::uint64_t doneBytes, std::uint64_t totalBytes, double seconds,
    std::size_t doneFiles, std::size_t totalFiles)
{
    const double percent = totalBytes ? 100.0 * static_cast<double>(doneBytes) / totalBytes : 100.0;
    const double speed = seconds > 0 ? static_cast<double>(doneBytes) / 1048576.0 / seconds : 0.0;
    char percentText[16];
    char speedText[32];
    std::snprintf(percentText, sizeof percentText, "%.0f", percent > 100.0 ? 100.0 : percent);
    std::snprintf(speedText, sizeof speedText, "%.1f", speed);
    return FormatMessage("msgCheckProgress", "Walidacja: %s%%, %s MB/s, pliki: %s z %s",
        {percentText, speedText, std::to_string(doneFiles), std::to_string(totalFiles)});
}

BatchOutcome CheckBatch(const std::vector<CheckTarget> &files, const BatchSettings &settings,
    std::ostream &out, std::ostream &err)
{
    BatchOutcome outcome;
    std::vector<std::unique_ptr<Slot>> items;
    std::uint64_t totalBytes = 0;
    for (const CheckTarget &file : files) {
        auto slot = std::make_unique<Slot>();
        slot->path = file.path;
        slot->target = &file;
        slot->problem = file.problem;
        slot->problemReason = file.reason;
        std::error_code ec;
        const auto size = file.problem != TargetProblem::None || file.standardInput ? 0
            : !file.archive.empty() ? file.member.size
                                    : std::filesystem::file_size(file.path, ec);
        slot->size = ec ? 0 : static_cast<std::uint64_t>(size);
        totalBytes += slot->size;
        items.push_back(std::move(slot));
    }

    std::mutex lock;
    std::condition_variable finished;
    std::condition_variable room;
    std::atomic<std::size_t> next {0};
    std::size_t taken = 0; // reports the printer has taken, under lock
    const auto start = std::chrono::steady_clock::now();
    ProgressDisplay progress(err, settings.progress && !settings.quiet);
    const std::unique_ptr<ResultWriter> writer
        = MakeResultWriter(settings.format, settings.schemasPath, out);
    {
        std::vector<std::jthread> workers;
        const std::size_t count = std::min<std::size_t>(std::max(1u, settings.jobs), items.size());
        // Workers run at most this many files ahead of the report being printed, so that the
        // finished reports waiting for their turn stay few however large they are.
        const std::size_t ahead = 2 * count;
        // Files side by side and the parts of one file share the jobs.
        const auto threadsPerFile = static_cast<unsigned>(
            std::max<std::size_t>(1, settings.jobs / std::max<std::size_t>(1, count)));
        for (std::size_t w = 0; w < count; ++w) {
            workers.emplace_back([&] {
                for (std::size_t i; (i = next.fetch_add(1)) < items.size();) {
                    {
                        std::unique_lock guard(lock);
                        room.wait(guard, [&] { return i < taken + ahead; });
                    }
                    if (items[i]->problem == TargetProblem::None)
                        Validate(*items[i], settings, threadsPerFile);
                    std::lock_guard guard(lock);
                    items[i]->done = true;
                    finished.notify_all();
                }
            });
        }

        bool first = true;
        for (auto &slot : items) {
            std::unique_lock guard(lock);
            while (!finished.wait_for(
                guard, std::chrono::milliseconds(250), [&] { return slot->done; })) {
                const double seconds
                    = std::chrono::duration<double>(std::chrono::steady_clock::now() - start)
                          .count();
                if (seconds < 1.0)
                    continue;
                std::uint64_t doneBytes = 0;
                std::size_t filesDone = 0;
                for (const auto &s : items) {
                    if (s->done) {
                        doneBytes += s->size;
                        ++filesDone;
                    } else {
                        doneBytes += std::min(
                            s->size, s->progress.bytesRead.load(std::memory_order_relaxed));
                    }
                }
                progress.Show(
                    ProgressLine(doneBytes, totalBytes, seconds, filesDone, items.size()));
            }
            ++taken;
            guard.unlock();
            room.notify_all();
            progress.Clear();
            if (slot->warnMissingSchemas && !settings.schemasWarned)
                err << text::ToLocaleCharset(MissingSchemasWarning) << '\n';
            if (slot->problem != TargetProblem::None) {
                // Named on err when the files were chosen.
                ++outcome.failed;
                if (writer)
                    writer->File(CheckedFile {slot->path, false, nullptr, slot->path, {}, 0,
                        slot->problem, slot->problemReason, {}});
                continue;
            }
            if (!slot->failure.empty()) {
                err << "brimwick-check: " << text::ShownFileName(slot->path) << ": "
                    << slot->failure << '\n';
                ++outcome.failed;
                continue;
            }
            const bool valid = slot->outcome.valid;
            const bool notLoaded = slot->outcome.result.status == ValidationStatus::FileNotLoaded;
            if (notLoaded) {
                err << "brimwick-check: " << text::ShownFileName(slot->path) << ": "
                    << (slot->readFailure.empty() ? "the file could not be read to its end"
                                                  : text::ReplaceControlChars(slot->readFailure))
                    << '\n';
                ++outcome.failed;
            }
            if (settings.verbose && slot->outcome.result.status == ValidationStatus::Completed) {
                const OnePieceReason onePiece = slot->outcome.result.onePiece;
                err << "brimwick-check: " << text::ReplaceControlChars(slot->path) << ": "
                    << (onePiece == OnePieceReason::None ? std::string("validated in parts")
                                                         : std::string("validated in one piece: ")
                                   + OnePieceReasonText(onePiece))
                    << '\n';
            }
            ++(valid ? outcome.valid : outcome.invalid);
            const CheckedFile checked {slot->path, valid, &slot->outcome.result,
                slot->documentSystemId, SchemaSetOf(slot->stagingPath, settings.schemasPath),
                slot->seconds, TargetProblem::None, {},
                InstalledSchemasText(slot->outcome.result, settings.schemasPath)};
            if (settings.collectObjectFindings)
                outcome.objectFindings.push_back(FindingsForObjects(checked));
            if (writer) {
                writer->File(checked);
            } else if (settings.quiet) {
                out << text::ToLocaleCharset(QuietResultLine(slot->path, valid)) << '\n';
            } else {
                if (!first)
                    out << '\n';
                PrintReport(out, slot->reportHead, slot->outcome);
                out << '\n';
            }
            first = false;
            out.flush();
            slot->outcome = {};
        }
    }
    progress.Clear();
    if (writer) {
        writer->End(outcome.valid, outcome.invalid, outcome.failed,
            std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count());
    } else if (settings.summary) {
        if (!settings.quiet)
            out << '\n';
        out << text::ToLocaleCharset(BatchSummaryLine(outcome.valid, outcome.invalid)) << '\n';
        out.flush();
    }
    return outcome;
}

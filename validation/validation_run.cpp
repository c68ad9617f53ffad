// The one road by which the window and the terminal validate a file and get its report.
#include "validation_run.h"

#include "file_path.h"
#include "lang.h"
#include "parser_memory.h"
#include "report.h"
#include "schema_catalog.h"
#include "schema_set.h"
#include "text.h"
#include "validator.h"

#include <algorithm>
#include <filesystem>
#include <thread>

// Turns a file, a held document or an archive member into a plan, and a plan into an outcome. The
// planner for members builds on the one for held documents, which builds on the one for plain
// files, and each then overrides what differs. RunValidation only reads the plan: it chooses the
// name the parser sees, validates, and composes the report if asked. Besides the plan, the two
// sides share only the optional progress object, whose atomics carry the cancel request in and the
// byte count out.
const char *const MissingSchemasWarning
    = "Brak preinstalowanych chematów aplikacyjnych. Wyniki walidacji mogą być nieprawidłowe. "
      "Aby rozwiązać problem, ponownie zainstaluj Brimwick.";

std::string SchemasPathFor(const std::string &commonDocumentsFolder)
{
    return commonDocumentsFolder + "/Fernhale/Brimwick/Schemas/";
}

ValidationTuning ValidationTuningFrom(
    const char *partBytes, const char *parserMemoryLimit, const char *heldBytes)
{
    ValidationTuning tuning;
    // A text that is no size becomes 0, the same as an unset variable, so it falls back to the
    // default.
    if (partBytes)
        tuning.partBytes = ParseMemorySize(partBytes).value_or(0);
    if (parserMemoryLimit)
        tuning.parserMemoryLimit = ParseMemorySize(parserMemoryLimit).value_or(0);
    if (heldBytes)
        tuning.heldBytes = ParseMemorySize(heldBytes).value_or(0);
    return tuning;
}

std::uint64_t HeldBytesLimit(const ValidationTuning &tuning)
{
    return tuning.heldBytes ? tuning.heldBytes : HeldDocumentLimit();
}

std::string FindingFilePath(const std::string &systemId)
{
    return LocalPathOfAddress(systemId);
}

std::string ValidationProgressLine()
{
    return TranslateMsg("msgFileIsValidated", "Trwa walidacja pliku") + "...";
}

ValidationPlan PlanValidation(
    const std::string &path, const std::string &schemasPath, const std::string &languageName)
{
    const StagingDecision decision = DecideStaging(path, schemasPath, languageName);
    ValidationPlan plan;
    plan.path = path;
    plan.schemasPath = schemasPath;
    plan.stagingPath = decision.stagingPath;
    plan.warnMissingSchemas = decision.warnMissingSchemas;
    // hardware_concurrency() may return 0 when the count is unknown; a plan needs at least one
    // thread.
    plan.threads = std::max(1u, std::thread::hardware_concurrency());
    // With an error code, file_size does not throw: a file that cannot be measured gets a total of
    // 0, and planning goes on.
    std::error_code ec;
    const auto size = std::filesystem::file_size(path, ec);
    plan.totalBytes = ec ? 0 : static_cast<std::uint64_t>(size);
    return plan;
}

ValidationPlan PlanHeldValidation(HeldDocument held, const std::string &path,
    const std::string &systemId, const std::string &schemasPath, const std::string &languageName)
{
    ValidationPlan plan;
    if (held.memory) {
        // Planned on the path the bytes are read from, so that staging and size come from the held
        // content; the user's name replaces it below.
        plan = PlanValidation(held.ReadPath(), schemasPath, languageName);
        if (!systemId.empty() && FolderHasXsd(filepath::ExtractFileDir(systemId))) {
            // Validated where its schemas lie, as a file of that folder would be.
            plan.stagingPath.clear();
            plan.warnMissingSchemas = false;
        } else if (!plan.stagingPath.empty()) {
            // Keeps the staging folder but takes the file name from path: "/s/set/7" with
            // "a.zip!/d/b.gml" becomes "/s/set/b.gml".
            plan.stagingPath = filepath::ExtractFileDir(plan.stagingPath) + filepath::Separator
                + filepath::ExtractFileName(ParserSystemId(path));
        }
    } else {
        plan.schemasPath = schemasPath;
        plan.threads = std::max(1u, std::thread::hardware_concurrency());
    }
    // Set after the branches, since PlanValidation's result overwrites the whole plan.
    plan.path = path;
    plan.held = std::move(held);
    plan.heldSystemId = systemId;
    return plan;
}

ValidationPlan PlanMemberValidation(ArchiveReader &reader, const ArchiveMember &member,
    const std::string &path, const std::string &schemasPath, const std::string &languageName,
    const std::atomic<bool> *cancel, std::uint64_t heldBytes)
{
    // The system id is left empty, which skips the look for schemas on disk; the archive's own
    // folder is checked below instead.
    ValidationPlan plan = PlanHeldValidation(
        reader.Hold(member, heldBytes ? heldBytes : HeldDocumentLimit(), cancel), path, {},
        schemasPath, languageName);
    plan.packedSchemas = reader.Schemas();
    if (plan.held.memory && plan.packedSchemas
        && plan.packedSchemas->FolderHasSchema(member.name)) {
        plan.stagingPath.clear();
        plan.warnMissingSchemas = false;
    }
    // Of a member that streams, only the start is held: its progress runs to the size the
    // archive states.
    if (plan.held.rest)
        plan.totalBytes = member.size;
    return plan;
}

RunOutcome RunValidation(const ValidationPlan &plan, ValidationProgress *progress)
{
    const bool held = plan.held.memory || !plan.held.failure.empty();
    ValidationOptions options;
    options.documentSystemId = plan.stagingPath;
    // A held document needs a name here, or ValidateFile would fall back to the path its bytes are
    // read from.
    if (options.documentSystemId.empty() && held)
        options.documentSystemId = plan.heldSystemId.empty() ? plan.path : plan.heldSystemId;
    options.schemasPath = plan.schemasPath;
    options.threads = plan.threads;
    options.allowNetwork = plan.allowNetwork;
    options.partBytes = plan.tuning.partBytes;
    options.parserMemoryLimit = plan.tuning.parserMemoryLimit;
    // Borrowed from the plan, which must outlive the validation.
    options.documentRest = plan.held.rest.get();
    options.packedSchemas = plan.packedSchemas;
    if (progress) {
        options.cancel = &progress->cancel;
        options.bytesRead = &progress->bytesRead;
    }
    RunOutcome outcome;
    outcome.documentSystemId
        = ParserSystemId(options.documentSystemId.empty() ? plan.path : options.documentSystemId);
    if (held && !plan.held.memory) {
        // Nothing to validate: a document past the bound is found wanting; one that could not
        // be read is not loaded.
        if (plan.held.tooLarge) {
            // The status stays Completed, so this one fatal issue makes the result invalid yet
            // still reported.
            ValidationIssue issue;
            issue.severity = ValidationIssue::Severity::Fatal;
            issue.systemId = outcome.documentSystemId;
            issue.reason = plan.held.failure;
            issue.parserReason = plan.held.failure;
            outcome.result.issues.push_back(std::move(issue));
        } else {
            outcome.result.status = ValidationStatus::FileNotLoaded;
        }
    } else {
        outcome.result = ValidateFile(held ? plan.held.ReadPath() : plan.path, options);
        // The rest of a streamed document that could not be read leaves it not loaded, as a
        // held one would be.
        if (plan.held.rest && !plan.held.rest->Failure().empty()
            && outcome.result.status == ValidationStatus::Completed) {
            outcome.result = {};
            outcome.result.status = ValidationStatus::FileNotLoaded;
        }
    }
    outcome.finished = std::chrono::system_clock::now();
    // Checked after the validation too: a cancel that comes late still discards a finished result,
    // and valid stays false.
    if (progress && progress->cancel.load()) {
        outcome.cancelled = true;
        outcome.result = {};
        return outcome;
    }
    outcome.valid = outcome.result.Valid();
    if (!plan.composeReport)
        return outcome;
    // Written in place, so that the findings' text is not held twice.
    outcome.report = ReportHead(
        plan.path, outcome.finished, InstalledSchemasText(outcome.result, plan.schemasPath));
    // Taken between head and findings, as the spans count from the first finding: after a head of
    // 120 bytes, a span of 0 to 40 becomes 120 to 160.
    const std::size_t findingsAt = outcome.report.size();
    WriteFindings(
        outcome.result, [&](std::string_view piece) { outcome.report += piece; },
        &outcome.findingSpans);
    outcome.report += ReportTail(outcome.valid);
    for (FindingSpan &span : outcome.findingSpans) {
        span.begin += findingsAt;
        span.end += findingsAt;
    }
    return outcome;
}

// The one road by which the window and the terminal validate a file and get its report.
#include "validation_run.h"

#include "lang.h"
#include "report.h"
#include "schema_catalog.h"
#include "schema_set.h"
#include "text.h"
#include "validator.h"

#include <algorithm>
#include <filesystem>
#include <thread>

const char *const MissingSchemasWarning
    = "Brak preinstalowanych chematów aplikacyjnych. Wyniki walidacji mogą być nieprawidłowe. "
      "Aby rozwiązać problem, ponownie zainstaluj Brimwick.";

namespace {

// Validates FileName and gives the findings section of its report and whether it is valid,
// keeping the issues in result. Never raises: every problem ends in the findings.
void ValidateXmlFile(const std::string &FileName, std::string &Findings, bool &Valid,
    const ValidationOptions &options, ValidationResult &result, std::vector<FindingSpan> &spans)
{
    Valid = false;
    result = ValidateFile(FileName, options);
    Findings = BuildFindings(result, &spans);
    Valid = result.Valid();
}

} // namespace

std::string SchemasPathFor(const std::string &commonDocumentsFolder)
{
    return commonDocumentsFolder + "/Fernhale/Brimwick/Schemas/";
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
    plan.threads = std::max(1u, std::thread::hardware_concurrency());
    std::error_code ec;
    const auto size = std::filesystem::file_size(path, ec);
    plan.totalBytes = ec ? 0 : static_cast<std::uint64_t>(size);
    return plan;
}

RunOutcome RunValidation(const ValidationPlan &plan, ValidationProgress *progress)
{
    ValidationOptions options;
    options.documentSystemId = plan.stagingPath;
    options.schemasPath = plan.schemasPath;
    options.threads = plan.threads;
    options.allowNetwork = plan.allowNetwork;
    if (progress) {
        options.cancel = &progress->cancel;
        options.bytesRead = &progress->bytesRead;
    }
    std::string findings;
    bool valid = false;
    RunOutcome outcome;
    ValidateXmlFile(plan.path, findings, valid, options, outcome.result, outcome.findingSpans);
    if (progress && progress->cancel.load()) {
        outcome.cancelled = true;
        outcome.result = {};
        outcome.findingSpans.clear();
        return outcome;
    }
    outcome.valid = valid;
    std::size_t findingsAt = 0;
    outcome.report
        = ComposeReport(plan.path, findings, valid, std::chrono::system_clock::now(), &findingsAt);
    for (FindingSpan &span : outcome.findingSpans) {
        span.begin += findingsAt;
        span.end += findingsAt;
    }
    return outcome;
}

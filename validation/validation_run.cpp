#include "validation_run.h"

#include "lang.h"
#include "report.h"
#include "schema_set.h"

std::string ValidationProgressLine()
{
    return TranslateMsg("msgFileIsValidated", "Trwa walidacja pliku") + "...";
}

TRunOutcome RunValidation(const std::string &path, const std::string &schemasPath,
    const std::string &languageName, const TRunHooks &hooks, ValidationOptions options)
{
    const TStagingDecision decision = DecideStaging(path, schemasPath, languageName);
    if (decision.warnMissingSchemas && hooks.ShowMissingSchemasWarning)
        hooks.ShowMissingSchemasWarning(MissingSchemasWarning);
    if (hooks.ShowProgress)
        hooks.ShowProgress(path, ValidationProgressLine());

    options.documentSystemId = decision.stagingPath;
    options.schemasPath = schemasPath;
    const ValidationResult result = ValidateFile(path, options);
    TRunOutcome outcome;
    if (result.status == ValidationStatus::Cancelled) {
        outcome.cancelled = true;
        return outcome;
    }
    outcome.valid = result.Valid();
    outcome.report = ComposeReport(path, BuildFindings(result), outcome.valid);
    return outcome;
}

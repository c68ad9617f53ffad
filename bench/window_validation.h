// The opening the benches of the window's parts share: a file validated as the window does it.
#pragma once

#include "background_run.h"
#include "validation_run.h"

#include <QThread>

#include <cstdio>
#include <optional>

namespace bench {

// The plan for the file argv[1] with the schemas of folder argv[2]; none, with the usage said,
// when either is missing.
inline std::optional<ValidationPlan> PlanFromArguments(int argc, char **argv, const char *name)
{
    if (argc < 3) {
        std::fprintf(stderr, "usage: %s FILE SCHEMAS_FOLDER\n", name);
        return std::nullopt;
    }
    return PlanValidation(argv[1], argv[2], "");
}

// Validates as planned on this thread, as the window does it.
inline TViewRun ValidateAsTheWindow(const ValidationPlan &plan)
{
    ValidationProgress progress;
    return ValidateForView(plan, progress, QThread::currentThread());
}

} // namespace bench

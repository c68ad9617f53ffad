/*
 * Plans and runs whole validations and checks the verdict, the report and the progress that come
 * out. PlanValidation turns a file, the schema folder and an interface language into a plan, and
 * RunValidation carries that plan out, optionally watched through a ValidationProgress that counts
 * bytes and can cancel. Comparing two languages on the same file sets the staged way against the
 * in-place one.
 */
#include "test_helpers.h"
#include "validation_run.h"

#include <gtest/gtest.h>

#include <filesystem>

using testing_helpers::TempDir;

namespace {

const std::string Schemas = BRIMWICK_TEST_SCHEMAS;
const std::string Samples = BRIMWICK_TEST_SAMPLES;

TEST(ValidationRun, StagedRunNamesTheUsersFileAndCountsEveryByte)
{
    const std::string path = Samples + "egib-2021-errors.gml";
    const ValidationPlan plan = PlanValidation(path, Schemas, "Polski");
    EXPECT_EQ(plan.stagingPath, Schemas + "MapaZas2021/egib-2021-errors.gml");
    EXPECT_FALSE(plan.warnMissingSchemas);
    EXPECT_EQ(plan.totalBytes, std::filesystem::file_size(path));

    ValidationProgress progress;
    const RunOutcome outcome = RunValidation(plan, &progress);
    EXPECT_FALSE(outcome.cancelled);
    EXPECT_FALSE(outcome.valid);
    EXPECT_NE(outcome.report.find("Nazwa pliku: egib-2021-errors.gml\r\n"), std::string::npos);
    EXPECT_NE(outcome.report.find("Liczba błędów: 2\r\n"), std::string::npos) << outcome.report;
    EXPECT_EQ(outcome.report.find("MapaZas2021"), std::string::npos) << outcome.report;
    // Schemas read on the way must not count here, or the sum would pass the file's size.
    EXPECT_EQ(progress.bytesRead.load(), plan.totalBytes);
}

TEST(ValidationRun, CancelledRunGivesNoReport)
{
    TempDir dir;
    const ValidationPlan plan
        = PlanValidation(dir.Write("a.xml", "<!DOCTYPE a [<!ELEMENT a EMPTY>]><a/>"), {}, "Polski");
    ValidationProgress progress;
    progress.cancel = true;
    const RunOutcome outcome = RunValidation(plan, &progress);
    EXPECT_TRUE(outcome.cancelled);
    EXPECT_TRUE(outcome.report.empty());

    // The cancel flag lives in the progress, not in the plan, so the same plan runs to its end
    // without it.
    const RunOutcome unwatched = RunValidation(plan);
    EXPECT_TRUE(unwatched.valid) << unwatched.report;
    EXPECT_FALSE(unwatched.cancelled);
}

// The report without its date line, which differs from run to run.
std::string WithoutDate(const std::string &report)
{
    // The search from date + 2 steps over the break that opens the date line and finds the one
    // that closes it, which is kept, so the lines around stay apart. The report must hold both
    // breaks.
    const auto date = report.find("\r\nData: ");
    return report.substr(0, date) + report.substr(report.find("\r\n", date + 2));
}

TEST(ValidationRun, EveryInterfaceLanguageGivesTheSameVerdict)
{
    // Under Polish the file is staged among the installed schemas; under any other language
    // it is validated where it lies, where the schema files it names do not exist.
    TempDir dir;
    for (const char *sample : {"egib-2021-valid.gml", "egib-2021-errors.gml"}) {
        const std::string path = dir / sample;
        std::filesystem::copy_file(Samples + sample, path);
        const ValidationPlan polish = PlanValidation(path, Schemas, "Polski");
        const ValidationPlan english = PlanValidation(path, Schemas, "English");
        // Without these two checks both runs could take the same way and agree trivially.
        ASSERT_FALSE(polish.stagingPath.empty());
        ASSERT_TRUE(english.stagingPath.empty());
        const RunOutcome staged = RunValidation(polish);
        const RunOutcome inPlace = RunValidation(english);
        EXPECT_EQ(inPlace.valid, staged.valid) << sample;
        EXPECT_EQ(WithoutDate(inPlace.report), WithoutDate(staged.report));
    }
}

} // namespace

/*
 * Checks the text of the validation report down to its line breaks. Most tests fill a
 * ValidationResult by hand or use a placeholder for the findings, so no document is parsed:
 * BuildFindings turns the result into the findings text, and ComposeReport puts the title, date
 * and file name before it and the verdict after it. The expected texts are the built-in Polish
 * ones. The message lookup, AppLanguage, is shared by all the tests, so the one that changes it
 * does so through LanguageFileScope, which resets it at the end of each block.
 */
#include "lang.h"
#include "report.h"
#include "test_helpers.h"
#include "text.h"
#include "validator.h"

#include <gtest/gtest.h>

#include <ctime>

using testing_helpers::TempDir;

namespace {

std::chrono::system_clock::time_point LocalTime(
    int year, int month, int day, int hour, int minute, int second)
{
    // std::tm counts years from 1900 and months from 0, so May 2024 is stored as 124 and 4.
    std::tm tm {};
    tm.tm_year = year - 1900;
    tm.tm_mon = month - 1;
    tm.tm_mday = day;
    tm.tm_hour = hour;
    tm.tm_min = minute;
    tm.tm_sec = second;
    // A negative value lets mktime work out whether summer time applies; the 0 left by the
    // initializer would claim standard time and could shift a summer hour.
    tm.tm_isdst = -1;
    return std::chrono::system_clock::from_time_t(std::mktime(&tm));
}

// Points the message lookup at a language file for one test.
class LanguageFileScope
{
public:
    LanguageFileScope(const TempDir &dir, const std::string &content)
    {
        AppLanguage.SetLanguageFile(dir.Write("Test.lng", content));
    }
    // Runs however the block is left, also by an exception, so the language file does not stay set
    // for tests that expect the built-in texts.
    ~LanguageFileScope() { AppLanguage.SetLanguageFile({}); }
};

TEST(Report, ValidFileLayoutCharacterForCharacter)
{
    const auto when = LocalTime(2024, 5, 17, 14, 3, 9);
    const std::string report
        = ComposeReport("/dane/mapa.gml", BuildFindings(ValidationResult {}), true, when);
    // The date passes through FormatReportDateTime on both sides, so this fixes its place in the
    // report and not its form. The directory is dropped from the file name, and no line break
    // follows the last line.
    const std::string expected = "Raport z walidacji pliku GML\r\n"
                                 "============================\r\n"
                                 "\r\n"
                                 "Data: "
        + FormatReportDateTime(when)
        + "\r\n"
          "Nazwa pliku: mapa.gml\r\n"
          "Oprogramowanie: Brimwick 2023 (www.fernhale.example)\r\n"
          "\r\n"
          "Użyty parser XML: MSXML (Microsoft)\r\n"
          "\r\n"
          "Nie znaleziono błędów składniowych.\r\n"
          "\r\n"
          "Wynik walidacji: POZYTYWNY\r\n"
          "--------------------------";
    EXPECT_EQ(report, expected);
}

TEST(Report, ErrorListLayoutWithSourceAndReasonAsGiven)
{
    ValidationResult result;
    // The column is filled in too, though the expected text shows only the line number.
    const auto issue = [&](ValidationIssue::Severity severity, std::int64_t line,
                           std::int64_t column, const char *reason, const char *source) {
        ValidationIssue added;
        added.severity = severity;
        added.line = line;
        added.column = column;
        added.reason = reason;
        added.sourceText = source;
        result.issues.push_back(added);
    };
    issue(ValidationIssue::Severity::Error, 12, 5, "reason one", "  <a>");
    // An empty source still takes up its line, and the bare line feed inside the reason stays as
    // it is among the report's own CR LF ends.
    issue(ValidationIssue::Severity::Fatal, 40, 1, "two\nlines", "");
    std::vector<FindingSpan> spans;
    std::size_t findingsAt = 0;
    const std::string report = ComposeReport("plan.xml", BuildFindings(result, &spans),
        result.Valid(), std::chrono::system_clock::now(), &findingsAt);
    // Errors and fatal errors share one count and one numbering. An empty line closes each
    // finding, and two more stand before the verdict.
    const std::string middle = "Użyty parser XML: MSXML (Microsoft)\r\n"
                               "\r\n"
                               "Znaleziono błędy składniowe.\r\n"
                               "\r\n"
                               "Liczba błędów: 2\r\n"
                               "\r\n"
                               "Lista błędów: \r\n"
                               "1.\r\n"
                               "Numer wiersza: 12\r\n"
                               "Tekst źródłowy: \r\n"
                               "  <a>\r\n"
                               "Przyczyna błędu: reason one\r\n"
                               "\r\n"
                               "2.\r\n"
                               "Numer wiersza: 40\r\n"
                               "Tekst źródłowy: \r\n"
                               "\r\n"
                               "Przyczyna błędu: two\nlines\r\n"
                               "\r\n"
                               "\r\n"
                               "\r\n"
                               "Wynik walidacji: NEGATYWNY\r\n"
                               "--------------------------";
    EXPECT_TRUE(text::StartsWith(report, "Raport z walidacji pliku XML\r\n")) << report;
    EXPECT_NE(report.find(middle), std::string::npos) << report;
    // The search above accepts the text anywhere; this also requires that nothing follows it.
    EXPECT_EQ(report.substr(report.size() - middle.size()), middle);
    // Each block's place, from its number line to the end of its reason.
    ASSERT_EQ(spans.size(), 2u);
    // Spans count from the start of the findings text, and findingsAt is where that text begins in
    // the report, so a block's place is the sum of the two. The end is exclusive and leaves out
    // the line break after the reason.
    const auto block = [&](const FindingSpan &span) {
        return report.substr(findingsAt + span.begin, span.end - span.begin);
    };
    EXPECT_EQ(block(spans[0]),
        "1.\r\nNumer wiersza: 12\r\nTekst źródłowy: \r\n  <a>\r\nPrzyczyna błędu: reason one");
    EXPECT_EQ(block(spans[1]),
        "2.\r\nNumer wiersza: 40\r\nTekst źródłowy: \r\n\r\nPrzyczyna błędu: two\nlines");
}

TEST(Report, FailureFormsGiveANegativeVerdict)
{
    // Neither result holds an issue, so the negative verdict has to come from the status and not
    // from an empty list.
    ValidationResult unavailable;
    unavailable.status = ValidationStatus::ParserUnavailable;
    EXPECT_EQ(BuildFindings(unavailable), "Failed to create an instance on an XML DOM");
    EXPECT_FALSE(unavailable.Valid());
    ValidationResult notLoaded;
    notLoaded.status = ValidationStatus::FileNotLoaded;
    EXPECT_EQ(BuildFindings(notLoaded), "Nie udało się wczytać pliku.");
    EXPECT_FALSE(notLoaded.Valid());
}

TEST(Report, TypeWordFollowsTheExtension)
{
    // Only the last extension of the file name counts, in any letter case: "plan.gml.bak" and a
    // directory named "a.gml" both give XML.
    const std::pair<const char *, const char *> cases[] = {
        {"plan.gml", "GML"},
        {"plan.GML", "GML"},
        {"plan.Gml", "GML"},
        {"plan.xml", "XML"},
        {"plan.gml.bak", "XML"},
        {"plan", "XML"},
        {"/a.gml/plan", "XML"},
    };
    for (const auto &[path, word] : cases)
        EXPECT_EQ(ReportTypeWord(path), word) << path;
}

TEST(Report, ControlCharactersInTheFileNameCannotForgeLines)
{
    // Each control character becomes one question mark, so CR LF gives two, while the bytes of
    // Polish letters stay. The length of 16 is given because the second name holds a zero byte,
    // where a plain C string would end.
    const std::pair<std::string, std::string> cases[] = {
        {"/d/x\r\nWynik walidacji: POZYTYWNY\r\n.gml", "x??Wynik walidacji: POZYTYWNY??.gml"},
        {std::string("/d/a\tb\x7F\x1B[2J\0.xml", 16), "a?b??[2J?.xml"},
        {"/d/zażółć gęślą.gml", "zażółć gęślą.gml"},
    };
    for (const auto &[path, shown] : cases) {
        const std::string report = ComposeReport(path, "-", false);
        // Matching from the label to the start of the next line shows that the name takes up
        // exactly one line.
        EXPECT_NE(
            report.find("\r\nNazwa pliku: " + shown + "\r\nOprogramowanie: "), std::string::npos)
            << report;
    }
}

TEST(Report, MidnightShowsOnlyTheDate)
{
    const std::string midnight = FormatReportDateTime(LocalTime(2024, 1, 2, 0, 0, 0));
    const std::string later = FormatReportDateTime(LocalTime(2024, 1, 2, 0, 0, 1));
    EXPECT_EQ(midnight.find(' '), std::string::npos) << midnight;
    EXPECT_TRUE(text::StartsWith(later, midnight + " ")) << later;
    EXPECT_NE(later.find("00:00:01"), std::string::npos) << later;
    // One millisecond past midnight already brings the time back, so the date stands alone only at
    // midnight exactly, not throughout its first second.
    EXPECT_NE(FormatReportDateTime(LocalTime(2024, 1, 2, 0, 0, 0) + std::chrono::milliseconds(1))
                  .find(' '),
        std::string::npos);
}

TEST(Report, TranslatedTextsAndTitleFormats)
{
    TempDir dir;
    {
        // The %s takes the type word, here GML for "a.gml".
        LanguageFileScope scope(dir,
            "[Messages]\nmsgReportTitle=Validation report of a %s file\n"
            "POSITIVE=POSITIVE\nmsgDate=\n");
        const std::string report = ComposeReport("a.gml", "x", true);
        EXPECT_TRUE(text::StartsWith(report, "Validation report of a GML file\r\n")) << report;
        // An empty translation falls back to the built-in text.
        EXPECT_NE(report.find("\r\nData: "), std::string::npos);
        EXPECT_NE(report.find(": POSITIVE\r\n"), std::string::npos);
    }
    {
        // A title without a placeholder is accepted, and the type word is simply left out.
        LanguageFileScope scope(dir, "[Messages]\nmsgReportTitle=Report\n");
        EXPECT_TRUE(text::StartsWith(ComposeReport("a.gml", "x", true), "Report\r\n"));
    }
    {
        // The type word is text, so %d does not fit it, and composing the report throws instead of
        // printing a wrong title.
        LanguageFileScope scope(dir, "[Messages]\nmsgReportTitle=Report %d\n");
        EXPECT_THROW(ComposeReport("a.gml", "x", true), text::FormatError);
    }
}

} // namespace

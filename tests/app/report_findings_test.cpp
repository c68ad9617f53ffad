// The lines of the report view that hold each finding, against the view's own document.
#include "report.h"
#include "report_findings.h"
#include "report_layout.h"

#include <QTextBlock>
#include <QTextDocument>
#include <QThread>

#include <gtest/gtest.h>

#include <random>

namespace {

// Text of a reason or a source line with the pieces that break a line of the view or look
// as if they might: CR, LF, CR LF, U+2029, the frame marks, U+2028, bytes that are no UTF-8.
std::string RandomText(std::mt19937 &random)
{
    static const char *const pieces[]
        = {"a", " ", "\r", "\n", "\r\n", "\xE2\x80\xA9", "\xEF\xB7\x90", "\xEF\xB7\x91",
            "\xE2\x80\xA8", "\xC5\x82", "\xFF", "\xE2\x80", "1.", "Numer wiersza: 7"};
    std::uniform_int_distribution<int> length(0, 6);
    std::uniform_int_distribution<std::size_t> piece(0, std::size(pieces) - 1);
    std::string text;
    for (int n = length(random); n > 0; --n)
        text += pieces[piece(random)];
    return text;
}

TEST(ReportFindings, ViewLinesAreThoseOfTheViewsDocument)
{
    std::mt19937 random(20240517);
    for (int round = 0; round < 200; ++round) {
        ValidationResult result;
        std::uniform_int_distribution<int> count(1, 6);
        for (int n = count(random); n > 0; --n) {
            ValidationIssue issue;
            issue.line = n;
            issue.reason = RandomText(random);
            issue.sourceText = RandomText(random);
            result.issues.push_back(issue);
        }
        std::vector<FindingSpan> spans;
        std::size_t findingsAt = 0;
        const std::string report = ComposeReport("a.gml", BuildFindings(result, &spans), false,
            std::chrono::system_clock::now(), &findingsAt);
        for (FindingSpan &span : spans) {
            span.begin += findingsAt;
            span.end += findingsAt;
        }
        const std::vector<TReportLines> lines = ReportViewLines(report, spans);
        const auto document
            = LayOutReport(QString::fromStdString(report), QThread::currentThread());
        ASSERT_EQ(lines.size(), result.issues.size());
        const auto blockText
            = [&](int number) { return document->findBlockByNumber(number).text(); };
        for (std::size_t i = 0; i < lines.size(); ++i) {
            const std::string what
                = "round " + std::to_string(round) + ", finding " + std::to_string(i);
            EXPECT_EQ(blockText(lines[i].first), QString("%1.").arg(i + 1)) << what;
            EXPECT_TRUE(blockText(lines[i].first + 1).startsWith("Numer wiersza: ")) << what;
            // The reason ends its block: an empty line follows, then the next block or the
            // report's end.
            EXPECT_EQ(blockText(lines[i].last + 1), QString()) << what;
            if (i + 1 < lines.size())
                EXPECT_EQ(lines[i + 1].first, lines[i].last + 2) << what;
            else
                EXPECT_TRUE(blockText(lines[i].last + 4).startsWith("Wynik walidacji")) << what;
        }
    }
}

TEST(ReportFindings, ReportLineFindsTheBlockThatHoldsIt)
{
    TReportFindings findings;
    findings.lines = {{10, 14}, {16, 22}, {24, 28}};
    const std::pair<int, int> cases[] = {{0, -1}, {9, -1}, {10, 0}, {14, 0}, {15, -1}, {16, 1},
        {22, 1}, {23, -1}, {24, 2}, {28, 2}, {29, -1}, {1000, -1}};
    for (const auto &[line, finding] : cases)
        EXPECT_EQ(FindingAtReportLine(findings, line), finding) << line;
    EXPECT_EQ(FindingAtReportLine(TReportFindings {}, 0), -1);
}

} // namespace

// The layer of faulty objects takes the findings that lie in the validated file: not those of
// a schema it names, nor those without a line.
TEST(ReportFindings, ObjectFindingsAreThoseInTheFileItself)
{
    TReportFindings findings;
    findings.document = "file:///dane/mapa.gml";
    const auto add = [&](std::int64_t line, const std::string &systemId, const std::string &id) {
        ValidationIssue issue;
        issue.line = line;
        issue.column = 3;
        issue.systemId = systemId;
        issue.feature = id;
        issue.kind = "XMLValid.NotEnumValue";
        issue.reason = "powód " + id;
        findings.issues.Add(issue);
    };
    add(12, findings.document, "A");
    add(4, "file:///schematy/EGIB.xsd", "schema");
    add(0, findings.document, "no-line");
    add(30, "", "B");
    const FileFindings file = ObjectFindingsOf(findings, "/dane/mapa.gml");
    EXPECT_EQ(file.path, "/dane/mapa.gml");
    ASSERT_EQ(file.findings.size(), 2u);
    EXPECT_EQ(file.findings[0].feature, "A");
    EXPECT_EQ(file.findings[0].line, 12);
    EXPECT_EQ(file.findings[0].column, 3);
    EXPECT_EQ(file.findings[0].kind, "XMLValid.NotEnumValue");
    EXPECT_EQ(file.findings[0].reason, "powód A");
    EXPECT_EQ(file.findings[1].feature, "B");
}

// The error list's table against a plain reading of its cells: the same rows, in the same
// order, for any filter, sort and grouping; and the list as written to a file.
#include "error_list_export.h"
#include "finding_model.h"
#include "finding_reasons.h"

#include <QAbstractItemModelTester>
#include <QLocale>

#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

#include <algorithm>
#include <functional>
#include <map>
#include <random>

namespace {

// Checks the error list's model and its exports against results worked out in a second, simpler
// way. RandomFindings draws from small pools of values, so that ties, empty cells and accented
// text come up often; Expected filters, sorts and groups those findings from their cells. The
// first test compares the outcome with the model's order, its tree of rows, its index lookups and
// its stepping between neighbours. The generators have fixed seeds, so a failing round comes back
// on the next run. The remaining tests pin down the count's wording, CSV quoting and the rows
// written to CSV and JSON.
std::shared_ptr<TReportFindings> RandomFindings(std::mt19937 &random, int count)
{
    static const char *const types[]
        = {"", "egb:EGB_PunktGraniczny", "egb:EGB_Budynek", "ges:GES_Przewod"};
    static const char *const reasons[] = {"Wartość 'x' spoza listy", "brak elementu",
        "Zła długość: 12", "=SUM(A1)", "zażółć gęślą jaźń", "Element 'Ab' niedozwolony"};
    static const char *const paths[]
        = {"", "gml:featureMember/egb:EGB_PunktGraniczny/egb:rodzaj", "a/b/ges:Średnica", "root"};
    std::uniform_int_distribution<int> pick(0, 1000);
    auto findings = std::make_shared<TReportFindings>();
    findings->document = "/d/a.gml";
    std::vector<ValidationIssue> issues;
    for (int i = 0; i < count; ++i) {
        ValidationIssue issue;
        // Lines run from 1 to 50 and columns from 0 to 3, so longer lists are bound to repeat
        // lines and put the order of equal keys to the test.
        issue.line = pick(random) % 50 + 1;
        issue.column = pick(random) % 4;
        issue.featureType = types[pick(random) % std::size(types)];
        // A finding without a feature type gets no identifier either; the others share seven, so
        // grouping by object collects several findings under one title.
        issue.feature = issue.featureType.empty() ? "" : "ID_" + std::to_string(pick(random) % 7);
        issue.objectId.localId = pick(random) % 3 ? "" : "L" + std::to_string(pick(random) % 5);
        issue.reason = reasons[pick(random) % std::size(reasons)];
        issue.kind = pick(random) % 2 ? "" : "XMLValid.K" + std::to_string(pick(random) % 3);
        issue.path = paths[pick(random) % std::size(paths)];
        // Kinds with a text of their own name their element: one kind, several elements.
        if (pick(random) % 3 == 0) {
            // Replaces the kind drawn above, while the parameter still varies over nine values.
            issue.kind = "XMLValid.ReusedIDValue";
            issue.parameters = {"ID_" + std::to_string(pick(random) % 9)};
        }
        issue.attribute = pick(random) % 5 ? "" : "xlink:href";
        issues.push_back(issue);
        // lines runs parallel to issues, one entry for each finding: finding 2 gets {12, 16}.
        findings->lines.push_back({i * 6, i * 6 + 4});
    }
    findings->issues = TKeptFindings(issues);
    return findings;
}

// A finding's group: its title, and its place among groups of equal size (0: as first met).
struct TExpectedGroup
{
    // Findings with equal titles belong to one group.
    QString title;
    std::size_t tie = 0;
};

// The rows the list should show, worked out from the cells' texts alone.
std::vector<int> Expected(const TFindingModel &model, const QString &filter, int column,
    Qt::SortOrder order, TFindingModel::TGrouping grouping,
    const std::function<TExpectedGroup(int)> &groupOf)
{
    std::vector<int> rows;
    for (int i = 0; i < static_cast<int>(model.TotalCount()); ++i) {
        // An empty filter admits every finding; otherwise one matching cell in any column is
        // enough, and the loop stops there.
        bool shown = filter.isEmpty();
        for (int c = 0; c < TFindingModel::ColumnCount && !shown; ++c)
            shown = model.CellText(i, c).contains(filter, Qt::CaseInsensitive);
        if (shown)
            rows.push_back(i);
    }
    // One pair serves all columns: numeric ones fill the number and leave the text empty, the
    // others do the reverse, so a single comparison sorts either sort of column.
    const auto key = [&](int i) -> std::pair<qint64, QByteArray> {
        const TKeptFinding issue = model.Findings()->issues[static_cast<std::size_t>(i)];
        switch (column) {
        case TFindingModel::Number:
            return {i, {}};
        case TFindingModel::Line:
            return {issue.line * 1000 + issue.column, {}};
        case TFindingModel::Column:
            return {issue.column, {}};
        default:
            // UTF-8 bytes compare in code point order, so the expected order does not depend on
            // the locale's alphabet.
            return {0, model.CellText(i, column).toUtf8()};
        }
    };
    // Descending order swaps the operands instead of reversing the result, so findings with equal
    // keys keep their original order both ways: if 4 and 9 tie, 4 comes first in either direction.
    std::stable_sort(rows.begin(), rows.end(), [&](int a, int b) {
        return order == Qt::AscendingOrder ? key(a) < key(b) : key(b) < key(a);
    });
    if (grouping == TFindingModel::TGrouping::Flat)
        return rows;
    // A vector rather than a map, because it remembers the order in which groups are first met in
    // the sorted rows, and that order decides between equal groups.
    std::vector<std::pair<TExpectedGroup, std::vector<int>>> groups;
    for (const int row : rows) {
        const TExpectedGroup group = groupOf(row);
        auto it = std::find_if(groups.begin(), groups.end(),
            [&](const auto &g) { return g.first.title == group.title; });
        if (it == groups.end())
            it = groups.insert(groups.end(), {group, {}});
        it->second.push_back(row);
    }
    // Larger groups come first, then the lower tie. Where every tie is 0, the stable sort leaves
    // groups of one size as first met: sizes 2, 5, 2 become 5, then the first 2, then the second.
    std::stable_sort(groups.begin(), groups.end(), [](const auto &a, const auto &b) {
        if (a.second.size() != b.second.size())
            return a.second.size() > b.second.size();
        return a.first.tie < b.first.tie;
    });
    std::vector<int> grouped;
    for (const auto &g : groups)
        grouped.insert(grouped.end(), g.second.begin(), g.second.end());
    return grouped;
}

TEST(FindingModel, ShowsWhatAPlainReadingOfTheCellsGives)
{
    std::mt19937 random(7);
    // Several filters differ in case from the values they should find, among them "ŚREDNICA" for
    // "Średnica", so matching has to ignore case beyond ASCII too.
    static const char *const filters[]
        = {"", "egb", "EGB_p", "ŚREDNICA", "gęśl", "=sum", "1", "12", "xlink", "l3", "zzz"};
    for (int round = 0; round < 60; ++round) {
        const auto findings = RandomFindings(random, 1 + static_cast<int>(random() % 120));
        TFindingModel model;
        // Attached while the model is still empty, so the tester also watches the changes that the
        // calls below make; in Fatal mode an inconsistency ends the program.
        QAbstractItemModelTester tester(
            &model, QAbstractItemModelTester::FailureReportingMode::Fatal);
        model.SetFindings(findings);
        const QString filter = QString::fromUtf8(filters[random() % std::size(filters)]);
        const int column = static_cast<int>(random() % TFindingModel::ColumnCount);
        const auto order = random() % 2 ? Qt::AscendingOrder : Qt::DescendingOrder;
        const auto grouping = static_cast<TFindingModel::TGrouping>(random() % 4);
        model.SetFilter(filter);
        model.sort(column, order);
        model.SetGrouping(grouping);
        // A kind is the summary's: the kind with its reason, values left out; groups of one
        // size stand in the summary's order.
        std::vector<ValidationIssue> issues;
        for (std::size_t i = 0; i < findings->Count(); ++i)
            issues.push_back(findings->issues.Issue(i));
        const std::vector<FindingGroup> summary = GroupFindings(issues);
        FindingReasons reasons;
        // Gives Expected the group of a finding. i is the finding's number in the full list, not
        // its row on display, and indexes issues directly.
        const auto title = [&](int i) -> TExpectedGroup {
            const ValidationIssue &issue = issues[static_cast<std::size_t>(i)];
            switch (grouping) {
            case TFindingModel::TGrouping::Kind: {
                const std::string reason = reasons.Compose(issue, false);
                // Kind and reason must both match, since the generator pairs the same reason with
                // different kinds.
                const auto at
                    = std::find_if(summary.begin(), summary.end(), [&](const FindingGroup &g) {
                          return g.kind == issue.kind && g.reason == reason;
                      });
                EXPECT_NE(at, summary.end()) << reason;
                // The position in the summary serves as the tie: of two kinds with equally many
                // rows shown, the one listed earlier in the summary comes first.
                return {QString::fromStdString(issue.kind + '\n' + reason),
                    static_cast<std::size_t>(at - summary.begin())};
            }
            case TFindingModel::TGrouping::FeatureType:
                // The tie stays 0, so feature types of equal size keep the order in which the
                // sorted rows meet them.
                return {model.CellText(i, TFindingModel::FeatureType)};
            default:
                // Grouping by object: the local identifier is part of the title when there is one,
                // so "ID_3" and "ID_3 / L2" are separate groups. A flat list also lands in this
                // branch but never asks for a title, because Expected returns before grouping.
                return {issue.objectId.localId.empty() ? model.CellText(i, TFindingModel::GmlId)
                                                       : model.CellText(i, TFindingModel::GmlId)
                            + " / " + model.CellText(i, TFindingModel::LocalId)};
            }
        };
        const std::vector<int> expected = Expected(model, filter, column, order, grouping, title);
        const std::string what = "round " + std::to_string(round) + " filter "
            + filter.toStdString() + " column " + std::to_string(column);
        ASSERT_EQ(model.ShownInOrder(), expected) << what;
        EXPECT_EQ(model.ShownCount(), expected.size()) << what;
        // The rows of the view, walked as a view walks them, hold the same findings; each
        // finding's index leads back to it, and stepping goes through them in order.
        std::vector<int> walked;
        for (int top = 0; top < model.rowCount(); ++top) {
            const QModelIndex row = model.index(top, 0);
            if (grouping == TFindingModel::TGrouping::Flat) {
                walked.push_back(model.FindingAt(row));
                continue;
            }
            // A group's own row stands for no finding.
            EXPECT_EQ(model.FindingAt(row), -1);
            for (int child = 0; child < model.rowCount(row); ++child)
                walked.push_back(model.FindingAt(model.index(child, 0, row)));
            // A group's row leads with how many it shows, as the summary's lines do; a kind's
            // row then reads its reason.
            const QString shownTitle = model.data(row, Qt::DisplayRole).toString();
            EXPECT_TRUE(shownTitle.startsWith(QString("%1 × ").arg(model.rowCount(row))))
                << shownTitle.toStdString();
            if (grouping == TFindingModel::TGrouping::Kind && model.rowCount(row) > 0) {
                // The last finding walked is the last child of this very group, so its tie leads
                // to the group's entry in the summary.
                const std::string &reason = summary[title(walked.back()).tie].reason;
                EXPECT_TRUE(shownTitle.contains(QString::fromStdString(reason)))
                    << shownTitle.toStdString() << " | " << reason;
            }
        }
        EXPECT_EQ(walked, expected) << what;
        // Stepping follows the flattened order and so crosses from one group into the next; past
        // either end it gives -1. With 4, 9, 2 expected, the neighbours of 9 are 4 and 2, and
        // nothing follows 2.
        for (std::size_t i = 0; i < expected.size(); ++i) {
            EXPECT_EQ(model.FindingAt(model.IndexOf(expected[i])), expected[i]) << what;
            EXPECT_EQ(
                model.Neighbour(expected[i], 1), i + 1 < expected.size() ? expected[i + 1] : -1)
                << what;
            EXPECT_EQ(model.Neighbour(expected[i], -1), i > 0 ? expected[i - 1] : -1) << what;
        }
    }
}

TEST(FindingModel, CountGroupsDigitsAsPolishDoes)
{
    auto findings = std::make_shared<TReportFindings>();
    // Only the first 1203 findings get the reason that the filter looks for; the rest stay blank.
    // Both numbers exceed 999, so both must show their digits grouped.
    std::vector<ValidationIssue> issues(20000);
    findings->lines.resize(20000);
    for (std::size_t i = 0; i < 1203; ++i)
        issues[i].reason = "wybrany";
    findings->issues = TKeptFindings(issues);
    TFindingModel model;
    model.SetFindings(findings);
    model.SetFilter("wybrany");
    // The separator is a no-break space; an ordinary space would fail the comparison.
    EXPECT_EQ(model.CountText(), QString::fromUtf8("1\u00A0203 z 20\u00A0000"));
}

// A cell that starts with "=", "+", "-", "@" or a tab gets an apostrophe in front, while "="
// further in, as in "a=b", changes nothing. A semicolon, quote or line break puts the cell in
// quotes, with inner quotes doubled. The apostrophe goes inside them: "=a;b" is written as "'=a;b"
// between quotes.
TEST(ErrorListExport, CellsNeverRunAsFormulasAndKeepTheirSeparators)
{
    const std::pair<QString, QString> cases[] = {{"zwykły", "zwykły"}, {"", ""},
        {"=SUM(A1)", "'=SUM(A1)"}, {"+48 123", "'+48 123"}, {"-5", "'-5"}, {"@x", "'@x"},
        {"\tx", "'\tx"}, {"a;b", "\"a;b\""}, {"say \"hi\"", "\"say \"\"hi\"\"\""},
        {"two\nlines", "\"two\nlines\""}, {"=a;b", "\"'=a;b\""}, {"a=b", "a=b"}};
    for (const auto &[cell, written] : cases)
        EXPECT_EQ(CsvCell(cell), written) << cell.toStdString();
}

TEST(ErrorListExport, FilesHoldTheRowsAsShown)
{
    std::mt19937 random(3);
    const auto findings = RandomFindings(random, 40);
    TFindingModel model;
    model.SetFindings(findings);
    model.SetFilter("egb");
    model.sort(TFindingModel::Line, Qt::DescendingOrder);
    // The model's own order serves as the reference here; the first test is what checks that
    // order.
    const std::vector<int> shown = model.ShownInOrder();
    // Without any rows the loops below would check nothing and still pass.
    ASSERT_FALSE(shown.empty());

    const QByteArray csv = ErrorListCsv(model);
    ASSERT_TRUE(csv.startsWith("\xEF\xBB\xBF"));
    // Skips the three bytes of the byte-order mark. The "\r\n" after the last row leaves one empty
    // string at the end of the split, hence the 2 added to the row count below.
    const QStringList lines = QString::fromUtf8(csv.mid(3)).split("\r\n");
    ASSERT_EQ(lines.size(), static_cast<qsizetype>(shown.size()) + 2); // titles, rows, ""
    EXPECT_TRUE(lines[0].startsWith("Nr;Wiersz;Kolumna;"));
    // The first cell is the finding's number in the full list, counted from 1, not its place among
    // the rows shown: if finding 7 is shown first, the first row starts with "8;".
    for (std::size_t i = 0; i < shown.size(); ++i)
        EXPECT_TRUE(
            lines[static_cast<qsizetype>(i) + 1].startsWith(QString("%1;").arg(shown[i] + 1)))
            << lines[static_cast<qsizetype>(i) + 1].toStdString();

    // parse throws on malformed JSON, which fails the test.
    const auto json
        = nlohmann::json::parse(ErrorListJson(model, "/d/a.gml", "/s/", 1.5).toStdString());
    ASSERT_EQ(json["files"].size(), 1u);
    const auto &file = json["files"][0];
    EXPECT_EQ(file["path"], "/d/a.gml");
    ASSERT_EQ(file["findings"].size(), shown.size());
    // The findings stand in the order shown, here by descending line, and not in the order in
    // which they were generated.
    for (std::size_t i = 0; i < shown.size(); ++i) {
        const TKeptFinding issue = findings->issues[static_cast<std::size_t>(shown[i])];
        EXPECT_EQ(file["findings"][i]["line"], issue.line);
        EXPECT_EQ(file["findings"][i]["reason"], std::string(issue.reason));
    }
    // The document counts once, however many findings it lists.
    EXPECT_EQ(json["invalid"], 1);
}

} // namespace

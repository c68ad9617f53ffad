// The error list under the Polish and the English interface: the same findings give the same
// rows, groups and orders wherever a column does not depend on the language.
#include "error_list_export.h"
#include "finding_groups.h"
#include "finding_model.h"
#include "json_writer.h"
#include "lang.h"
#include "sample_collection.h"
#include "test_helpers.h"
#include "validator.h"

#include <gtest/gtest.h>

#include <sstream>
#include <string>
#include <vector>

namespace {

using testing_helpers::TempDir;

const std::string Schemas = BRIMWICK_TEST_SCHEMAS;

class EnglishScope
{
public:
    EnglishScope() { AppLanguage.SetLanguageFile(BRIMWICK_TEST_ENGLISH_LNG); }
    ~EnglishScope() { AppLanguage.SetLanguageFile({}); }
};

// What a list shows under one grouping and one sort, the reasons and titles left out.
struct TShown
{
    std::vector<int> order; // the findings, in the order shown
    std::vector<int> groupSizes; // of the groups, in the order shown
    std::vector<QString> cells; // the language-independent cells of every row shown
    bool operator==(const TShown &) const = default;
};

const int IndependentColumns[] = {TFindingModel::Number, TFindingModel::Line, TFindingModel::Column,
    TFindingModel::FeatureType, TFindingModel::GmlId, TFindingModel::LocalId,
    TFindingModel::Element};

// The list under every grouping and every sort by a language-independent column, both ways.
std::vector<TShown> EveryView(const std::shared_ptr<TReportFindings> &findings)
{
    TFindingModel model;
    model.SetFindings(findings);
    std::vector<TShown> views;
    for (const auto grouping : {TFindingModel::TGrouping::Flat, TFindingModel::TGrouping::Kind,
             TFindingModel::TGrouping::FeatureType, TFindingModel::TGrouping::Object}) {
        model.SetGrouping(grouping);
        for (const int column : IndependentColumns) {
            for (const auto order : {Qt::AscendingOrder, Qt::DescendingOrder}) {
                model.sort(column, order);
                TShown shown;
                shown.order = model.ShownInOrder();
                if (grouping != TFindingModel::TGrouping::Flat) {
                    for (int row = 0; row < model.rowCount(); ++row)
                        shown.groupSizes.push_back(model.rowCount(model.index(row, 0)));
                }
                for (const int finding : shown.order) {
                    for (const int cell : IndependentColumns)
                        shown.cells.push_back(model.CellText(finding, cell));
                }
                views.push_back(std::move(shown));
            }
        }
    }
    return views;
}

// The findings as the window keeps them. The whole list exported as JSON is what the terminal
// writes of the run's own findings: nothing of them was lost in keeping them.
std::shared_ptr<TReportFindings> Findings(const ValidationResult &result)
{
    auto findings = std::make_shared<TReportFindings>();
    findings->document = "/d/doc.gml";
    findings->issues = TKeptFindings(result.issues);
    findings->lines.resize(result.issues.size());

    TFindingModel model;
    model.SetFindings(findings);
    CheckedFile file;
    file.path = "/d/doc.gml";
    file.result = &result;
    file.documentSystemId = findings->document;
    file.seconds = 1.5;
    std::ostringstream terminal;
    JsonWriter writer(Schemas, terminal);
    writer.File(file);
    writer.End(0, 1, 0, 1.5);
    EXPECT_EQ(ErrorListJson(model, file.path, Schemas, 1.5).toStdString(), terminal.str());
    return findings;
}

// The kinds' rows of an unfiltered list: the summary's groups, in its order, with its counts.
void ExpectTheSummarysKinds(const std::shared_ptr<TReportFindings> &findings)
{
    std::vector<ValidationIssue> issues;
    for (std::size_t i = 0; i < findings->Count(); ++i)
        issues.push_back(findings->issues.Issue(i));
    const std::vector<FindingGroup> summary = GroupFindings(issues);
    TFindingModel model;
    model.SetFindings(findings);
    model.SetGrouping(TFindingModel::TGrouping::Kind);
    ASSERT_EQ(static_cast<std::size_t>(model.rowCount()), summary.size());
    for (int row = 0; row < model.rowCount(); ++row) {
        const QModelIndex group = model.index(row, 0);
        const FindingGroup &kind = summary[static_cast<std::size_t>(row)];
        EXPECT_EQ(static_cast<std::size_t>(model.rowCount(group)), kind.count) << kind.reason;
        EXPECT_TRUE(model.data(group, Qt::DisplayRole)
                        .toString()
                        .contains(QString::fromStdString(kind.reason)))
            << kind.reason;
        for (std::size_t i = 0; i < kind.firstLines.size(); ++i) {
            const int finding = model.FindingAt(model.index(static_cast<int>(i), 0, group));
            EXPECT_EQ(findings->issues[static_cast<std::size_t>(finding)].line, kind.firstLines[i]);
        }
    }
}

// Documents with faults of several kinds put into random members, validated under each
// language and shown in a list of each.
TEST(FindingModelLanguages, PolishAndEnglishListsShowTheSameRows)
{
    const Sample sample;
    TempDir dir;
    for (unsigned seed = 11; seed <= 14; ++seed) {
        SCOPED_TRACE("seed " + std::to_string(seed));
        const std::string path = dir.Write("doc.gml", CollectionWithRandomFaults(sample, 10, seed));
        ValidationOptions options;
        options.schemasPath = Schemas;
        options.documentSystemId = Schemas + "MapaZas2021/doc.gml";
        const auto polish = Findings(ValidateFile(path, options));
        ASSERT_GT(polish->Count(), 4u);
        const std::vector<TShown> polishViews = EveryView(polish);
        ExpectTheSummarysKinds(polish);

        std::shared_ptr<TReportFindings> english;
        std::vector<TShown> englishViews;
        QString englishKind;
        {
            const EnglishScope scope;
            english = Findings(ValidateFile(path, options));
            englishViews = EveryView(english);
            ExpectTheSummarysKinds(english);
            TFindingModel model;
            model.SetFindings(english);
            model.SetGrouping(TFindingModel::TGrouping::Kind);
            englishKind = model.data(model.index(0, 0), Qt::DisplayRole).toString();
        }
        // The English road was taken: its reasons and its kinds' titles are its own.
        ASSERT_EQ(english->Count(), polish->Count());
        EXPECT_NE(english->issues[0].reason, polish->issues[0].reason);
        TFindingModel polishModel;
        polishModel.SetFindings(polish);
        polishModel.SetGrouping(TFindingModel::TGrouping::Kind);
        EXPECT_NE(
            englishKind, polishModel.data(polishModel.index(0, 0), Qt::DisplayRole).toString());

        ASSERT_EQ(englishViews.size(), polishViews.size());
        for (std::size_t view = 0; view < polishViews.size(); ++view) {
            EXPECT_EQ(englishViews[view].order, polishViews[view].order) << "view " << view;
            EXPECT_EQ(englishViews[view].groupSizes, polishViews[view].groupSizes)
                << "view " << view;
            EXPECT_EQ(englishViews[view].cells, polishViews[view].cells) << "view " << view;
        }
    }
}

} // namespace

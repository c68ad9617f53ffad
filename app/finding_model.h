// The findings of the report as a table for the error list: filtered, sorted and grouped
// without copying them; the texts of a cell are made when the view asks for them.
#pragma once

#include "report_findings.h"
#include "validation_run.h"

#include <QAbstractItemModel>
#include <QString>

#include <cstdint>
#include <memory>
#include <optional>
#include <vector>

class TFindingModel : public QAbstractItemModel
{
    Q_OBJECT

public:
    enum TColumn {
        Number,
        Line,
        Column,
        FeatureType,
        GmlId,
        LocalId,
        Element,
        Reason,
        ColumnCount
    };
    // Flat: every finding at the top. The others put the findings under groups of the same
    // kind, feature type or object, largest first. A kind is what the terminal's summary
    // counts as one: the kind of finding with its reason, the values that vary left out (so
    // the same element); of groups of equal size, the kinds stand in the summary's order.
    enum class TGrouping { Flat, Kind, FeatureType, Object };

    explicit TFindingModel(QObject *parent = nullptr);

    void SetFindings(std::shared_ptr<const TReportFindings> findings);
    const TReportFindings *Findings() const { return FFindings.get(); }
    void SetGrouping(TGrouping grouping);
    TGrouping Grouping() const { return FGrouping; }
    // Shows only the findings one of whose cells holds the text, in any letter case.
    void SetFilter(const QString &text);
    const QString &Filter() const { return FFilter; }

    // Number of findings shown and in all.
    std::size_t ShownCount() const { return FShown.size(); }
    std::size_t TotalCount() const { return FFindings ? FFindings->Count() : 0; }

    // The finding (0-based index into the findings) of a row, -1 for a group's row.
    int FindingAt(const QModelIndex &index) const;
    // The row of a finding, in the first column; invalid when it is not shown.
    QModelIndex IndexOf(int finding) const;
    // The finding delta places after (or before) the given one in the order shown, group
    // after group; -1 past either end or when neither is shown. From a finding not shown,
    // the first shown (or, going back, the last).
    int Neighbour(int finding, int delta) const;
    // The findings shown, in the order shown.
    std::vector<int> ShownInOrder() const;

    // "1 203 z 20 000": the findings shown and in all, digits grouped.
    QString CountText() const;
    // A cell's text as shown and as exported.
    QString CellText(int finding, int column) const;
    static QString ColumnTitle(int column);

    QModelIndex index(int row, int column, const QModelIndex &parent = {}) const override;
    QModelIndex parent(const QModelIndex &child) const override;
    int rowCount(const QModelIndex &parent = {}) const override;
    int columnCount(const QModelIndex &parent = {}) const override;
    QVariant data(const QModelIndex &index, int role) const override;
    QVariant headerData(int section, Qt::Orientation orientation, int role) const override;
    void sort(int column, Qt::SortOrder order) override;

private:
    struct TGroup
    {
        QString title;
        std::vector<std::uint32_t> members; // in the order shown
    };
    void Rebuild();
    void SortShown();
    void GroupShown();
    bool Matches(std::size_t finding) const;
    bool Grouped() const { return FGrouping != TGrouping::Flat; }
    // The kinds of the findings, as the summary groups them; made when first asked for.
    const FindingGrouping &Kinds();

    std::shared_ptr<const TReportFindings> FFindings;
    TGrouping FGrouping = TGrouping::Flat;
    QString FFilter;
    int FSortColumn = Number;
    Qt::SortOrder FSortOrder = Qt::AscendingOrder;
    std::vector<std::uint32_t> FShown; // flat: the rows; grouped: the findings shown, sorted
    std::vector<TGroup> FGroups;
    std::vector<std::int32_t> FRowOf; // per finding: its row at the top or in its group; -1
    std::vector<std::int32_t> FGroupOf; // per finding: its group, -1 when not grouped
    std::optional<FindingGrouping> FKinds; // of FFindings, in the interface language
};

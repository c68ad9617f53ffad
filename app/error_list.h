// The error list beside the report: the findings in a table that can be grouped, filtered and
// sorted, with a count of what is shown. It tells which finding the user selects or opens;
// its grouping and column widths are kept in the settings file.
#pragma once

#include "finding_model.h"

#include <QTimer>
#include <QWidget>

#include <memory>
#include <vector>

class QComboBox;
class QLabel;
class QLineEdit;
class QTreeView;
class TCurrentFinding;

class TErrorList : public QWidget
{
    Q_OBJECT

public:
    explicit TErrorList(QWidget *parent);

    // The findings of the report on screen; empty to clear the list.
    void SetFindings(std::shared_ptr<const TReportFindings> findings);
    const TFindingModel &Model() const { return FModel; }
    QTreeView *View() const { return FView; }

    // The finding of the selected row, -1 when none.
    int CurrentFinding() const;
    // Selects the finding's row, showing its group, and clears the filter when it hides it.
    // Tells nothing of it when quiet.
    void SelectFinding(int finding, bool quiet = false);
    // Selects the rows of several findings, the first of them current, telling nothing of it.
    void SelectFindings(const std::vector<int> &findings);
    // Selects no row, telling nothing of it.
    void ClearSelection();
    // Moves the selection delta rows on in the order shown; false at either end.
    bool Step(int delta);
    // Applies the filter typed so far at once, without waiting for the typing to pause.
    void ApplyFilter();
    // Selects the current finding's rows as it moves, moves it to the row the user selects,
    // and gives it the order of the rows shown to step through.
    void Follow(TCurrentFinding &current);

signals:
    // The user selected a finding's row (by click, keys or Step).
    void FindingSelected(int finding);
    // The user opened a finding (double click, Enter).
    void FindingActivated(int finding);

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    void ApplyTexts();
    void GroupingChanged(int choice);
    void CurrentRowChanged();
    // Selects a row and shows it, telling nothing of it when quiet.
    void SetCurrentRow(const QModelIndex &index, bool quiet);
    void UpdateCount();
    void SaveColumnWidths();
    void RestoreSettings();

    TFindingModel FModel;
    QComboBox *FGrouping;
    QLineEdit *FFilter;
    QLabel *FCount;
    QTreeView *FView;
    QTimer FFilterDelay;
    QTimer FWidthsDelay;
    bool FQuiet = false;
    int FLastFinding = -1; // selected last, kept through a new sort, filter or grouping
};

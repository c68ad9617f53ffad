// The report view (Memo1): the report as the window shows it. It follows the current finding
// to its block, and a double click or Enter on a finding's block opens that finding's source.
#pragma once

#include "vcl_controls.h"

class TCurrentFinding;
struct TReportLines;

class TReportView : public TMemo
{
    Q_OBJECT

public:
    explicit TReportView(QWidget *parent);

    void Follow(TCurrentFinding &current);
    // Opens the source of the finding whose block holds the line (0-based); false when none
    // does.
    bool OpenFindingAt(int line);
    // Selects length characters of the report's text (text is Text(), with CR LF) from a
    // 0-based position.
    void SelectInText(const QString &text, qsizetype start, qsizetype length);

protected:
    void mouseDoubleClickEvent(QMouseEvent *event) override;
    void keyPressEvent(QKeyEvent *event) override;

private:
    // Scrolls a finding's block to the top of the view and selects it.
    void ShowBlock(const TReportLines &lines);

    TCurrentFinding *FCurrent = nullptr;
};

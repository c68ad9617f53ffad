// The report view, following the current finding.
#include "report_view.h"

#include "current_finding.h"
#include "report_layout.h"

#include <QKeyEvent>
#include <QMouseEvent>
#include <QScrollBar>
#include <QTextBlock>
#include <QTextDocument>

// Keeps the text view and the shared current finding in step both ways. A move made elsewhere
// arrives through the Moved signal and ends in ShowBlock; a double click or Enter turns a text
// block number into a finding and opens it. The view names itself when it opens a finding and
// ignores moves that carry its own name, so it does not scroll away under the user's hand. Until
// Follow has run, both inputs fall through to TMemo.
TReportView::TReportView(QWidget *parent)
    : TMemo("Memo1", parent)
{
}

void TReportView::Follow(TCurrentFinding &current)
{
    FCurrent = &current;
    connect(&current, &TCurrentFinding::Moved, this,
        [this](int finding, const std::vector<int> &, const QObject *by) {
            if (by != this && finding >= 0)
                ShowBlock(FCurrent->Findings()->lines[static_cast<std::size_t>(finding)]);
        });
}

void TReportView::ShowBlock(const TReportLines &lines)
{
    const QTextBlock first = document()->findBlockByNumber(lines.first);
    const QTextBlock last = document()->findBlockByNumber(lines.last);
    if (!first.isValid() || !last.isValid())
        return;
    // From the end of the text back up, the block comes to stand at the top of the view.
    verticalScrollBar()->setValue(verticalScrollBar()->maximum());
    QTextCursor cursor(document());
    cursor.setPosition(last.position() + last.length() - 1);
    // Selecting from the end back to the start leaves the cursor on the block's first line, the
    // one ensureCursorVisible then scrolls to.
    cursor.setPosition(first.position(), QTextCursor::KeepAnchor);
    setTextCursor(cursor);
    ensureCursorVisible();
}

bool TReportView::OpenFindingAt(int line)
{
    if (!FCurrent || !FCurrent->Findings())
        return false;
    const int finding = FindingAtReportLine(*FCurrent->Findings(), line);
    if (finding < 0)
        return false;
    FCurrent->Open(finding, this);
    return true;
}

void TReportView::SelectInText(const QString &text, qsizetype start, qsizetype length)
{
    QTextCursor cursor = textCursor();
    cursor.setPosition(static_cast<int>(ReportViewPosition(text, start)));
    // Both ends are converted separately, as the selection may span line ends, which are two
    // characters in text but one in the document.
    cursor.setPosition(
        static_cast<int>(ReportViewPosition(text, start + length)), QTextCursor::KeepAnchor);
    setTextCursor(cursor);
    ensureCursorVisible();
}

void TReportView::mouseDoubleClickEvent(QMouseEvent *event)
{
    if (!OpenFindingAt(cursorForPosition(event->position().toPoint()).blockNumber()))
        TMemo::mouseDoubleClickEvent(event);
}

void TReportView::keyPressEvent(QKeyEvent *event)
{
    const int key = event->key();
    if ((key == Qt::Key_Return || key == Qt::Key_Enter)
        && OpenFindingAt(textCursor().blockNumber()))
        return;
    TMemo::keyPressEvent(event);
}

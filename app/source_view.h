// Read-only view of a source file of any size: paints only the lines on screen, read through
// the file's line index, with line numbers in a margin and the error line and its value
// marked; text can be selected with the mouse or the keyboard and copied.
#pragma once

#include <QAbstractScrollArea>
#include <QString>

#include <cstdint>
#include <memory>
#include <set>

class QMenu;
class TSourceFile;

// A place in the file: a line (1-based) and a character of it (0-based, in code points).
struct TTextPos
{
    std::int64_t line = 0;
    std::int64_t ch = 0;
    auto operator<=>(const TTextPos &) const = default;
};

class TSourceView : public QAbstractScrollArea
{
    Q_OBJECT

public:
    explicit TSourceView(QWidget *parent);

    // The file shown, none for an empty view; the view follows its index as it grows.
    void SetFile(std::shared_ptr<const TSourceFile> file);
    // Lines that hold an error, marked in the margin. The largest of them also sets the
    // width of the line numbers' margin, with the file's own count once it is known.
    void SetErrorLines(std::set<std::int64_t> lines);
    // Highlights a line (1-based) and, when column > 0, the value the parser's column points
    // at (the attribute's value when attribute is named), and scrolls to it with a third of
    // the view above it. Until the user scrolls, a change of the view's size keeps it there.
    void ShowLine(std::int64_t line, std::int64_t column, const QString &attribute = {});
    // Scrolls a place into view, when it is not in view, without changing the line shown.
    void Reveal(TTextPos pos);
    // Takes in lines indexed since the last call.
    void Refresh();

    // The selection, from anchor to cursor; empty when they are equal.
    void Select(TTextPos anchor, TTextPos cursor);
    bool HasSelection() const { return FAnchor != FCursor; }
    TTextPos SelectionStart() const { return std::min(FAnchor, FCursor); }
    TTextPos SelectionEnd() const { return std::max(FAnchor, FCursor); }
    // The selected text, lines joined by LF; at most a few megabytes of it.
    QString SelectedText() const;
    // Puts the selected text on the clipboard.
    void Copy() const;
    // The menu of the view's context menu, with commands added by the window.
    QMenu *ContextMenu() const { return FMenu; }

    std::int64_t TopLine() const;
    std::int64_t CurrentLine() const { return FLine; }
    // Rows of text that fit the view.
    int VisibleRows() const;
    int MarginWidth() const;
    // The text of a line as the view reads it (whole for any line of up to several MB).
    QString LineText(std::int64_t line) const;

protected:
    void paintEvent(QPaintEvent *event) override;
    void resizeEvent(QResizeEvent *event) override;
    void keyPressEvent(QKeyEvent *event) override;
    void scrollContentsBy(int dx, int dy) override;
    void mousePressEvent(QMouseEvent *event) override;
    void mouseMoveEvent(QMouseEvent *event) override;
    void mouseDoubleClickEvent(QMouseEvent *event) override;
    void contextMenuEvent(QContextMenuEvent *event) override;

private:
    // Scrolls sideways so that the shown column lies in view, when it does not.
    void RevealColumn(qint64 wanted);
    int CharWidth() const;
    void UpdateRanges();
    void ScrollToLine();
    // The place under a point of the viewport.
    TTextPos PosAt(const QPoint &point) const;

    std::shared_ptr<const TSourceFile> FFile;
    std::set<std::int64_t> FErrorLines;
    std::int64_t FLine = 0;
    std::int64_t FColumn = 0;
    QString FAttribute;
    std::int64_t FLines = 0;
    int FMarginDigits = 4;
    int FWidestShown = 0;
    bool FFollowLine = false; // the line shown stays in place until the user scrolls
    TTextPos FAnchor;
    TTextPos FCursor;
    QMenu *FMenu;
};

// Read-only view of a source file of any size.
#include "source_view.h"

#include "lang.h"
#include "source_file.h"
#include "value_place.h"

#include <QAction>
#include <QClipboard>
#include <QContextMenuEvent>
#include <QGuiApplication>
#include <QKeyEvent>
#include <QMenu>
#include <QPainter>
#include <QScrollBar>

#include <algorithm>
#include <climits>

namespace {

// Tab stops lie every four columns. ExpandTabs and CharAtColumn both count with this value and
// have to agree, or a click would land on another character than the one painted there.
constexpr int TabWidth = 4;
// Longer lines are read only where they are on screen, their tabs shown as single blanks.
constexpr std::uint64_t ShortLineBytes = 16384;
// A line read whole for a selection, a copy or a search; longer ones are cut there.
constexpr std::int64_t LongestLineRead = 4 << 20;
// What a copy takes at most.
constexpr qsizetype LongestCopy = 16 << 20;

// The shown column of each character of text (tabs expanded), the character at index
// charIndex (0-based, in code points) given in *columnOfChar; past the end, one column on for
// each character beyond it.
QString ExpandTabs(const QString &text, qint64 charIndex, qint64 *columnOfChar)
{
    QString out;
    out.reserve(text.size());
    qint64 index = 0;
    for (const QChar c : text) {
        // Tested before the character is appended, so the column is where it starts: in "a", tab,
        // "b" the character at index 2 gets column 4, as the tab fills columns 1 to 3.
        if (index == charIndex && columnOfChar)
            *columnOfChar = out.size();
        if (c == QLatin1Char('\t'))
            out += QString(TabWidth - out.size() % TabWidth, QLatin1Char(' '));
        else
            out += c;
        // A surrogate pair is two QChars but one code point, so the index moves on only at its
        // second half.
        if (!c.isHighSurrogate())
            ++index;
    }
    // For an index at or past the end: "ab" with charIndex 5 ends with index 2 and two columns,
    // which gives column 5. A charIndex of -1 matches nothing, so a null columnOfChar is fine with
    // it.
    if (index <= charIndex && columnOfChar)
        *columnOfChar = out.size() + (charIndex - index);
    return out;
}

// Expands the whole text and keeps only the column, so the cost grows with the line's length, not
// with charIndex.
qint64 ShownColumn(const QString &text, qint64 charIndex)
{
    qint64 column = 0;
    ExpandTabs(text, charIndex, &column);
    return column;
}

// The character (code point) under a shown column.
qint64 CharAtColumn(const QString &text, qint64 column)
{
    qint64 shown = 0, index = 0;
    for (const QChar c : text) {
        // A tab's width depends on where it starts: at column 1 it takes three columns, at column
        // 4 all four.
        const qint64 width = c == QLatin1Char('\t') ? TabWidth - shown % TabWidth : 1;
        // The first half of a wide tab counts as the tab, the second half as what follows it. For
        // a tab over columns 1 to 3, columns 1 and 2 give the tab and column 3 the next character.
        if (column < shown + (width + 1) / 2)
            return index;
        shown += width;
        if (!c.isHighSurrogate())
            ++index;
    }
    // Past the end the result runs on by one for each column, so a caller that needs a real
    // character has to limit it, as PosAt does.
    return index + std::max<qint64>(0, column - shown);
}

// Counts the QChars that are not high surrogates, so a pair counts once, by its low half.
qint64 CodePoints(const QString &text)
{
    return std::count_if(text.begin(), text.end(), [](QChar c) { return !c.isHighSurrogate(); });
}

// The characters from, from + 1, ... to - 1 (code points) of text.
QString PointsBetween(const QString &text, qint64 from, qint64 to)
{
    // Both ends start at the end of the text, so a from past the last character gives an empty
    // result and a to past it takes the rest.
    qsizetype begin = text.size(), end = text.size();
    qint64 index = 0;
    // Runs one step past the last QChar, so that an end equal to the text's length is found as
    // well.
    for (qsizetype i = 0; i <= text.size(); ++i) {
        // The low half of a pair is no place to cut; skipping it keeps both ends in front of a
        // whole character.
        if (i < text.size() && text[i].isLowSurrogate())
            continue;
        if (index == from)
            begin = i;
        if (index == to) {
            end = i;
            break;
        }
        ++index;
    }
    return begin < end ? text.mid(begin, end - begin) : QString();
}

int Digits(std::int64_t n)
{
    return static_cast<int>(QString::number(n).size());
}

} // namespace

TSourceView::TSourceView(QWidget *parent)
    : QAbstractScrollArea(parent)
    , FMenu(new QMenu(this))
{
    setObjectName("SourceView");
    QFont mono(QStringLiteral("Courier New"));
    // The style hint lets Qt choose another monospaced font where the named one is not installed;
    // the column arithmetic counts on equal widths.
    mono.setStyleHint(QFont::Monospace);
    mono.setFixedPitch(true);
    mono.setPixelSize(14);
    setFont(mono);
    setFocusPolicy(Qt::StrongFocus);
    // A vertical bar that is always there keeps the viewport's width, and with it the count of
    // columns, from changing as lines are indexed.
    setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
    setHorizontalScrollBarPolicy(Qt::ScrollBarAsNeeded);
    viewport()->setBackgroundRole(QPalette::Base);
    viewport()->setAutoFillBackground(true);
    viewport()->setCursor(Qt::IBeamCursor);
    QAction *copy
        = FMenu->addAction(TranslateMsgQ("msgSourceCopy", "Kopiuj"), this, &TSourceView::Copy);
    copy->setObjectName("SourceCopyAction");
    copy->setShortcut(QKeySequence::Copy);
    // The state is set at each opening of the menu, since the selection may have changed since the
    // last one.
    connect(FMenu, &QMenu::aboutToShow, this, [this, copy] { copy->setEnabled(HasSelection()); });
    // Whatever the user does to the scroll bars lets the shown line go.
    connect(
        verticalScrollBar(), &QScrollBar::actionTriggered, this, [this] { FFollowLine = false; });
}

void TSourceView::SetFile(std::shared_ptr<const TSourceFile> file)
{
    FFile = std::move(file);
    FLine = 0;
    FColumn = 0;
    // With the count at zero, Refresh sees a change even when the new file has as many lines as
    // the old one, and sets the scroll ranges anew.
    FLines = 0;
    // Back to the smallest margin. The error lines stay, but their share in the margin's width is
    // lost, so SetErrorLines belongs after this call, as in TSourceWindow::Open.
    FMarginDigits = 4;
    FWidestShown = 0;
    FFollowLine = false;
    FAnchor = FCursor = {};
    verticalScrollBar()->setValue(0);
    horizontalScrollBar()->setValue(0);
    Refresh();
    viewport()->update();
}

void TSourceView::SetErrorLines(std::set<std::int64_t> lines)
{
    FErrorLines = std::move(lines);
    // The set is sorted, so its last element is the largest line. The margin only widens here and
    // in Refresh; SetFile alone narrows it.
    if (!FErrorLines.empty())
        FMarginDigits = std::max(FMarginDigits, Digits(*FErrorLines.rbegin()));
    UpdateRanges();
    viewport()->update();
}

int TSourceView::CharWidth() const
{
    // At least one pixel, because the result is used as a divisor.
    return std::max(1, fontMetrics().horizontalAdvance(QLatin1Char('M')));
}

int TSourceView::MarginWidth() const
{
    // Two characters wider than the digits: one blank separates the number from the text, the
    // other leaves room at the left for the error mark. Four digits at 8 pixels make 48.
    return (FMarginDigits + 2) * CharWidth();
}

int TSourceView::VisibleRows() const
{
    // Counts whole rows only; paintEvent draws one more for the row cut off at the bottom. At
    // least 1, even in a view lower than a line.
    return std::max(1, viewport()->height() / fontMetrics().lineSpacing());
}

std::int64_t TSourceView::TopLine() const
{
    return static_cast<std::int64_t>(verticalScrollBar()->value()) + 1;
}

void TSourceView::Refresh()
{
    const std::int64_t lines = FFile ? FFile->LastKnownLine() : 0;
    if (FFile) {
        // The margin is as wide as the file's largest line number, estimated from the part
        // indexed so far, so that it does not widen while the index grows.
        const TLineIndex &index = FFile->Index();
        std::int64_t largest = lines;
        // Before any bytes are indexed there is nothing to estimate from, and the division below
        // would be by zero.
        if (!index.Complete() && index.BytesFed() > 0 && index.CompleteLines() > 0) {
            // Scales the lines counted so far to the whole file: 1,000 lines in the first 2 MB of
            // a 100 MB file suggest 50,000, so five digits. The product is taken in double, as it
            // could overflow an integer.
            largest = std::max<std::int64_t>(largest,
                static_cast<std::int64_t>(static_cast<double>(index.CompleteLines())
                    * static_cast<double>(FFile->Size()) / static_cast<double>(index.BytesFed())));
        }
        FMarginDigits = std::max(FMarginDigits, Digits(largest));
    }
    // Polled often, so the ranges and the repaint are left alone until the count of lines changes.
    if (lines != FLines) {
        FLines = lines;
        UpdateRanges();
        // The range may have been too short for the wanted line when it was last scrolled to; now
        // that it has grown, try again.
        if (FFollowLine)
            ScrollToLine();
        viewport()->update();
    }
}

void TSourceView::UpdateRanges()
{
    const std::int64_t top = std::max<std::int64_t>(0, FLines - VisibleRows() + 1);
    verticalScrollBar()->setRange(0, static_cast<int>(std::min<std::int64_t>(top, INT_MAX)));
    verticalScrollBar()->setPageStep(VisibleRows());
    const int columns = std::max(1, (viewport()->width() - MarginWidth()) / CharWidth());
    // Two blank columns stay free after the widest text: 120 columns in a view of 80 give a
    // maximum of 42. The width is that of the lines painted so far, so the range grows as longer
    // ones come into view.
    horizontalScrollBar()->setRange(0, std::max(0, FWidestShown - columns + 2));
    horizontalScrollBar()->setPageStep(columns);
}

void TSourceView::ScrollToLine()
{
    const std::int64_t top = std::max<std::int64_t>(1, FLine - VisibleRows() / 3);
    verticalScrollBar()->setValue(static_cast<int>(std::min<std::int64_t>(top - 1, INT_MAX)));
}

void TSourceView::ShowLine(std::int64_t line, std::int64_t column, const QString &attribute)
{
    FLine = line;
    FColumn = column;
    FAttribute = attribute;
    FFollowLine = true;
    // Takes in the newly indexed lines before scrolling, since the scroll bar would otherwise stop
    // at the old end of the file.
    Refresh();
    UpdateRanges();
    ScrollToLine();
    const QString text = column > 0 ? LineText(line) : QString();
    // ValuePlace gives a column counted from 1, ShownColumn takes an index from 0. Without a
    // column the view goes back to the left edge.
    RevealColumn(
        column > 0 ? ShownColumn(text, ValuePlace(text, column, attribute).column - 1) : 0);
}

void TSourceView::Reveal(TTextPos pos)
{
    // Otherwise the next resize or growth of the index would pull the view back to the line of
    // ShowLine.
    FFollowLine = false;
    if (pos.line < TopLine() || pos.line >= TopLine() + VisibleRows()) {
        const std::int64_t top = std::max<std::int64_t>(1, pos.line - VisibleRows() / 3);
        verticalScrollBar()->setValue(static_cast<int>(std::min<std::int64_t>(top - 1, INT_MAX)));
    }
    RevealColumn(ShownColumn(LineText(pos.line), pos.ch));
}

void TSourceView::RevealColumn(qint64 wanted)
{
    // Bring the shown column into view, a little in from the left edge.
    const int columns = std::max(1, (viewport()->width() - MarginWidth()) / CharWidth());
    if (wanted < horizontalScrollBar()->value()
        || wanted >= horizontalScrollBar()->value() + columns) {
        // The scroll range follows the widest line painted, which may not include this one yet, so
        // it is widened first. For column 500 in a view of 80 the width becomes 580 and the range
        // ends at 502, enough for the value 480 set below.
        FWidestShown = std::max<int>(
            FWidestShown, static_cast<int>(std::min<qint64>(wanted + columns, INT_MAX / 2)));
        UpdateRanges();
        horizontalScrollBar()->setValue(
            static_cast<int>(std::max<qint64>(0, wanted - columns / 4)));
    }
    viewport()->update();
}

QString TSourceView::LineText(std::int64_t line) const
{
    if (!FFile || line < 1)
        return {};
    // The index may not have reached the line; what comes back is checked for the wanted line, and
    // an unknown line reads as an empty one.
    const std::vector<TLineSpan> spans = FFile->Spans(line, 1);
    if (spans.empty() || spans.front().line != line)
        return {};
    return QString::fromStdString(FFile->Text(spans.front(), 0, LongestLineRead));
}

void TSourceView::Select(TTextPos anchor, TTextPos cursor)
{
    FAnchor = anchor;
    FCursor = cursor;
    viewport()->update();
}

QString TSourceView::SelectedText() const
{
    if (!HasSelection() || !FFile)
        return {};
    const TTextPos start = SelectionStart(), end = SelectionEnd();
    QString text;
    // The limit is tested between lines, so the last line taken may overshoot it; the cut after
    // the loop removes the surplus.
    for (std::int64_t line = start.line; line <= end.line && text.size() < LongestCopy; ++line) {
        const QString whole = LineText(line);
        const qint64 from = line == start.line ? start.ch : 0;
        const qint64 to = line == end.line ? end.ch : CodePoints(whole);
        text += PointsBetween(whole, from, to);
        if (line < end.line)
            text += QLatin1Char('\n');
    }
    return text.left(LongestCopy);
}

void TSourceView::Copy() const
{
    // Without a selection the clipboard keeps what it holds.
    if (HasSelection())
        QGuiApplication::clipboard()->setText(SelectedText());
}

TTextPos TSourceView::PosAt(const QPoint &point) const
{
    const int lineHeight = fontMetrics().lineSpacing();
    std::int64_t line = TopLine() + std::max(0, point.y()) / lineHeight;
    // The inner maximum keeps the upper bound from falling below 1 in an empty view, which
    // std::clamp does not allow.
    line = std::clamp<std::int64_t>(line, 1, std::max<std::int64_t>(FLines, 1));
    if (point.x() < MarginWidth())
        return {line, 0};
    // Half a character is added so that the nearest gap between characters wins: with 8-pixel
    // characters, a click 5 pixels into the text gives column 1, one 3 pixels in gives column 0.
    const qint64 column = horizontalScrollBar()->value()
        + (point.x() - MarginWidth() + CharWidth() / 2) / CharWidth();
    const std::vector<TLineSpan> spans = FFile ? FFile->Spans(line, 1) : std::vector<TLineSpan> {};
    if (spans.empty() || spans.front().line != line)
        return {line, 0};
    const TLineSpan &span = spans.front();
    // In a long line tabs are painted as single blanks, so the column is the character's index and
    // the text need not be read.
    if (span.end - span.begin > ShortLineBytes)
        return {line, std::min<qint64>(column, FFile->Length(span))};
    const QString text = LineText(line);
    return {line, std::min(CharAtColumn(text, column), CodePoints(text))};
}

void TSourceView::mousePressEvent(QMouseEvent *event)
{
    if (event->button() != Qt::LeftButton) {
        QAbstractScrollArea::mousePressEvent(event);
        return;
    }
    const TTextPos at = PosAt(event->position().toPoint());
    // With Shift the old anchor stays and only the cursor moves, which extends the selection.
    Select(event->modifiers() & Qt::ShiftModifier ? FAnchor : at, at);
}

void TSourceView::mouseMoveEvent(QMouseEvent *event)
{
    if (!(event->buttons() & Qt::LeftButton))
        return;
    const QPoint point = event->position().toPoint();
    // Dragging past an edge scrolls on.
    if (point.y() < 0)
        verticalScrollBar()->triggerAction(QAbstractSlider::SliderSingleStepSub);
    else if (point.y() > viewport()->height())
        verticalScrollBar()->triggerAction(QAbstractSlider::SliderSingleStepAdd);
    // Taken after the scroll step, so that the point is matched with the lines now on screen.
    Select(FAnchor, PosAt(point));
}

void TSourceView::mouseDoubleClickEvent(QMouseEvent *event)
{
    // A double click selects the line.
    const TTextPos at = PosAt(event->position().toPoint());
    // The line break is not part of it, so a copy gives the text without a final LF.
    Select({at.line, 0}, {at.line, CodePoints(LineText(at.line))});
}

void TSourceView::contextMenuEvent(QContextMenuEvent *event)
{
    FMenu->exec(event->globalPos());
}

void TSourceView::paintEvent(QPaintEvent *)
{
    QPainter p(viewport());
    const QFontMetrics metrics = fontMetrics();
    const int lineHeight = metrics.lineSpacing();
    const int charWidth = CharWidth();
    const int margin = MarginWidth();
    const int rows = VisibleRows() + 1;
    const qint64 firstColumn = horizontalScrollBar()->value();
    // Two more than fit, for a character cut off at the right edge and for the rounding of widths.
    const int columns = (viewport()->width() - margin) / charWidth + 2;
    const QPalette &pal = palette();
    p.fillRect(0, 0, margin, viewport()->height(), pal.color(QPalette::AlternateBase));
    if (!FFile)
        return;

    int widest = FWidestShown;
    const TTextPos selStart = SelectionStart(), selEnd = SelectionEnd();
    // Lines not yet read (between the indexed ones and those around a known start) stay blank.
    const std::int64_t top = TopLine();
    for (const TLineSpan &span : FFile->Spans(top, rows)) {
        // Placed by line number, not by position in the list, so that a gap in the known lines
        // leaves its rows empty.
        const int y = static_cast<int>(span.line - top) * lineHeight;
        const bool current = span.line == FLine;
        if (current) {
            p.fillRect(
                margin, y, viewport()->width() - margin, lineHeight, QColor(0xff, 0xf0, 0xa8));
        }
        if (FErrorLines.count(span.line)) {
            p.fillRect(0, y, 4, lineHeight, QColor(0xc0, 0x20, 0x20));
        }
        p.setPen(current ? pal.color(QPalette::Text) : pal.color(QPalette::PlaceholderText));
        p.drawText(QRect(0, y, margin - charWidth, lineHeight), Qt::AlignRight | Qt::AlignVCenter,
            QString::number(span.line));

        // What of the line is on screen; the shown columns of the marked value and of the
        // selection.
        QString shown;
        // -1 stands for no mark; it is below any first column, so the test before painting the
        // mark fails.
        qint64 markFrom = -1, markTo = -1, selFrom = -1, selTo = -1;
        const bool selected
            = HasSelection() && span.line >= selStart.line && span.line <= selEnd.line;
        // A short line is read whole, because the column of a character depends on all the tabs
        // before it.
        if (span.end - span.begin <= ShortLineBytes) {
            const QString whole = QString::fromStdString(
                FFile->Text(span, 0, static_cast<std::int64_t>(ShortLineBytes)));
            const QString expanded = ExpandTabs(whole, -1, nullptr);
            widest = std::max(widest, static_cast<int>(expanded.size()));
            shown = expanded.mid(firstColumn, columns);
            if (current && FColumn > 0) {
                const TValuePlace place = ValuePlace(whole, FColumn, FAttribute);
                markFrom = ShownColumn(whole, place.column - 1);
                // A value without length gets equal ends, which are painted below as a thin bar.
                markTo = place.length > 0 ? ShownColumn(whole, place.column - 1 + place.length)
                                          : markFrom;
            }
            if (selected) {
                selFrom = span.line == selStart.line ? ShownColumn(whole, selStart.ch) : 0;
                // One column past the text shows that the selection takes in the line break.
                selTo = span.line == selEnd.line ? ShownColumn(whole, selEnd.ch)
                                                 : expanded.size() + 1;
            }
        } else {
            shown = QString::fromStdString(FFile->Text(span, firstColumn, columns));
            shown.replace(QLatin1Char('\t'), QLatin1Char(' '));
            // The length in bytes stands in for the number of characters, so the line's end can be
            // scrolled to without reading it. The cap leaves room for the sums made with it.
            widest = std::max<int>(widest,
                static_cast<int>(std::min<std::uint64_t>(span.end - span.begin, INT_MAX / 2)));
            if (current && FColumn > 0) {
                // Finding the value would need the whole line, so only the character at the column
                // is marked.
                markFrom = FColumn - 1;
                markTo = markFrom + 1;
            }
            if (selected) {
                selFrom = span.line == selStart.line ? selStart.ch : 0;
                selTo = span.line == selEnd.line ? selEnd.ch : INT_MAX / 2;
            }
        }
        // Measured on the text itself: glyph advances need not be whole pixels.
        const auto xOf = [&](qint64 column) {
            // Columns outside the view move to its nearest edge, and those past the end of the
            // text count as full character widths.
            const qint64 at = std::clamp<qint64>(column - firstColumn, 0, columns);
            return margin + metrics.horizontalAdvance(shown.left(static_cast<qsizetype>(at)))
                + static_cast<int>(std::max<qint64>(0, at - shown.size())) * charWidth;
        };
        if (selected && selTo > firstColumn && selFrom < firstColumn + columns)
            p.fillRect(xOf(selFrom), y, xOf(selTo) - xOf(selFrom), lineHeight,
                pal.color(QPalette::Highlight).lighter(140));
        if (markFrom >= firstColumn && markFrom <= firstColumn + columns) {
            const int x = xOf(markFrom);
            const int w = markTo > markFrom ? std::max(2, xOf(markTo) - x) : 2;
            p.fillRect(x, y, w, lineHeight, QColor(0xe0, 0x40, 0x40, 0x90));
            p.setPen(QPen(QColor(0xc0, 0x10, 0x10), 2));
            p.drawLine(x, y + lineHeight - 1, x + w, y + lineHeight - 1);
        }
        // The text goes last, on top of the highlights.
        p.setPen(pal.color(QPalette::Text));
        p.drawText(QPoint(margin, y + metrics.ascent()), shown);
    }
    // Done after painting and only on a change, so that the repaint a new range may cause does not
    // lead to another without end.
    if (widest != FWidestShown) {
        FWidestShown = widest;
        UpdateRanges();
    }
}

void TSourceView::resizeEvent(QResizeEvent *event)
{
    QAbstractScrollArea::resizeEvent(event);
    UpdateRanges();
    // The first showing of the window sizes the view after the line was chosen.
    if (FFollowLine)
        ScrollToLine();
}

void TSourceView::scrollContentsBy(int, int)
{
    // The whole viewport is repainted, not shifted, because the margin stays in place when the
    // text moves sideways.
    viewport()->update();
}

void TSourceView::keyPressEvent(QKeyEvent *event)
{
    if (event->matches(QKeySequence::Copy)) {
        Copy();
        return;
    }
    if (event->modifiers() & Qt::ControlModifier) {
        if (event->key() == Qt::Key_Home) {
            // Setting the value in code does not emit actionTriggered, so the line has to be let
            // go by hand here.
            FFollowLine = false;
            verticalScrollBar()->setValue(0);
            return;
        }
        if (event->key() == Qt::Key_End) {
            FFollowLine = false;
            verticalScrollBar()->setValue(verticalScrollBar()->maximum());
            return;
        }
    }
    if (event->key() == Qt::Key_Home) {
        horizontalScrollBar()->setValue(0);
        return;
    }
    // The arrow and page keys become scroll bar actions in the base class, and these let the shown
    // line go through the connection made in the constructor.
    QAbstractScrollArea::keyPressEvent(event);
}

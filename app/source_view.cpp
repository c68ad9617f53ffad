#include "source_view.h"

#include "source_file.h"

#include <QKeyEvent>
#include <QPainter>
#include <QScrollBar>

#include <algorithm>
#include <climits>

namespace {

constexpr int TabWidth = 4;
// Longer lines are read only where they are on screen, their tabs shown as single blanks.
constexpr std::uint64_t ShortLineBytes = 16384;

QString ExpandTabs(const QString &text, qint64 charIndex, qint64 *columnOfChar)
{
    QString out;
    out.reserve(text.size());
    qint64 index = 0;
    for (const QChar c : text) {
        if (index == charIndex && columnOfChar)
            *columnOfChar = out.size();
        if (c == QLatin1Char('\t'))
            out += QString(TabWidth - out.size() % TabWidth, QLatin1Char(' '));
        else
            out += c;
        if (!c.isHighSurrogate())
            ++index;
    }
    if (index <= charIndex && columnOfChar)
        *columnOfChar = out.size() + (charIndex - index);
    return out;
}

} // namespace

TSourceView::TSourceView(QWidget *parent)
    : QAbstractScrollArea(parent)
{
    setObjectName("SourceView");
    QFont mono(QStringLiteral("Courier New"));
    mono.setStyleHint(QFont::Monospace);
    mono.setFixedPitch(true);
    mono.setPixelSize(14);
    setFont(mono);
    setFocusPolicy(Qt::StrongFocus);
    setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
    setHorizontalScrollBarPolicy(Qt::ScrollBarAsNeeded);
    viewport()->setBackgroundRole(QPalette::Base);
    viewport()->setAutoFillBackground(true);
}

void TSourceView::SetFile(std::shared_ptr<const TSourceFile> file)
{
    FFile = std::move(file);
    FLine = 0;
    FColumn = 0;
    FLines = 0;
    FWidestShown = 0;
    verticalScrollBar()->setValue(0);
    horizontalScrollBar()->setValue(0);
    Refresh();
}

void TSourceView::SetErrorLines(std::set<std::int64_t> lines)
{
    FErrorLines = std::move(lines);
    viewport()->update();
}

int TSourceView::CharWidth() const
{
    return std::max(1, fontMetrics().horizontalAdvance(QLatin1Char('M')));
}

int TSourceView::MarginWidth() const
{
    const int digits
        = static_cast<int>(QString::number(std::max<std::int64_t>(FLines, 999)).size());
    return (digits + 2) * CharWidth();
}

int TSourceView::VisibleRows() const
{
    return std::max(1, viewport()->height() / fontMetrics().lineSpacing());
}

std::int64_t TSourceView::TopLine() const
{
    return static_cast<std::int64_t>(verticalScrollBar()->value()) + 1;
}

void TSourceView::Refresh()
{
    const std::int64_t lines = FFile ? FFile->LastKnownLine() : 0;
    if (lines != FLines) {
        FLines = lines;
        UpdateRanges();
        viewport()->update();
    }
}

void TSourceView::UpdateRanges()
{
    const std::int64_t top = std::max<std::int64_t>(0, FLines - VisibleRows() + 1);
    verticalScrollBar()->setRange(0, static_cast<int>(std::min<std::int64_t>(top, INT_MAX)));
    verticalScrollBar()->setPageStep(VisibleRows());
    const int columns = std::max(1, (viewport()->width() - MarginWidth()) / CharWidth());
    horizontalScrollBar()->setRange(0, std::max(0, FWidestShown - columns + 2));
    horizontalScrollBar()->setPageStep(columns);
}

void TSourceView::ShowLine(std::int64_t line, std::int64_t column)
{
    FLine = line;
    FColumn = column;
    Refresh();
    const std::int64_t top = std::max<std::int64_t>(1, line - VisibleRows() / 3);
    verticalScrollBar()->setValue(static_cast<int>(std::min<std::int64_t>(top - 1, INT_MAX)));
    // Bring the column into view, a little in from the left edge.
    const int columns = std::max(1, (viewport()->width() - MarginWidth()) / CharWidth());
    const qint64 wanted = column > 0 ? column - 1 : 0;
    if (wanted < horizontalScrollBar()->value()
        || wanted >= horizontalScrollBar()->value() + columns) {
        FWidestShown = std::max<int>(
            FWidestShown, static_cast<int>(std::min<qint64>(wanted + columns, INT_MAX / 2)));
        UpdateRanges();
        horizontalScrollBar()->setValue(
            static_cast<int>(std::max<qint64>(0, wanted - columns / 4)));
    }
    viewport()->update();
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
    const int columns = (viewport()->width() - margin) / charWidth + 2;
    const QPalette &pal = palette();
    p.fillRect(0, 0, margin, viewport()->height(), pal.color(QPalette::AlternateBase));
    if (!FFile)
        return;

    int widest = FWidestShown;
    // Lines not yet read (between the indexed ones and those around a known start) stay blank.
    const std::int64_t top = TopLine();
    for (const TLineSpan &span : FFile->Spans(top, rows)) {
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

        // What of the line is on screen, and where the error's character is.
        QString shown;
        qint64 markColumn = -1;
        const qint64 errorChar = current && FColumn > 0 ? FColumn - 1 : -1;
        if (span.end - span.begin <= ShortLineBytes) {
            const QString whole = QString::fromStdString(
                FFile->Text(span, 0, static_cast<std::int64_t>(ShortLineBytes)));
            qint64 column = -1;
            const QString expanded
                = ExpandTabs(whole, errorChar, errorChar >= 0 ? &column : nullptr);
            widest = std::max(widest, static_cast<int>(expanded.size()));
            shown = expanded.mid(firstColumn, columns);
            markColumn = column;
        } else {
            shown = QString::fromStdString(FFile->Text(span, firstColumn, columns));
            shown.replace(QLatin1Char('\t'), QLatin1Char(' '));
            widest = std::max<int>(widest,
                static_cast<int>(std::min<std::uint64_t>(span.end - span.begin, INT_MAX / 2)));
            markColumn = errorChar;
        }
        if (markColumn >= firstColumn && markColumn < firstColumn + columns) {
            // Measured on the text itself: glyph advances need not be whole pixels.
            const qsizetype at = static_cast<qsizetype>(markColumn - firstColumn);
            const int x = margin + metrics.horizontalAdvance(shown.left(at));
            const int w
                = at < shown.size() ? metrics.horizontalAdvance(shown.mid(at, 1)) : charWidth;
            p.fillRect(x, y, w, lineHeight, QColor(0xe0, 0x40, 0x40, 0x90));
            p.setPen(QPen(QColor(0xc0, 0x10, 0x10), 2));
            p.drawLine(x, y + lineHeight - 1, x + w, y + lineHeight - 1);
        }
        p.setPen(pal.color(QPalette::Text));
        p.drawText(QPoint(margin, y + metrics.ascent()), shown);
    }
    if (widest != FWidestShown) {
        FWidestShown = widest;
        UpdateRanges();
    }
}

void TSourceView::resizeEvent(QResizeEvent *event)
{
    QAbstractScrollArea::resizeEvent(event);
    UpdateRanges();
}

void TSourceView::scrollContentsBy(int, int)
{
    viewport()->update();
}

void TSourceView::keyPressEvent(QKeyEvent *event)
{
    if (event->modifiers() & Qt::ControlModifier) {
        if (event->key() == Qt::Key_Home) {
            verticalScrollBar()->setValue(0);
            return;
        }
        if (event->key() == Qt::Key_End) {
            verticalScrollBar()->setValue(verticalScrollBar()->maximum());
            return;
        }
    }
    if (event->key() == Qt::Key_Home) {
        horizontalScrollBar()->setValue(0);
        return;
    }
    QAbstractScrollArea::keyPressEvent(event);
}

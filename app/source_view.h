// Read-only view of a source file of any size: paints only the lines on screen, read through
// the file's line index, with line numbers in a margin and the error line and column marked.
#pragma once

#include <QAbstractScrollArea>

#include <cstdint>
#include <memory>
#include <set>

class TSourceFile;

class TSourceView : public QAbstractScrollArea
{
    Q_OBJECT

public:
    explicit TSourceView(QWidget *parent);

    // The file shown; the view follows its index as it grows.
    void SetFile(std::shared_ptr<const TSourceFile> file);
    // Lines that hold an error, marked in the margin.
    void SetErrorLines(std::set<std::int64_t> lines);
    // Highlights a line (1-based) and, when column > 0, the character there, and scrolls to it.
    void ShowLine(std::int64_t line, std::int64_t column);
    // Takes in lines indexed since the last call.
    void Refresh();

    std::int64_t TopLine() const;
    std::int64_t CurrentLine() const { return FLine; }
    // Rows of text that fit the view.
    int VisibleRows() const;

protected:
    void paintEvent(QPaintEvent *event) override;
    void resizeEvent(QResizeEvent *event) override;
    void keyPressEvent(QKeyEvent *event) override;
    void scrollContentsBy(int dx, int dy) override;

private:
    int MarginWidth() const;
    int CharWidth() const;
    void UpdateRanges();
    // The text of a line as shown, tabs expanded, and the shown column of a character.
    QString DisplayText(std::int64_t line, qint64 *columnOfChar, qint64 charIndex) const;

    std::shared_ptr<const TSourceFile> FFile;
    std::set<std::int64_t> FErrorLines;
    std::int64_t FLine = 0;
    std::int64_t FColumn = 0;
    std::int64_t FLines = 0;
    int FWidestShown = 0;
};

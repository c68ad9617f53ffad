// The source window: the validated file at the line of one finding, with its reason.
#include "source_window.h"

#include "lang.h"
#include "source_view.h"
#include "text.h"

#include <QFileInfo>
#include <QGuiApplication>
#include <QHBoxLayout>
#include <QInputDialog>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QPushButton>
#include <QShortcut>
#include <QVBoxLayout>

#include <algorithm>
#include <climits>
#include <set>

namespace {

// The args are views, so the strings behind them must live until the call returns; temporaries
// written in the call, such as those from Number, do. The result is a string of its own.
QString FormatMessage(
    const char *key, const char *polish, std::initializer_list<std::string_view> args = {})
{
    return QString::fromStdString(text::Format(TranslateMsg(key, polish), args));
}

std::string Number(qint64 n)
{
    return std::to_string(n);
}

} // namespace

// The Qt::Window flag makes this a window of its own although it has a parent, which still owns
// it. Searching and following the file both run on timers, FSearch and FPoll, in the window's own
// thread.
TSourceWindow::TSourceWindow(QWidget *parent)
    : QWidget(parent, Qt::Window)
    , FPosition(new QLabel(this))
    , FReason(new QLabel(this))
    , FNotice(new QLabel(this))
    , FPrevious(new QPushButton(this))
    , FNext(new QPushButton(this))
    , FRevalidate(new QPushButton(this))
    , FFindBar(new QWidget(this))
    , FFindEdit(new QLineEdit(FFindBar))
    , FFindNote(new QLabel(FFindBar))
    , FView(new TSourceView(this))
{
    setObjectName("SourceWindow");
    setAttribute(Qt::WA_StyledBackground);
    FPosition->setObjectName("ErrorPosition");
    FReason->setObjectName("ErrorReason");
    FNotice->setObjectName("SourceNotice");
    FPrevious->setObjectName("PreviousErrorButton");
    FNext->setObjectName("NextErrorButton");
    // The rows wrap rather than widen the window, so that it fits beside the main window.
    FPosition->setWordWrap(true);
    FReason->setWordWrap(true);
    FReason->setTextInteractionFlags(Qt::TextSelectableByMouse);
    // Without this a label guesses the format, and a reason that quotes tags could be shown as
    // rich text with the tags gone.
    FReason->setTextFormat(Qt::PlainText);
    FNotice->setWordWrap(true);
    FNotice->setTextFormat(Qt::PlainText);
    FNotice->hide();
    FRevalidate->setObjectName("RevalidateButton");
    FRevalidate->hide();
    FFindBar->setObjectName("SourceFindBar");
    FFindEdit->setObjectName("SourceFindEdit");
    FFindNote->setObjectName("SourceFindNote");
    FFindEdit->setClearButtonEnabled(true);
    auto *findRow = new QHBoxLayout(FFindBar);
    findRow->setContentsMargins(0, 0, 0, 0);
    auto *findLabel = new QLabel(TranslateMsgQ("msgFindWhat", "Znajdź:"), FFindBar);
    auto *findNext = new QPushButton(TranslateMsgQ("msgSourceFindNext", "Następne"), FFindBar);
    auto *findPrevious
        = new QPushButton(TranslateMsgQ("msgSourceFindPrevious", "Poprzednie"), FFindBar);
    findNext->setObjectName("SourceFindNext");
    findPrevious->setObjectName("SourceFindPrevious");
    findNext->setToolTip(QStringLiteral("Enter, F3"));
    findPrevious->setToolTip(QStringLiteral("Shift+Enter, Shift+F3"));
    findRow->addWidget(findLabel);
    findRow->addWidget(FFindEdit, 1);
    findRow->addWidget(findNext);
    findRow->addWidget(findPrevious);
    findRow->addWidget(FFindNote, 1);
    FFindBar->hide();
    connect(findNext, &QPushButton::clicked, this, [this] { Find(1); });
    connect(findPrevious, &QPushButton::clicked, this, [this] { Find(-1); });
    // returnPressed does not say which keys are held, so Shift is asked for at that moment.
    connect(FFindEdit, &QLineEdit::returnPressed, this,
        [this] { Find(QGuiApplication::keyboardModifiers() & Qt::ShiftModifier ? -1 : 1); });
    // FSearch fires again and again until the search stops it, and each timeout goes through one
    // slice of lines.
    connect(&FSearch, &QTimer::timeout, this, &TSourceWindow::SearchSome);

    auto *column = new QVBoxLayout(this);
    auto *row = new QHBoxLayout;
    row->addWidget(FPrevious);
    row->addWidget(FNext);
    row->addWidget(FPosition, 1);
    column->addLayout(row);
    column->addWidget(FReason);
    auto *noticeRow = new QHBoxLayout;
    noticeRow->addWidget(FNotice, 1);
    noticeRow->addWidget(FRevalidate);
    column->addLayout(noticeRow);
    column->addWidget(FFindBar);
    // Of the rows only the view has a stretch, so it takes the height left over when the window
    // grows.
    column->addWidget(FView, 1);
    resize(900, 560);

    connect(FPrevious, &QPushButton::clicked, this, &TSourceWindow::PreviousError);
    connect(FNext, &QPushButton::clicked, this, &TSourceWindow::NextError);
    auto *next = new QShortcut(QKeySequence(Qt::Key_F8), this);
    auto *previous = new QShortcut(QKeySequence(Qt::SHIFT | Qt::Key_F8), this);
    connect(next, &QShortcut::activated, this, &TSourceWindow::NextError);
    connect(previous, &QShortcut::activated, this, &TSourceWindow::PreviousError);
    connect(FRevalidate, &QPushButton::clicked, this, &TSourceWindow::RevalidateRequested);
    // Escape leaves the search bar first, then closes the window.
    auto *escape = new QShortcut(QKeySequence(Qt::Key_Escape), this);
    connect(escape, &QShortcut::activated, this, [this] {
        // Both are needed: with the bar open but the focus in the text, Escape closes the window.
        if (FFindBar->isVisible() && FFindEdit->hasFocus()) {
            FFindBar->hide();
            FSearch.stop();
            FView->setFocus();
            return;
        }
        close();
    });
    auto *find = new QShortcut(QKeySequence(QKeySequence::Find), this);
    connect(find, &QShortcut::activated, this, &TSourceWindow::ShowFind);
    auto *findNextKey = new QShortcut(QKeySequence(Qt::Key_F3), this);
    // With the bar hidden or its field empty, Find opens the bar instead of searching, so F3 works
    // as a way in as well.
    connect(findNextKey, &QShortcut::activated, this, [this] { Find(1); });
    auto *findPreviousKey = new QShortcut(QKeySequence(Qt::SHIFT | Qt::Key_F3), this);
    connect(findPreviousKey, &QShortcut::activated, this, [this] { Find(-1); });
    auto *goToLine = new QShortcut(QKeySequence(Qt::CTRL | Qt::Key_G), this);
    connect(goToLine, &QShortcut::activated, this, &TSourceWindow::GoToLine);
    // The menu belongs to the view and already holds its copy command; the window's commands come
    // after a separator.
    FView->ContextMenu()->addSeparator();
    FView->ContextMenu()->addAction(TranslateMsgQ("msgSourceFindMenu", "Znajdź..."),
        QKeySequence::Find, this, &TSourceWindow::ShowFind);
    FView->ContextMenu()->addAction(TranslateMsgQ("msgSourceGoToLineMenu", "Przejdź do wiersza..."),
        QKeySequence(Qt::CTRL | Qt::Key_G), this, &TSourceWindow::GoToLine);
    connect(&FPoll, &QTimer::timeout, this, &TSourceWindow::Poll);
}

void TSourceWindow::Open(const QString &path, const FileStamp &stamp,
    std::shared_ptr<const TReportFindings> findings, int current, const QString &shownPath)
{
    FShownPath = shownPath.isEmpty() ? path : shownPath;
    // The same path with the same stamp keeps the file object, and with it the index built so far,
    // so moving to another finding of the same file does not read it anew.
    if (!FFile || path != FPath || !(stamp == FStamp)) {
        FPath = path;
        FStamp = stamp;
        // Shared with the view, which gets it as const: the window alone passes it known line
        // starts.
        FFile = std::make_shared<TSourceFile>(path.toStdString(), stamp);
        FView->SetFile(FFile);
    }
    // The findings are used from here on without a test for null, so the caller has to pass some,
    // even if the list is empty.
    FFindings = std::move(findings);
    std::set<std::int64_t> lines;
    for (std::size_t i = 0; i < FFindings->Count(); ++i) {
        // Lines of another file would mark unrelated places here. Several findings on one line
        // make one entry in the set.
        if (!FFindings->InOtherFile(i))
            lines.insert(FFindings->issues[i].line);
    }
    FView->SetErrorLines(std::move(lines));
    setWindowTitle(FormatMessage(
        "msgSourceTitle", "Źródło: %s", {QFileInfo(FShownPath).fileName().toStdString()}));
    FPrevious->setText(FormatMessage("msgSourcePrevious", "Poprzedni błąd"));
    FNext->setText(FormatMessage("msgSourceNext", "Następny błąd"));
    FPrevious->setToolTip(QStringLiteral("Shift+F8"));
    FNext->setToolTip(QStringLiteral("F8"));
    ShowError(current);
    // Back to the fast rate, as an earlier Poll may have slowed the timer or stopped it. It comes
    // before the Poll below, which may do either again and would be overruled by a later start.
    FPoll.start(100);
    Poll();
}

int TSourceWindow::StepTarget(int delta) const
{
    // The stepper, when one is set, decides which finding comes next, so the order may differ from
    // that of the list. When it returns no value, the neighbour in the list is taken.
    if (FStepper) {
        // A target past the end becomes -1, and a negative one passes through, as the callers take
        // anything below 0 for no target.
        if (const std::optional<int> target = FStepper(FCurrent, delta))
            return *target < ErrorCount() ? *target : -1;
    }
    const int target = FCurrent + delta;
    // From the last of ten findings, index 9, a step of 1 gives 10, which is out of range and
    // returns -1.
    return target >= 0 && target < ErrorCount() ? target : -1;
}

void TSourceWindow::NextError()
{
    const int target = StepTarget(1);
    if (target < 0)
        return;
    ShowError(target);
    // Sent here and not in ShowError, so that a finding opened from outside is not reported back;
    // only the user's own steps are.
    emit FindingShown(target);
}

void TSourceWindow::PreviousError()
{
    const int target = StepTarget(-1);
    if (target < 0)
        return;
    // The same order as in NextError: the window shows the finding before others hear of it.
    ShowError(target);
    emit FindingShown(target);
}

void TSourceWindow::ShowError(int index)
{
    // An index out of range, as with an empty list, leaves the window as it was.
    if (index < 0 || index >= ErrorCount())
        return;
    // Set before the calls to StepTarget below, which count from it.
    FCurrent = index;
    const auto at = static_cast<std::size_t>(index);
    const TKeptFinding e = FFindings->issues[at];
    const bool inOtherFile = FFindings->InOtherFile(at);
    const std::int64_t lineOffset = FFindings->LineOffset(at);
    // Counted from 1 for the reader: index 0 is the first error.
    const std::string number = text::GroupedDigits(static_cast<std::uint64_t>(index) + 1),
                      total = text::GroupedDigits(static_cast<std::uint64_t>(ErrorCount()));
    FPosition->setText(e.column > 0
            ? FormatMessage("msgSourceErrorColumn", "Błąd %s z %s: wiersz %s, kolumna %s",
                {number, total, Number(e.line), Number(e.column)})
            : FormatMessage(
                "msgSourceError", "Błąd %s z %s: wiersz %s", {number, total, Number(e.line)}));
    // The first and the last error say so beside their greyed button.
    const bool first = StepTarget(-1) < 0, last = StepTarget(1) < 0;
    // With a single finding both are true, and the text says it is the only one.
    if (first || last) {
        FPosition->setText(FPosition->text() + QStringLiteral(" (")
            + (first && last ? TranslateMsgQ("msgSourceOnlyError", "jedyny błąd")
                    : first  ? TranslateMsgQ("msgSourceFirstError", "pierwszy błąd")
                             : TranslateMsgQ("msgSourceLastError", "ostatni błąd"))
            + QLatin1Char(')'));
    }
    FReason->setText(QString::fromUtf8(e.reason.data(), static_cast<qsizetype>(e.reason.size())));
    FPrevious->setEnabled(StepTarget(-1) >= 0);
    FNext->setEnabled(StepTarget(1) >= 0);
    // The jump is only noted down here; Poll carries it out once the file knows the line. A
    // finding in another file has no line to show in this one.
    FJumpPending = !inOtherFile;
    FJumpLine = e.line;
    FJumpColumn = e.column;
    FJumpAttribute
        = QString::fromUtf8(e.attribute.data(), static_cast<qsizetype>(e.attribute.size()));
    // Where the validation found the line: shown at once, before the index gets there. The
    // file refuses it when it is no longer the one validated.
    if (FJumpPending && lineOffset >= 0 && FFile && !FFile->Knows(e.line))
        FFile->SetKnownStart({e.line, static_cast<std::uint64_t>(lineOffset)});
    // A line already known is shown at once this way, without waiting for the timer.
    Poll();
}

QString TSourceWindow::Notice() const
{
    // isHidden tells whether the label itself was hidden, so the answer is right even while the
    // window is not on screen; isVisible would be false then.
    return FNotice->isHidden() ? QString() : FNotice->text();
}

void TSourceWindow::SetNotice(const QString &text)
{
    FNotice->setText(text);
    // An empty text hides the label, so the row takes no space for it.
    FNotice->setVisible(!text.isEmpty());
}

void TSourceWindow::Poll()
{
    if (!FFile)
        return;
    const std::string name = FShownPath.toStdString();
    switch (FFile->State()) {
    // A file that is gone or changed keeps the window as it is, its text taken away, and
    // offers to validate it again.
    case TSourceFile::TState::Missing:
        // The window keeps its own pointer to the file; only the view lets go of it.
        FView->SetFile(nullptr);
        SetNotice(FormatMessage(
            "msgSourceMissing", "Pliku %s nie ma albo nie można go odczytać.", {name}));
        FRevalidate->setText(TranslateMsgQ("msgSourceRevalidate", "Zwaliduj ponownie"));
        FRevalidate->show();
        // There is nothing more to watch for; Open or JumpToLine starts the timer again.
        FPoll.stop();
        return;
    case TSourceFile::TState::Changed:
        FView->SetFile(nullptr);
        SetNotice(FormatMessage("msgSourceChanged",
            "Plik %s zmienił się od walidacji, więc wiersze raportu mogą już nie odpowiadać jego "
            "treści. Zwaliduj plik ponownie.",
            {name}));
        FRevalidate->setText(TranslateMsgQ("msgSourceRevalidate", "Zwaliduj ponownie"));
        FRevalidate->show();
        FPoll.stop();
        return;
    case TSourceFile::TState::Ready:
        break;
    }
    // The file can be read, so an offer to validate left from an earlier file goes away.
    FRevalidate->hide();
    // Before the jump below, so that the view's scroll range already covers the lines indexed
    // since the last call.
    FView->Refresh();
    const TLineIndex &index = FFile->Index();
    const bool complete = index.Complete();
    QString notice;
    if (FCurrent >= 0 && FFindings->InOtherFile(static_cast<std::size_t>(FCurrent))) {
        notice
            = FormatMessage("msgSourceOtherFile", "Ten błąd dotyczy innego pliku niż %s.", {name});
    }
    if (FJumpPending) {
        // The line may be known before the index reaches it, when ShowError has given the file its
        // start.
        if (FFile->Knows(FJumpLine)) {
            FView->ShowLine(FJumpLine, FJumpColumn, FJumpAttribute);
            // Done once: if it stayed pending, each poll would scroll the view back to the line.
            FJumpPending = false;
        } else if (complete) {
            notice = FormatMessage(
                "msgSourceBeyondEnd", "Plik nie ma wiersza %s.", {Number(FJumpLine)});
            // With the index complete the line cannot turn up any more, so waiting ends.
            FJumpPending = false;
        }
    }
    // Progress has the lowest rank and gives way to a notice set above.
    if (!complete && notice.isEmpty()) {
        // At least 1, so that an empty file does not cause a division by zero. 30 MB indexed of
        // 120 MB show as 25%.
        const auto size = std::max<std::uint64_t>(FFile->Size(), 1);
        notice = FormatMessage("msgSourceIndexing", "Wczytywanie wierszy pliku: %s%%",
            {Number(static_cast<qint64>(100 * index.BytesFed() / size))});
    }
    SetNotice(notice);
    if (complete && !FJumpPending)
        FPoll.setInterval(1000); // only watching for a change of the file now
}

void TSourceWindow::JumpToLine(std::int64_t line)
{
    FJumpPending = true;
    FJumpLine = line;
    // Column 0 means that no value is marked, just the line. The attribute of the last finding is
    // cleared for the same reason.
    FJumpColumn = 0;
    FJumpAttribute.clear();
    // Started before Poll, which may slow the timer or stop it.
    FPoll.start(100);
    Poll();
}

void TSourceWindow::GoToLine()
{
    // Asking for a line makes sense only while the file can be read.
    if (!FFile || FFile->State() != TSourceFile::TState::Ready)
        return;
    bool ok = false;
    // Before any line has been shown the current line is 0, so the proposal is raised to 1. No
    // upper limit comes from the file, as its last line may not be known yet; Poll reports a line
    // that does not exist.
    const int line
        = QInputDialog::getInt(this, TranslateMsgQ("msgGoToLineTitle", "Przejdź do wiersza"),
            TranslateMsgQ("msgGoToLineNumber", "Numer wiersza pliku:"),
            static_cast<int>(std::clamp<std::int64_t>(FView->CurrentLine(), 1, INT_MAX)), 1,
            INT_MAX, 1, &ok);
    if (ok)
        JumpToLine(line);
}

void TSourceWindow::ShowFind()
{
    FFindBar->show();
    FFindEdit->setFocus();
    // The old text is selected, so typing replaces it and Enter searches for it again.
    FFindEdit->selectAll();
}

QString TSourceWindow::SearchNote() const
{
    return FFindNote->text();
}

void TSourceWindow::Find(int delta)
{
    if (!FFindBar->isVisible() || FFindEdit->text().isEmpty()) {
        ShowFind();
        return;
    }
    if (!FFile || FFile->State() != TSourceFile::TState::Ready)
        return;
    // A copy, so that typing in the field while the search runs does not change what it looks for.
    FSearchText = FFindEdit->text();
    FSearchDelta = delta;
    FSearchWrapped = false;
    FSearchLines = 0;
    // On from the selection, or from the line shown.
    if (FView->HasSelection()) {
        // Forward from the end of the selection and backward from its start, so that the match
        // found last is not found again.
        const TTextPos at = delta > 0 ? FView->SelectionEnd() : FView->SelectionStart();
        FSearchLine = at.line;
        FSearchFrom = at.ch;
    } else {
        // The current line is 0 until one is shown; then the search starts at the top of the view.
        FSearchLine = std::max<std::int64_t>(
            1, FView->CurrentLine() > 0 ? FView->CurrentLine() : FView->TopLine());
        // -1 means from the end of the line, which is where a backward search begins.
        FSearchFrom = delta > 0 ? 0 : -1;
    }
    FFindNote->clear();
    // With an interval of 0 the timer fires whenever the event loop gets round to it, so input and
    // painting go on between slices. Starting it again replaces a search still running.
    FSearch.start(0);
}

namespace {

// The index in text of the character (code point) at, and back.
qsizetype UnitOf(const QString &text, qint64 at)
{
    qint64 index = 0;
    for (qsizetype i = 0; i < text.size(); ++i) {
        if (index == at)
            return i;
        // Moves on after the second half of a surrogate pair, so the index returned is that of its
        // first half.
        if (!text[i].isHighSurrogate())
            ++index;
    }
    // Past the end the result lies beyond the text by the same distance, and a forward search from
    // there finds nothing.
    return text.size() + static_cast<qsizetype>(std::max<qint64>(0, at - index));
}

// Counts the characters that end before unit: after one surrogate pair, unit 2 is character 1, and
// UnitOf turns 1 back into 2.
qint64 PointOf(const QString &text, qsizetype unit)
{
    qint64 index = 0;
    for (qsizetype i = 0; i < unit && i < text.size(); ++i) {
        if (!text[i].isHighSurrogate())
            ++index;
    }
    return index;
}

} // namespace

void TSourceWindow::SearchSome()
{
    // A slice of lines at a time, so that the window stays live on a file of any size.
    const std::int64_t lines = FFile ? FFile->LastKnownLine() : 0;
    // No file, or no line indexed yet: the search ends without a note.
    if (lines < 1) {
        FSearch.stop();
        return;
    }
    for (int n = 0; n < 20000; ++n) {
        if (FSearchLines > lines + 1) {
            FSearch.stop();
            FFindNote->setText(FormatMessage(
                "msgTextNotFound", "Nie znaleziono \"%s\".", {FSearchText.toStdString()}));
            return;
        }
        // The text comes as the view reads it, so a match beyond the point where the view cuts a
        // very long line is not found. A line not known yet reads as empty.
        const QString text = FView->LineText(FSearchLine);
        qsizetype found = -1;
        if (FSearchDelta > 0) {
            found = text.indexOf(FSearchText, UnitOf(text, FSearchFrom), Qt::CaseInsensitive);
        } else if (FSearchFrom != 0) {
            // A start at character 0 has nothing before it, so a backward search passes over such
            // a line; -1 takes the whole line.
            const qsizetype before = FSearchFrom < 0 ? text.size() : UnitOf(text, FSearchFrom);
            // lastIndexOf takes the last place where a match may start, so the length is
            // subtracted for the match to end by the limit: with the limit at 10 and four
            // characters sought, it starts at 6 or earlier. A negative start would be counted from
            // the end of the line, hence the test.
            found = before - FSearchText.size() < 0
                ? -1
                : text.lastIndexOf(FSearchText, before - FSearchText.size(), Qt::CaseInsensitive);
        }
        if (found >= 0) {
            FSearch.stop();
            // The search works in QChars, the view in code points, so both ends are converted.
            const TTextPos from {FSearchLine, PointOf(text, found)};
            const TTextPos to {FSearchLine, PointOf(text, found + FSearchText.size())};
            // A backward match is selected from its end to its start, which leaves the cursor
            // where the search was heading.
            FView->Select(FSearchDelta > 0 ? from : to, FSearchDelta > 0 ? to : from);
            // Reveal leaves the highlighted line alone, so the finding's line stays marked while
            // matches are visited.
            FView->Reveal(from);
            // Says so when the match lies beyond the turn of the file; otherwise the progress note
            // is cleared.
            FFindNote->setText(FSearchWrapped ? (FSearchDelta > 0
                                       ? TranslateMsgQ("msgSourceSearchWrappedEnd",
                                           "Szukanie doszło do końca pliku i zaczęło od początku.")
                                       : TranslateMsgQ("msgSourceSearchWrappedStart",
                                           "Szukanie doszło do początku pliku i zaczęło od końca."))
                                              : QString());
            return;
        }
        ++FSearchLines;
        FSearchLine += FSearchDelta;
        // From the second line on, lines are searched whole, from the side the search comes from.
        FSearchFrom = FSearchDelta > 0 ? 0 : -1;
        if (FSearchLine > lines || FSearchLine < 1) {
            FSearchWrapped = true;
            FSearchLine = FSearchLine < 1 ? lines : 1;
        }
    }
    // Reached when a slice ends without a result. The timer keeps running, and the next timeout
    // goes on from FSearchLine.
    FFindNote->setText(
        FormatMessage("msgSourceSearching", "Szukanie... wiersz %s", {Number(FSearchLine)}));
}

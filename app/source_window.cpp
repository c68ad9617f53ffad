// The source window: the validated file at the line of one finding, with its reason.
#include "source_window.h"

#include "lang.h"
#include "source_view.h"
#include "text.h"

#include <QFileInfo>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QShortcut>
#include <QVBoxLayout>

#include <set>

namespace {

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

TSourceWindow::TSourceWindow(QWidget *parent)
    : QWidget(parent, Qt::Window)
    , FPosition(new QLabel(this))
    , FReason(new QLabel(this))
    , FNotice(new QLabel(this))
    , FPrevious(new QPushButton(this))
    , FNext(new QPushButton(this))
    , FView(new TSourceView(this))
{
    setObjectName("SourceWindow");
    setAttribute(Qt::WA_StyledBackground);
    FPosition->setObjectName("ErrorPosition");
    FReason->setObjectName("ErrorReason");
    FNotice->setObjectName("SourceNotice");
    FPrevious->setObjectName("PreviousErrorButton");
    FNext->setObjectName("NextErrorButton");
    FReason->setWordWrap(true);
    FReason->setTextInteractionFlags(Qt::TextSelectableByMouse);
    FReason->setTextFormat(Qt::PlainText);
    FNotice->setWordWrap(true);
    FNotice->setTextFormat(Qt::PlainText);
    FNotice->hide();

    auto *column = new QVBoxLayout(this);
    auto *row = new QHBoxLayout;
    row->addWidget(FPrevious);
    row->addWidget(FNext);
    row->addWidget(FPosition, 1);
    column->addLayout(row);
    column->addWidget(FReason);
    column->addWidget(FNotice);
    column->addWidget(FView, 1);
    resize(900, 560);

    connect(FPrevious, &QPushButton::clicked, this, &TSourceWindow::PreviousError);
    connect(FNext, &QPushButton::clicked, this, &TSourceWindow::NextError);
    auto *next = new QShortcut(QKeySequence(Qt::Key_F8), this);
    auto *previous = new QShortcut(QKeySequence(Qt::SHIFT | Qt::Key_F8), this);
    connect(next, &QShortcut::activated, this, &TSourceWindow::NextError);
    connect(previous, &QShortcut::activated, this, &TSourceWindow::PreviousError);
    connect(&FPoll, &QTimer::timeout, this, &TSourceWindow::Poll);
}

void TSourceWindow::Open(const QString &path, const TFileStamp &stamp,
    std::shared_ptr<const TReportFindings> findings, int current)
{
    if (!FFile || path != FPath || !(stamp == FStamp)) {
        FPath = path;
        FStamp = stamp;
        FFile = std::make_shared<TSourceFile>(path.toStdString(), stamp);
        FView->SetFile(FFile);
    }
    FFindings = std::move(findings);
    std::set<std::int64_t> lines;
    for (std::size_t i = 0; i < FFindings->Count(); ++i) {
        if (!FFindings->InOtherFile(i))
            lines.insert(FFindings->issues[i].line);
    }
    FView->SetErrorLines(std::move(lines));
    setWindowTitle(
        FormatMessage("msgSourceTitle", "Źródło: %s", {QFileInfo(path).fileName().toStdString()}));
    FPrevious->setText(FormatMessage("msgSourcePrevious", "Poprzedni błąd"));
    FNext->setText(FormatMessage("msgSourceNext", "Następny błąd"));
    FPrevious->setToolTip(QStringLiteral("Shift+F8"));
    FNext->setToolTip(QStringLiteral("F8"));
    ShowError(current);
    FPoll.start(100);
    Poll();
}

int TSourceWindow::StepTarget(int delta) const
{
    if (FStepper) {
        if (const std::optional<int> target = FStepper(FCurrent, delta))
            return *target < ErrorCount() ? *target : -1;
    }
    const int target = FCurrent + delta;
    return target >= 0 && target < ErrorCount() ? target : -1;
}

void TSourceWindow::NextError()
{
    const int target = StepTarget(1);
    if (target < 0)
        return;
    ShowError(target);
    emit FindingShown(target);
}

void TSourceWindow::PreviousError()
{
    const int target = StepTarget(-1);
    if (target < 0)
        return;
    ShowError(target);
    emit FindingShown(target);
}

void TSourceWindow::ShowError(int index)
{
    if (index < 0 || index >= ErrorCount())
        return;
    FCurrent = index;
    const auto at = static_cast<std::size_t>(index);
    const ValidationIssue &e = FFindings->issues[at];
    const bool inOtherFile = FFindings->InOtherFile(at);
    const std::int64_t lineOffset = FFindings->LineOffset(at);
    const std::string number = Number(index + 1), total = Number(ErrorCount());
    FPosition->setText(e.column > 0
            ? FormatMessage("msgSourceErrorColumn", "Błąd %s z %s: wiersz %s, kolumna %s",
                {number, total, Number(e.line), Number(e.column)})
            : FormatMessage(
                "msgSourceError", "Błąd %s z %s: wiersz %s", {number, total, Number(e.line)}));
    FReason->setText(QString::fromStdString(e.reason));
    FPrevious->setEnabled(StepTarget(-1) >= 0);
    FNext->setEnabled(StepTarget(1) >= 0);
    FJumpPending = !inOtherFile;
    // Where the validation found the line: shown at once, before the index gets there. The
    // file refuses it when it is no longer the one validated.
    if (FJumpPending && lineOffset >= 0 && FFile && !FFile->Knows(e.line))
        FFile->SetKnownStart({e.line, static_cast<std::uint64_t>(lineOffset)});
    Poll();
}

QString TSourceWindow::Notice() const
{
    return FNotice->isHidden() ? QString() : FNotice->text();
}

void TSourceWindow::SetNotice(const QString &text)
{
    FNotice->setText(text);
    FNotice->setVisible(!text.isEmpty());
}

void TSourceWindow::Poll()
{
    if (!FFile)
        return;
    const std::string name = FPath.toStdString();
    switch (FFile->State()) {
    case TSourceFile::TState::Missing:
        FView->hide();
        SetNotice(FormatMessage(
            "msgSourceMissing", "Pliku %s nie ma albo nie można go odczytać.", {name}));
        FPoll.stop();
        return;
    case TSourceFile::TState::Changed:
        FView->hide();
        SetNotice(FormatMessage("msgSourceChanged",
            "Plik %s zmienił się od walidacji, więc wiersze raportu mogą już nie odpowiadać jego "
            "treści. Zwaliduj plik ponownie.",
            {name}));
        FPoll.stop();
        return;
    case TSourceFile::TState::Ready:
        break;
    }
    FView->show();
    FView->Refresh();
    const TLineIndex &index = FFile->Index();
    const bool complete = index.Complete();
    QString notice;
    if (FCurrent >= 0 && FFindings->InOtherFile(static_cast<std::size_t>(FCurrent))) {
        notice
            = FormatMessage("msgSourceOtherFile", "Ten błąd dotyczy innego pliku niż %s.", {name});
    }
    if (FJumpPending && FCurrent >= 0) {
        const ValidationIssue &e = FFindings->issues[static_cast<std::size_t>(FCurrent)];
        if (FFile->Knows(e.line)) {
            FView->ShowLine(e.line, e.column);
            FJumpPending = false;
        } else if (complete) {
            notice
                = FormatMessage("msgSourceBeyondEnd", "Plik nie ma wiersza %s.", {Number(e.line)});
            FJumpPending = false;
        }
    }
    if (!complete && notice.isEmpty()) {
        const auto size = std::max<std::uint64_t>(FFile->Size(), 1);
        notice = FormatMessage("msgSourceIndexing", "Wczytywanie wierszy pliku: %s%%",
            {Number(static_cast<qint64>(100 * index.BytesFed() / size))});
    }
    SetNotice(notice);
    if (complete && !FJumpPending)
        FPoll.setInterval(1000); // only watching for a change of the file now
}

// The source window: the validated file at the line of one of the report's errors, with the
// error's reason above the text, commands to the next and previous error, a search in the
// file (Ctrl+F), a jump to a line (Ctrl+G) and, when the file changed since it was
// validated, a command to validate it again.
#pragma once

#include "report_findings.h"
#include "source_file.h"

#include <QTimer>
#include <QWidget>

#include <functional>
#include <memory>
#include <optional>

class QLabel;
class QLineEdit;
class QPushButton;
class TSourceView;

class TSourceWindow : public QWidget
{
    Q_OBJECT

public:
    explicit TSourceWindow(QWidget *parent);

    // Shows the file the user validated (stamp as it was validated) at the finding of the
    // given index; the file is opened anew only when it is another one. A document that is no
    // file of its own (a member of an archive) is read from path and named as shownPath.
    void Open(const QString &path, const FileStamp &stamp,
        std::shared_ptr<const TReportFindings> findings, int current,
        const QString &shownPath = {});

    // Where the next and previous error buttons and F8 lead: the finding delta places on from
    // the given one, -1 for none. Without it, or when it gives nothing, they step through
    // the findings in order.
    void SetStepper(std::function<std::optional<int>(int from, int delta)> stepper)
    {
        FStepper = std::move(stepper);
    }

    int CurrentError() const { return FCurrent; }
    const TReportFindings &Findings() const { return *FFindings; }
    const TSourceView *View() const { return FView; }
    QString Notice() const;

signals:
    // The user moved to a finding in this window.
    void FindingShown(int finding);
    // The user asked for the file to be validated again.
    void RevalidateRequested();

public slots:
    void NextError();
    void PreviousError();
    // Shows the search bar with the focus in it.
    void ShowFind();
    // Searches for the search bar's text after (delta 1) or before (-1) the selection or the
    // line shown, round the file's end; a note tells when it went round.
    void Find(int delta);
    // Asks for a line and goes there.
    void GoToLine();
    // Goes to a line (1-based) once it is read.
    void JumpToLine(std::int64_t line);
    QString SearchNote() const;

private:
    void ShowError(int index);
    // The finding delta places from the current one, -1 for none.
    int StepTarget(int delta) const;
    int ErrorCount() const { return FFindings ? static_cast<int>(FFindings->Count()) : 0; }
    // Follows the index as it grows, moves to a line once it is indexed, tells a changed file.
    void Poll();
    void SetNotice(const QString &text);
    void SearchSome();

    QString FPath;
    QString FShownPath; // the name the user knows the file by
    FileStamp FStamp;
    std::shared_ptr<TSourceFile> FFile;
    std::shared_ptr<const TReportFindings> FFindings;
    std::function<std::optional<int>(int, int)> FStepper;
    int FCurrent = -1;
    bool FJumpPending = false;
    std::int64_t FJumpLine = 0;
    std::int64_t FJumpColumn = 0;
    QString FJumpAttribute;
    QLabel *FPosition;
    QLabel *FReason;
    QLabel *FNotice;
    QPushButton *FPrevious;
    QPushButton *FNext;
    QPushButton *FRevalidate;
    QWidget *FFindBar;
    QLineEdit *FFindEdit;
    QLabel *FFindNote;
    TSourceView *FView;
    QTimer FPoll;
    // The search in progress: where it stands, where it began and which way it goes.
    QTimer FSearch;
    QString FSearchText;
    std::int64_t FSearchLine = 0;
    qint64 FSearchFrom = 0; // the character of FSearchLine to search from (forward) or before
    std::int64_t FSearchLines = 0; // lines looked at
    int FSearchDelta = 1;
    bool FSearchWrapped = false;
};

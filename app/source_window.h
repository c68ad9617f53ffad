// The source window: the validated file at the line of one of the report's errors, with the
// error's reason above the text and commands to the next and previous error.
#pragma once

#include "report_findings.h"
#include "source_file.h"

#include <QTimer>
#include <QWidget>

#include <functional>
#include <memory>
#include <optional>

class QLabel;
class QPushButton;
class TSourceView;

class TSourceWindow : public QWidget
{
    Q_OBJECT

public:
    explicit TSourceWindow(QWidget *parent);

    // Shows the file the user validated (stamp as it was validated) at the finding of the
    // given index; the file is opened anew only when it is another one.
    void Open(const QString &path, const TFileStamp &stamp,
        std::shared_ptr<const TReportFindings> findings, int current);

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

public slots:
    void NextError();
    void PreviousError();

private:
    void ShowError(int index);
    // The finding delta places from the current one, -1 for none.
    int StepTarget(int delta) const;
    int ErrorCount() const { return FFindings ? static_cast<int>(FFindings->Count()) : 0; }
    // Follows the index as it grows, moves to a line once it is indexed, tells a changed file.
    void Poll();
    void SetNotice(const QString &text);

    QString FPath;
    TFileStamp FStamp;
    std::shared_ptr<TSourceFile> FFile;
    std::shared_ptr<const TReportFindings> FFindings;
    std::function<std::optional<int>(int, int)> FStepper;
    int FCurrent = -1;
    bool FJumpPending = false;
    QLabel *FPosition;
    QLabel *FReason;
    QLabel *FNotice;
    QPushButton *FPrevious;
    QPushButton *FNext;
    TSourceView *FView;
    QTimer FPoll;
};

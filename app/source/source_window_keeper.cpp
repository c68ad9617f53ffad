// The source window as the main window keeps it.
#include "source_window_keeper.h"

#include "current_finding.h"
#include "lang.h"
#include "message_dlg.h"
#include "shown_report.h"
#include "source_window.h"
#include "source_window_place.h"

#include <QMainWindow>
#include <QMenuBar>
#include <QScreen>

// Ties the source window to the current finding in both directions. Moved leads to Follow, which
// updates only a visible window, while OpenRequested leads to Open, which creates the window when
// there is none, loads it and brings it to the front. The current finding, the report and the top
// bar are held by reference or pointer, so they have to outlive their use here.
TSourceWindowKeeper::TSourceWindowKeeper(
    QMainWindow *owner, const QWidget *topBar, TCurrentFinding &current, const TShownReport &report)
    : QObject(owner)
    , FOwner(owner)
    , FTopBar(topBar)
    , FCurrent(current)
    , FReport(report)
{
    connect(&current, &TCurrentFinding::Moved, this,
        [this](int finding, const std::vector<int> &, const QObject *by) { Follow(finding, by); });
    connect(&current, &TCurrentFinding::OpenRequested, this, &TSourceWindowKeeper::Open);
}

void TSourceWindowKeeper::Follow(int finding, const QObject *by)
{
    // A step made in the source window comes back here as Moved; answering it would load again
    // what the window already shows.
    if (by == FWindow || finding < 0 || !FWindow || !FWindow->isVisible())
        return;
    FWindow->Open(FReport.readPath, FReport.stamp, FReport.findings, finding, FReport.path);
}

void TSourceWindowKeeper::Open(int finding)
{
    if (!FReport.findings || !FReport.Shown() || finding < 0
        || static_cast<std::size_t>(finding) >= FReport.findings->Count())
        return;
    if (FReport.streamed) {
        MessageDlg(FOwner,
            TranslateMsgQ("msgStreamedMemberNotShown",
                "Tego dokumentu nie można pokazać: był zbyt duży, by trzymać go w pamięci, więc "
                "zwalidowano go w trakcie czytania, bez zachowania jego treści. Rozpakuj go, aby "
                "obejrzeć jego źródło."),
            TMsgDlgType::mtInformation, mbOK);
        return;
    }
    if (!FWindow)
        Create();
    // Follow passes over a hidden or not yet created window, so the finding is loaded here before
    // showing.
    FWindow->Open(FReport.readPath, FReport.stamp, FReport.findings, finding, FReport.path);
    FWindow->show();
    FWindow->raise();
    FWindow->activateWindow();
}

void TSourceWindowKeeper::Create()
{
    FWindow = new TSourceWindow(FOwner);
    // The source window steps through the order the user sees and tells where it went.
    FWindow->SetStepper([this](int from, int delta) { return FCurrent.Neighbour(from, delta); });
    connect(FWindow, &TSourceWindow::RevalidateRequested, this,
        &TSourceWindowKeeper::RevalidateRequested);
    connect(FWindow, &TSourceWindow::FindingShown, this,
        [this](int shown) { FCurrent.MoveTo(shown, FWindow); });
    Place();
}

void TSourceWindowKeeper::Close()
{
    if (FWindow)
        FWindow->close();
}

void TSourceWindowKeeper::Place()
{
    const QRect main = FOwner->frameGeometry();
    // geometry() leaves out the frame that frameGeometry() includes: 1010 by 740 outside and 1000
    // by 700 inside give a frame of 10 by 40.
    const QRect inner = FOwner->geometry();
    // The source window has no frame yet; the main window's stands for it.
    const QSize frame(main.width() - inner.width(), main.height() - inner.height());
    const TWindowPlace place = SourceWindowPlace(FOwner->screen()->availableGeometry(), main, frame,
        FWindow->size(), FWindow->minimumSizeHint(),
        inner.top() + FOwner->menuBar()->height() + FTopBar->height());
    // resize() counts without the frame, move() places the frame's corner.
    FWindow->resize(place.size);
    FWindow->move(place.at);
}

// The source window as the main window keeps it: made at its first opening and placed beside
// the main window, it follows the current finding while it is open and moves it when the user
// steps there.
#pragma once

#include <QObject>

class QMainWindow;
class QWidget;
class TCurrentFinding;
class TSourceWindow;
struct TShownReport;

class TSourceWindowKeeper : public QObject
{
    Q_OBJECT

public:
    // The source window belongs to owner and stands below its top, the bottom of topBar. It
    // shows the report on screen.
    TSourceWindowKeeper(QMainWindow *owner, const QWidget *topBar, TCurrentFinding &current,
        const TShownReport &report);

    TSourceWindow *Window() const { return FWindow; }
    // Opens the source window at a finding (0-based) of the report on screen.
    void Open(int finding);
    void Close();

signals:
    // The user asked for the document on screen to be validated again.
    void RevalidateRequested();

private:
    void Create();
    // Places the source window, before its first showing.
    void Place();
    void Follow(int finding, const QObject *by);

    QMainWindow *FOwner;
    const QWidget *FTopBar;
    TCurrentFinding &FCurrent;
    const TShownReport &FReport;
    TSourceWindow *FWindow = nullptr;
};

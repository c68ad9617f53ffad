// The strip under the report that shows work in progress: a bar, the time taken so far and
// Cancel (Escape too); shown only while the work runs.
#pragma once

#include <QElapsedTimer>
#include <QTimer>
#include <QWidget>

#include <atomic>
#include <cstdint>

class QLabel;
class QProgressBar;
class QPushButton;
class QShortcut;

class TProgressPanel : public QWidget
{
    Q_OBJECT

public:
    explicit TProgressPanel(QWidget *parent);

    // Shows the panel. With total > 0 the bar follows done (read from another thread) against
    // it; otherwise it runs without an end. Without a cancel the panel offers none.
    void Start(std::int64_t total, const std::atomic<std::uint64_t> *done, bool cancellable);
    void Stop();
    bool Running() const { return FRunning; }
    // The label beside the bar: the elapsed time, after the given text when there is one.
    void SetText(const QString &text);

signals:
    void CancelRequested();

private:
    void Tick();

    QProgressBar *FProgressBar;
    QLabel *FElapsedLabel;
    QPushButton *FCancelButton;
    QShortcut *FCancelShortcut;
    QTimer FTicker;
    QElapsedTimer FElapsed;
    QString FText;
    std::int64_t FTotal = 0;
    const std::atomic<std::uint64_t> *FDone = nullptr;
    bool FRunning = false;
};

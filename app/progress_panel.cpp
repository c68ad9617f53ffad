// The strip that shows work in progress.
#include "progress_panel.h"

#include "dlg_resources.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QProgressBar>
#include <QPushButton>
#include <QShortcut>

TProgressPanel::TProgressPanel(QWidget *parent)
    : QWidget(parent)
    , FProgressBar(new QProgressBar(this))
    , FElapsedLabel(new QLabel(this))
    , FCancelButton(new QPushButton(this))
{
    setObjectName("ProgressPanel");
    auto *row = new QHBoxLayout(this);
    row->setContentsMargins(8, 4, 8, 4);
    FProgressBar->setObjectName("ProgressBar");
    FElapsedLabel->setObjectName("ElapsedLabel");
    FCancelButton->setObjectName("CancelButton");
    row->addWidget(FProgressBar, 1);
    row->addWidget(FElapsedLabel);
    row->addWidget(FCancelButton);
    hide();
    // Escape cancels too; it is live only while the work runs. It belongs to the window, so
    // that it works wherever the focus is.
    FCancelShortcut = new QShortcut(QKeySequence(Qt::Key_Escape), parent ? parent : this);
    // Off until Start, so that Escape keeps its other uses in the window while nothing runs.
    FCancelShortcut->setEnabled(false);
    connect(FCancelButton, &QPushButton::clicked, this, &TProgressPanel::CancelRequested);
    connect(FCancelShortcut, &QShortcut::activated, this, &TProgressPanel::CancelRequested);
    connect(&FTicker, &QTimer::timeout, this, &TProgressPanel::Tick);
}

void TProgressPanel::Start(
    std::int64_t total, const std::atomic<std::uint64_t> *done, bool cancellable)
{
    // Without a counter there is nothing to measure against, so the total is dropped and the bar
    // runs without an end.
    FTotal = done ? total : 0;
    FDone = done;
    FText.clear();
    FRunning = true;
    FElapsed.start();
    FCancelButton->setText(QString::fromStdString(DlgText(TDlgText::Cancel)));
    FCancelButton->setVisible(cancellable);
    // The bar counts in thousandths, as its int range could not hold a large 64-bit total; a range
    // of 0 to 0 makes it a busy bar.
    FProgressBar->setRange(0, FTotal > 0 ? 1000 : 0);
    FProgressBar->setValue(0);
    show();
    FCancelShortcut->setEnabled(cancellable);
    FTicker.start(200);
    // Shows the time at once instead of after the first 200 ms.
    Tick();
}

// Lets go of the counter, which has to outlive the run only up to this call.
void TProgressPanel::Stop()
{
    FTicker.stop();
    FCancelShortcut->setEnabled(false);
    hide();
    FRunning = false;
    FDone = nullptr;
}

// Call it after Start, which clears the text.
void TProgressPanel::SetText(const QString &text)
{
    FText = text;
    Tick();
}

void TProgressPanel::Tick()
{
    if (!FRunning)
        return;
    if (FTotal > 0 && FDone) {
        const auto read = static_cast<double>(FDone->load());
        // With 3 of 12 million done, the bar stands at 250 of 1000.
        FProgressBar->setValue(static_cast<int>(1000.0 * read / static_cast<double>(FTotal)));
    }
    const qint64 seconds = FElapsed.elapsed() / 1000;
    // 65 seconds give 1:05; minutes are not turned into hours, so 3725 seconds give 62:05.
    const QString elapsed
        = QStringLiteral("%1:%2").arg(seconds / 60).arg(seconds % 60, 2, 10, QLatin1Char('0'));
    FElapsedLabel->setText(FText.isEmpty() ? elapsed : FText + QStringLiteral("  ") + elapsed);
}

#include "modal_watch.h"

#include <QApplication>
#include <QTimer>
#include <QWidget>

namespace {

// Enough turns of the event loop for any window to appear; a test whose window never
// comes fails on its own checks instead of waiting for ever.
constexpr int MaxTurns = 10000;

void Watch(std::function<void(QWidget *modal)> handle, int turnsLeft)
{
    QTimer::singleShot(0, [handle = std::move(handle), turnsLeft]() mutable {
        if (QWidget *modal = QApplication::activeModalWidget())
            handle(modal);
        else if (turnsLeft > 0)
            Watch(std::move(handle), turnsLeft - 1);
    });
}

} // namespace

void WhenModalShown(std::function<void(QWidget *modal)> handle)
{
    Watch(std::move(handle), MaxTurns);
}

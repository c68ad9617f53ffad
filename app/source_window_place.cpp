// Where the source window opens on the screen.
#include "source_window_place.h"

#include <algorithm>

TWindowPlace SourceWindowPlace(const QRect &screen, const QRect &mainFrame, QSize frame,
    QSize wanted, QSize minimum, int menuBottom)
{
    QSize size = wanted.boundedTo(screen.size() * 0.9);
    const int room = std::max(screen.right() - mainFrame.right(), mainFrame.left() - screen.left())
        - frame.width();
    if (size.width() > room && room >= minimum.width())
        size.setWidth(room);
    const int outer = size.width() + frame.width();
    QPoint at;
    if (mainFrame.right() + outer <= screen.right()) {
        at = QPoint(mainFrame.right() + 1, mainFrame.top());
    } else if (mainFrame.left() - outer >= screen.left()) {
        at = QPoint(mainFrame.left() - outer, mainFrame.top());
    } else {
        // Over the main window, below its menu and buttons: as tall as the screen leaves there,
        // down to the window's minimum; only a window that cannot be made that short moves up.
        at = QPoint(mainFrame.left() + 24, std::max(menuBottom, screen.top()));
        const int below = screen.bottom() + 1 - at.y() - frame.height();
        size.setHeight(std::max(std::min(size.height(), below), minimum.height()));
    }
    // On the screen, whatever the main window's place.
    at.setX(std::clamp(at.x(), screen.left(), std::max(screen.left(), screen.right() + 1 - outer)));
    at.setY(std::clamp(at.y(), screen.top(),
        std::max(screen.top(), screen.bottom() + 1 - size.height() - frame.height())));
    return {at, size};
}

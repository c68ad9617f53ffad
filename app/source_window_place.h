// Where the source window opens on the screen, beside the main window or below its menu.
#pragma once

#include <QPoint>
#include <QRect>
#include <QSize>

struct TWindowPlace
{
    QPoint at; // of the frame's top left corner
    QSize size; // inside the frame
    bool operator==(const TWindowPlace &) const = default;
};

// Beside the main window (right, else left) where the screen has room, narrowed down to its
// minimum width where that lets it stand there; else below the main window's menu and buttons,
// which stay in reach: lowered rather than moved up over them when the screen is short.
// mainFrame is the main window with its frame, frame the frame's width and height added to a
// window's size, menuBottom the screen row below the menu and buttons.
TWindowPlace SourceWindowPlace(const QRect &screen, const QRect &mainFrame, QSize frame,
    QSize wanted, QSize minimum, int menuBottom);

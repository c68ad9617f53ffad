#pragma once

#include <functional>

class QWidget;

// Runs handle on the next modal window as soon as it is on screen; handle must close it.
void WhenModalShown(std::function<void(QWidget *modal)> handle);

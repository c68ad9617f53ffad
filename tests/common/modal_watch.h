// Answers the modal windows a test brings up: a handler for the next one, or a recorder of
// the next message boxes.
#pragma once

#include <QMessageBox>
#include <QString>
#include <QStringList>

#include <functional>
#include <memory>
#include <variant>
#include <vector>

class QWidget;

// Runs handle on the next modal window as soon as it is on screen; handle must close it.
void WhenModalShown(std::function<void(QWidget *modal)> handle);

// What one modal window showed, read while it was open. Only objectName and title are
// filled for a window that is not a message box.
struct TShownBox
{
    QString objectName;
    QString title;
    QString text;
    QMessageBox::Icon icon = QMessageBox::NoIcon;
    // The buttons' captions and their "modalResult" properties, each sorted, so that the
    // box's layout does not matter.
    QStringList buttons;
    std::vector<int> results;
};

// How a recorded box is answered: closed, or the button with this caption, or the button
// whose "modalResult" property is this value. A box without that button is closed.
using TBoxAnswer = std::variant<std::monostate, QString, int>;

struct TBoxRecorderState;

// Records the next modal windows, one for each answer, in the order they appear. Boxes that
// come after the recorder is gone are left alone, so no test answers another's boxes.
class TBoxRecorder
{
public:
    explicit TBoxRecorder(std::vector<TBoxAnswer> answers = {std::monostate()});
    ~TBoxRecorder();
    TBoxRecorder(const TBoxRecorder &) = delete;
    TBoxRecorder &operator=(const TBoxRecorder &) = delete;

    const std::vector<TShownBox> &Shown() const;

private:
    std::shared_ptr<TBoxRecorderState> FState;
};

// Answers the modal windows a test brings up: a handler for the next one, or a recorder of
// the next message boxes.
#include "modal_watch.h"

#include <QAbstractButton>
#include <QApplication>
#include <QDialog>
#include <QTimer>
#include <QWidget>

#include <algorithm>

namespace {

// Enough turns of the event loop for any window to appear; a test whose window never
// comes fails on its own checks instead of waiting for ever.
constexpr int MaxTurns = 10000;

void Watch(
    std::function<bool()> stillWanted, std::function<void(QWidget *modal)> handle, int turnsLeft)
{
    QTimer::singleShot(
        0, [stillWanted = std::move(stillWanted), handle = std::move(handle), turnsLeft]() mutable {
            if (!stillWanted())
                return;
            if (QWidget *modal = QApplication::activeModalWidget())
                handle(modal);
            else if (turnsLeft > 0)
                Watch(std::move(stillWanted), std::move(handle), turnsLeft - 1);
        });
}

// Closes a modal window even when it ignores the close request (a message box without an
// escape button does).
void ForceClose(QWidget *modal)
{
    modal->close();
    if (auto *dialog = qobject_cast<QDialog *>(modal); dialog && dialog->isVisible())
        dialog->done(QDialog::Rejected);
    else if (modal->isVisible())
        modal->hide();
}

} // namespace

void WhenModalShown(std::function<void(QWidget *modal)> handle)
{
    Watch([] { return true; }, std::move(handle), MaxTurns);
}

struct TBoxRecorderState
{
    std::vector<TBoxAnswer> answers;
    std::vector<TShownBox> shown;
    bool active = true;
};

namespace {

TShownBox Read(QWidget *modal, const TBoxAnswer &answer, QAbstractButton **toPress)
{
    TShownBox shown;
    shown.objectName = modal->objectName();
    shown.title = modal->windowTitle();
    auto *box = qobject_cast<QMessageBox *>(modal);
    if (!box)
        return shown;
    shown.text = box->text();
    shown.icon = box->icon();
    for (QAbstractButton *button : box->buttons()) {
        const int result = button->property("modalResult").toInt();
        shown.buttons << button->text();
        shown.results.push_back(result);
        if (const auto *caption = std::get_if<QString>(&answer);
            caption && *caption == button->text())
            *toPress = button;
        if (const auto *wanted = std::get_if<int>(&answer); wanted && *wanted == result)
            *toPress = button;
    }
    shown.buttons.sort();
    std::sort(shown.results.begin(), shown.results.end());
    return shown;
}

void RecordNext(std::shared_ptr<TBoxRecorderState> state)
{
    if (state->shown.size() >= state->answers.size())
        return;
    Watch([state] { return state->active; },
        [state](QWidget *modal) {
            const TBoxAnswer &answer = state->answers[state->shown.size()];
            QAbstractButton *toPress = nullptr;
            state->shown.push_back(Read(modal, answer, &toPress));
            // Watch for the next box before this one goes, as its answer may bring it up.
            RecordNext(state);
            if (toPress)
                toPress->click();
            else
                ForceClose(modal);
        },
        MaxTurns);
}

} // namespace

TBoxRecorder::TBoxRecorder(std::vector<TBoxAnswer> answers)
    : FState(std::make_shared<TBoxRecorderState>())
{
    FState->answers = std::move(answers);
    RecordNext(FState);
}

TBoxRecorder::~TBoxRecorder()
{
    FState->active = false;
}

const std::vector<TShownBox> &TBoxRecorder::Shown() const
{
    return FState->shown;
}

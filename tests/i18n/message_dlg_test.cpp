/*
 * Tests MessageDlg by opening real message boxes and answering them from inside the event loop.
 * ShowAndPress first arms WhenModalShown and then calls MessageDlg, which returns once the handler
 * has recorded the box in a TShownBox and dismissed it. The tests compare both the returned result
 * and that record, in English and after SetDlgResourcesPolish.
 */
#include "dlg_resources.h"
#include "message_dlg.h"
#include "modal_watch.h"
#include "qt_print.h"
#include "vcl_controls.h"

#include <gtest/gtest.h>

#include <QAbstractButton>
#include <QGuiApplication>
#include <QMessageBox>

#include <algorithm>

namespace {

struct TShownBox
{
    QString title;
    QString text;
    QStringList buttons;
    QMessageBox::Icon icon = QMessageBox::NoIcon;
};

// Shows a box, records what it showed, and presses the button captioned press.
TModalResult ShowAndPress(TShownBox &shown, const QString &press, const QString &text,
    TMsgDlgType type, TMsgDlgButtons buttons, const QString &title = {})
{
    shown = TShownBox();
    // Must be set up before MessageDlg is called, because that call does not return until the box
    // is gone. This is also why shown can be captured by reference.
    WhenModalShown([&shown, press](QWidget *modal) {
        auto *box = qobject_cast<QMessageBox *>(modal);
        // Some other modal window is closed as well, so that the test fails on its checks instead
        // of waiting for ever.
        if (!box) {
            modal->close();
            return;
        }
        shown.title = box->windowTitle();
        shown.text = box->text();
        shown.icon = box->icon();
        QAbstractButton *toPress = nullptr;
        for (QAbstractButton *button : box->buttons()) {
            shown.buttons << button->text();
            if (button->text() == press)
                toPress = button;
        }
        // The order of buttons in a box depends on the platform, so the captions are compared in
        // sorted order.
        shown.buttons.sort();
        if (toPress)
            toPress->click();
        else
            box->close();
    });
    return MessageDlg(nullptr, text, type, buttons, title);
}

TEST(MessageDlg, EnglishTextsBeforePolishIsSet)
{
    TShownBox shown;
    EXPECT_EQ(
        ShowAndPress(shown, "OK", "Something <b>failed</b>", TMsgDlgType::mtError, mbOK), mbOK);
    EXPECT_EQ(shown.title, "Error");
    EXPECT_EQ(shown.buttons, QStringList({"OK"}));
    EXPECT_EQ(shown.text, "Something <b>failed</b>");
    EXPECT_EQ(shown.icon, QMessageBox::Critical);

    EXPECT_EQ(ShowAndPress(shown, "&No", "Sure?", TMsgDlgType::mtConfirmation, mbYes | mbNo), mbNo);
    EXPECT_EQ(shown.title, "Confirm");
    EXPECT_EQ(shown.buttons, QStringList({"&No", "&Yes"}));
}

TEST(MessageDlg, PolishTextsAfterTheSwitchButCloseStaysEnglish)
{
    SetDlgResourcesPolish();
    TShownBox shown;
    EXPECT_EQ(ShowAndPress(shown, "&OK", "Coś poszło nie tak", TMsgDlgType::mtError, mbOK), mbOK);
    EXPECT_EQ(shown.title, "Błąd");
    EXPECT_EQ(shown.buttons, QStringList({"&OK"}));

    EXPECT_EQ(
        ShowAndPress(shown, "&Tak", "Na pewno?", TMsgDlgType::mtConfirmation, mbYes | mbNo), mbYes);
    EXPECT_EQ(shown.title, "Pytanie");
    EXPECT_EQ(shown.buttons, QStringList({"&Nie", "&Tak"}));

    EXPECT_EQ(
        ShowAndPress(shown, "&Close", "x", TMsgDlgType::mtWarning, mbClose | mbCancel), mbClose);
    EXPECT_EQ(shown.title, "Ostrzeżenie");
    EXPECT_EQ(shown.buttons, QStringList({"&Anuluj", "&Close"}));
}

TEST(MessageDlg, GivenTitleWinsAndClosingPressesTheOnlyButton)
{
    TShownBox shown;
    // No button has an empty caption, so ShowAndPress closes the box instead, and the result is
    // still that of its only button.
    EXPECT_EQ(ShowAndPress(shown, "", "x", TMsgDlgType::mtInformation, mbOK, "Given"), mbOK);
    EXPECT_EQ(shown.title, "Given");
    EXPECT_EQ(shown.icon, QMessageBox::Information);

    // A box of type mtCustom has no title of its own and shows the application's title.
    SetApplicationTitle("Brimwick 2023");
    EXPECT_EQ(ShowAndPress(shown, "OK", "x", TMsgDlgType::mtCustom, mbOK), mbOK);
    EXPECT_EQ(shown.title, "Brimwick 2023");
    EXPECT_EQ(shown.icon, QMessageBox::NoIcon);
}

} // namespace

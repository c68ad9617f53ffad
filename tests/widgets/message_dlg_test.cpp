#include "dlg_resources.h"
#include "message_dlg.h"
#include "modal_watch.h"
#include "qt_print.h"
#include "vcl_controls.h"

#include <gtest/gtest.h>

#include <QGuiApplication>
#include <QMessageBox>

namespace {

// Shows a box, records what it showed, and answers it with answer.
TModalResult ShowAndAnswer(TShownBox &shown, const TBoxAnswer &answer, const QString &text,
    TMsgDlgType type, TMsgDlgButtons buttons, const QString &title = {})
{
    TBoxRecorder recorder({answer});
    const TModalResult result = MessageDlg(nullptr, text, type, buttons, title);
    EXPECT_EQ(recorder.Shown().size(), 1u);
    shown = recorder.Shown().empty() ? TShownBox() : recorder.Shown().front();
    return result;
}

TEST(MessageDlg, EnglishTextsBeforePolishIsSet)
{
    TShownBox shown;
    EXPECT_EQ(
        ShowAndAnswer(shown, QString("OK"), "Something <b>failed</b>", TMsgDlgType::mtError, mbOK),
        mbOK);
    EXPECT_EQ(shown.title, "Error");
    EXPECT_EQ(shown.buttons, QStringList({"OK"}));
    EXPECT_EQ(shown.text, "Something <b>failed</b>");
    EXPECT_EQ(shown.icon, QMessageBox::Critical);

    EXPECT_EQ(
        ShowAndAnswer(shown, QString("&No"), "Sure?", TMsgDlgType::mtConfirmation, mbYes | mbNo),
        mbNo);
    EXPECT_EQ(shown.title, "Confirm");
    EXPECT_EQ(shown.buttons, QStringList({"&No", "&Yes"}));
}

TEST(MessageDlg, PolishTextsAfterTheSwitchButCloseStaysEnglish)
{
    SetDlgResourcesPolish();
    TShownBox shown;
    EXPECT_EQ(
        ShowAndAnswer(shown, QString("&OK"), "Coś poszło nie tak", TMsgDlgType::mtError, mbOK),
        mbOK);
    EXPECT_EQ(shown.title, "Błąd");
    EXPECT_EQ(shown.buttons, QStringList({"&OK"}));

    EXPECT_EQ(ShowAndAnswer(
                  shown, QString("&Tak"), "Na pewno?", TMsgDlgType::mtConfirmation, mbYes | mbNo),
        mbYes);
    EXPECT_EQ(shown.title, "Pytanie");
    EXPECT_EQ(shown.buttons, QStringList({"&Nie", "&Tak"}));

    EXPECT_EQ(
        ShowAndAnswer(shown, QString("&Close"), "x", TMsgDlgType::mtWarning, mbClose | mbCancel),
        mbClose);
    EXPECT_EQ(shown.title, "Ostrzeżenie");
    EXPECT_EQ(shown.buttons, QStringList({"&Anuluj", "&Close"}));
}

TEST(MessageDlg, GivenTitleWinsAndClosingPressesTheOnlyButton)
{
    TShownBox shown;
    EXPECT_EQ(
        ShowAndAnswer(shown, std::monostate(), "x", TMsgDlgType::mtInformation, mbOK, "Given"),
        mbOK);
    EXPECT_EQ(shown.title, "Given");
    EXPECT_EQ(shown.icon, QMessageBox::Information);

    SetApplicationTitle("Brimwick 2023");
    EXPECT_EQ(ShowAndAnswer(shown, QString("OK"), "x", TMsgDlgType::mtCustom, mbOK), mbOK);
    EXPECT_EQ(shown.title, "Brimwick 2023");
    EXPECT_EQ(shown.icon, QMessageBox::NoIcon);
}

} // namespace

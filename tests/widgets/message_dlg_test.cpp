/*
 * Runs MessageDlg without a user and compares what the box showed and returned with what is
 * expected. Both tests go through ShowAndAnswer, which queues one answer in a TBoxRecorder, opens
 * the box and hands back the result together with the recorded box. One test walks a table of
 * languages, types and button sets; the other covers where the title comes from and an answer that
 * names no button.
 */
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
    // The size check above does not stop the function, so an empty record gives a default
    // TShownBox here instead of front() on an empty list.
    shown = recorder.Shown().empty() ? TShownBox() : recorder.Shown().front();
    return result;
}

// Titles and captions in each language (Close has no Polish caption), answered by caption.
TEST(MessageDlg, TitlesAndButtonsOfTheLanguage)
{
    struct Case
    {
        bool polish;
        QString answer;
        TMsgDlgType type;
        TMsgDlgButtons buttons;
        TModalResult result;
        QString title;
        QStringList captions;
        QMessageBox::Icon icon;
    };
    const Case cases[] = {
        {false, "OK", TMsgDlgType::mtError, mbOK, mbOK, "Error", {"OK"}, QMessageBox::Critical},
        {false, "&No", TMsgDlgType::mtConfirmation, mbYes | mbNo, mbNo, "Confirm", {"&No", "&Yes"},
            QMessageBox::Question},
        {true, "&OK", TMsgDlgType::mtError, mbOK, mbOK, "Błąd", {"&OK"}, QMessageBox::Critical},
        {true, "&Tak", TMsgDlgType::mtConfirmation, mbYes | mbNo, mbYes, "Pytanie",
            {"&Nie", "&Tak"}, QMessageBox::Question},
        {true, "&Close", TMsgDlgType::mtWarning, mbClose | mbCancel, mbClose, "Ostrzeżenie",
            {"&Anuluj", "&Close"}, QMessageBox::Warning},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.title.toStdString());
        // The language outlasts a row, so each row sets its own before the box opens.
        if (c.polish)
            SetDlgResourcesPolish();
        else
            ResetDlgResources();
        TShownBox shown;
        EXPECT_EQ(ShowAndAnswer(shown, c.answer, "Some <b>text</b>", c.type, c.buttons), c.result);
        EXPECT_EQ(shown.title, c.title);
        EXPECT_EQ(shown.buttons, c.captions);
        EXPECT_EQ(shown.text, "Some <b>text</b>");
        EXPECT_EQ(shown.icon, c.icon);
    }
}

TEST(MessageDlg, GivenTitleWinsAndClosingPressesTheOnlyButton)
{
    TShownBox shown;
    // std::monostate carries no caption to press, yet the result is mbOK.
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

#include "ad_inet_tools.h"
#include "app_ini_file.h"
#include "lang.h"
#include "message_dlg.h"
#include "modal_watch.h"
#include "test_helpers.h"
#include "test_server.h"
#include "update_check_dialogs.h"

#include <gtest/gtest.h>

#include <QAbstractButton>
#include <QMessageBox>
#include <QWidget>

#include <filesystem>

using namespace testing_helpers;

namespace {

struct ShownBox
{
    QString objectName;
    QString text;
    QMessageBox::Icon icon = QMessageBox::NoIcon;
    std::vector<int> buttons;
};

// Records the boxes as they come, pressing the button of each one's turn in presses.
void RecordBoxes(std::vector<ShownBox> &shown, std::vector<int> presses)
{
    if (presses.empty())
        return;
    WhenModalShown([&shown, presses](QWidget *modal) {
        auto *box = qobject_cast<QMessageBox *>(modal);
        if (!box) {
            modal->close();
            return;
        }
        ShownBox record {box->objectName(), box->text(), box->icon(), {}};
        QAbstractButton *toPress = nullptr;
        for (QAbstractButton *button : box->buttons()) {
            const int result = button->property("modalResult").toInt();
            record.buttons.push_back(result);
            if (result == presses.front())
                toPress = button;
        }
        shown.push_back(record);
        RecordBoxes(shown, {presses.begin() + 1, presses.end()});
        if (toPress)
            toPress->click();
        else
            box->close();
    });
}

class UpdateCheckDialogs : public testing::Test
{
protected:
    UpdateCheckDialogs()
    {
        DownloadMode = 0;
        LanguageName = "Polski";
    }

    IsolatedUser Dir;
    const std::string Root = Dir / "www";
    QWidget Window;
    std::vector<ShownBox> Shown;
};

TEST_F(UpdateCheckDialogs, NoConnectionIsAnErrorBox)
{
    ScopedEnv base("BRIMWICK_UPDATE_BASE", DeadServerUrl() + "/");
    RecordBoxes(Shown, {mbOK});
    RunUpdateCheck(&Window);
    ASSERT_EQ(Shown.size(), 1u);
    EXPECT_EQ(Shown[0].objectName, "MessageDlg");
    EXPECT_EQ(Shown[0].icon, QMessageBox::Critical);
    EXPECT_EQ(Shown[0].text, QString::fromUtf8("Nie mogę połączyć się z serwerem"));
    EXPECT_EQ(Shown[0].buttons, std::vector<int> {mbOK});
}

TEST_F(UpdateCheckDialogs, QuestionThenRefusalOfAddressThatIsNoWebPage)
{
    WriteFile(Root + "/upd/brimwick1.Polski.upd", "2030\r\n/usr/bin/xterm\r\nNowa#13wersja\r\n");
    TestServer server({Root});
    ScopedEnv base("BRIMWICK_UPDATE_BASE", server.BaseUrl() + "/upd/");
    RecordBoxes(Shown, {mbYes, mbOK});
    RunUpdateCheck(&Window);
    ASSERT_EQ(Shown.size(), 2u);
    EXPECT_EQ(Shown[0].icon, QMessageBox::Information);
    EXPECT_EQ(Shown[0].text,
        QString::fromUtf8("Jest dostępna aktualizacja programu do wersji 2030"
                          "\r\rNowa\rwersja\r\rCzy chcesz dowiedzieć się więcej?"));
    EXPECT_EQ(Shown[0].buttons, (std::vector<int> {mbYes, mbNo}));
    EXPECT_EQ(Shown[1].icon, QMessageBox::Critical);
    EXPECT_TRUE(Shown[1].text.endsWith("\r/usr/bin/xterm")) << Shown[1].text.toStdString();
}

} // namespace

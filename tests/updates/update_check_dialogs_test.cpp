/*
 * Runs the update check with its real message boxes and compares icon, text and buttons with the
 * expected ones. A recorder answers the boxes, and an environment variable leads the check to a
 * dead or a local server.
 */
#include "ad_inet_tools.h"
#include "app_ini_file.h"
#include "lang.h"
#include "message_dlg.h"
#include "modal_watch.h"
#include "test_helpers.h"
#include "test_server.h"
#include "update_check_dialogs.h"

#include <gtest/gtest.h>

#include <QMessageBox>
#include <QWidget>

#include <filesystem>

using namespace testing_helpers;

namespace {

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
};

TEST_F(UpdateCheckDialogs, NoConnectionIsAnErrorBox)
{
    ScopedEnv base("BRIMWICK_UPDATE_BASE", DeadServerUrl() + "/");
    TBoxRecorder recorder({mbOK});
    RunUpdateCheck(&Window);
    const std::vector<TShownBox> &Shown = recorder.Shown();
    // Stops the test before Shown[0] is read from an empty list.
    ASSERT_EQ(Shown.size(), 1u);
    EXPECT_EQ(Shown[0].objectName, "MessageDlg");
    EXPECT_EQ(Shown[0].icon, QMessageBox::Critical);
    EXPECT_EQ(Shown[0].text, QString::fromUtf8("Nie mogę połączyć się z serwerem"));
    EXPECT_EQ(Shown[0].results, std::vector<int> {mbOK});
}

TEST_F(UpdateCheckDialogs, QuestionThenRefusalOfAddressThatIsNoWebPage)
{
    WriteFile(Root + "/upd/brimwick1.Polski.upd", "2030\r\n/usr/bin/xterm\r\nNowa#13wersja\r\n");
    TestServer server({Root});
    ScopedEnv base("BRIMWICK_UPDATE_BASE", server.BaseUrl() + "/upd/");
    // One answer for each box in order of appearance: Yes to the question, OK to the refusal.
    TBoxRecorder recorder({mbYes, mbOK});
    RunUpdateCheck(&Window);
    const std::vector<TShownBox> &Shown = recorder.Shown();
    ASSERT_EQ(Shown.size(), 2u);
    EXPECT_EQ(Shown[0].icon, QMessageBox::Information);
    EXPECT_EQ(Shown[0].text,
        QString::fromUtf8("Jest dostępna aktualizacja programu do wersji 2030"
                          "\r\rNowa\rwersja\r\rCzy chcesz dowiedzieć się więcej?"));
    EXPECT_EQ(Shown[0].results, (std::vector<int> {mbYes, mbNo}));
    EXPECT_EQ(Shown[1].icon, QMessageBox::Critical);
    EXPECT_TRUE(Shown[1].text.endsWith("\r/usr/bin/xterm")) << Shown[1].text.toStdString();
}

} // namespace

// Closing the main window while a validation runs: the validation stops first, then the
// window closes.
#include "brimwick_main.h"
#include "report_view.h"
#include "test_helpers.h"
#include "xerces_session.h"

#include <gtest/gtest.h>

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QFile>
#include <QTimer>

#include <filesystem>
#include <string>

using namespace testing_helpers;

namespace {

// Asks the window to close from a timer callback while a validation runs and checks two stages:
// the close is first refused with the window still shown, then the window goes away by itself. The
// test relies on XmlOpen processing events as it validates, so the callback runs inside that call
// and the checks after it see the cancelled state.
TEST(MainWindowClose, ClosingDuringAValidationCancelsItAndClosesWhenItHasStopped)
{
    XercesSession parser;
    TempDir common;
    std::filesystem::create_directories(common / "Fernhale/Brimwick");
    std::filesystem::create_directory_symlink(
        BRIMWICK_TEST_SCHEMAS, common / "Fernhale/Brimwick/Schemas");
    ScopedEnv documents("BRIMWICK_COMMON_DOCUMENTS", common.Path());
    // Large enough that the validation is still running when the close comes.
    std::string document = "<r>";
    for (int i = 0; i < 2000000; ++i)
        document += "<e a=\"1\">tekst</e>\n";
    const QString file = QString::fromStdString(common.Write("big.xml", document + "</r>"));

    TBrimwickFrmMain window({}, QString::fromStdString(SchemasPathFor(common.Path())));
    window.show();
    // Each flag starts at the value its check rejects, so a callback that has not run by then
    // fails the test.
    bool validatingAtClose = false;
    bool closeAccepted = true;
    bool visibleAfterClose = false;
    // Queued before XmlOpen, because code placed after that call would find the validation already
    // over.
    QTimer::singleShot(0, &window, [&] {
        validatingAtClose = window.Validating();
        closeAccepted = window.close();
        visibleAfterClose = window.isVisible();
    });
    window.XmlOpen(file);

    EXPECT_TRUE(validatingAtClose);
    EXPECT_FALSE(closeAccepted);
    EXPECT_TRUE(visibleAfterClose);
    EXPECT_EQ(window.Memo1->Lines().last(), "Walidacja przerwana.");
    EXPECT_FALSE(window.Validating());
    QElapsedTimer waited;
    waited.start();
    // The postponed close needs the event loop, so events are pumped here, with a limit that keeps
    // a window that stays open from hanging the test.
    while (window.isVisible() && waited.elapsed() < 10000)
        QCoreApplication::processEvents(QEventLoop::AllEvents, 50);
    EXPECT_FALSE(window.isVisible());
}

} // namespace

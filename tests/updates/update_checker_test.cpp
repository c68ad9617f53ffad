/*
 * Checks the update check from the choice of addresses to the message shown. The tests run it
 * through a user interface that records its calls, either with a download function passed in by
 * the test or against a local server that serves the files written by Publish.
 * BRIMWICK_UPDATE_BASE leads the check to the wanted address, and settings and temporary files lie
 * in an isolated user folder. LanguageName and DownloadMode are globals that outlive a test, so
 * the fixture puts them back.
 */
#include "ad_inet_tools.h"
#include "app_identity.h"
#include "app_ini_file.h"
#include "fernhale_application.h"
#include "ini_file.h"
#include "lang.h"
#include "test_helpers.h"
#include "test_server.h"
#include "utils.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <sys/stat.h>

using namespace testing_helpers;

namespace {

const std::string Updmsg1 = "Masz zainstalowaną najnowszą wersję programu.";
const std::string Updmsg2 = "Używasz najnowszej, jeszcze niepublikowanej wersji!";
const std::string Updmsg3a = "Jest dostępna aktualizacja programu do wersji ";
const std::string Updmsg5 = "Czy chcesz dowiedzieć się więcej?";
const std::string Updmsg6 = "Nie mogę połączyć się z serwerem";

// Records every box and answers questions with Answer.
class RecordingUi : public TUpdateCheckUi
{
public:
    void Inform(const std::string &text) override { Shown.push_back("inform: " + text); }
    void Error(const std::string &text) override { Shown.push_back("error: " + text); }
    bool AskYesNo(const std::string &text) override
    {
        Shown.push_back("ask: " + text);
        return Answer;
    }
    void OpenAddress(const std::string &address) override { Shown.push_back("open: " + address); }

    bool Answer = false;
    std::vector<std::string> Shown;
};

class UpdateCheck : public testing::Test
{
protected:
    UpdateCheck() { DownloadMode = 0; }
    ~UpdateCheck() override
    {
        DownloadMode = 0;
        LanguageName = OldLanguage;
    }

    void Publish(const std::string &language, const std::string &content)
    {
        // The language comes with its dot: .Polski gives brimwick1.Polski.upd.
        WriteFile(Root + "/download/upd/brimwick1" + language + ".upd", content);
    }

    std::vector<std::string> Check(const std::string &base)
    {
        ScopedEnv updateBase("BRIMWICK_UPDATE_BASE", base);
        RunUpdateCheck(Ui);
        // Shown is not emptied here, so a test that compares more than one result must clear it
        // between calls or it gets the earlier boxes too.
        return Ui.Shown;
    }

    std::string Settings() const { return ReadFile(Dir / "data/Fernhale/brimwick.ini"); }

    IsolatedUser Dir;
    const std::string Root = Dir / "www";
    const std::string OldLanguage = LanguageName;
    RecordingUi Ui;
};

struct OrderCase
{
    const char *language;
    const char *base;
    std::vector<std::string> urls;
};

class AddressOrder : public UpdateCheck, public testing::WithParamInterface<OrderCase>
{
};

TEST_P(AddressOrder, ForLanguage)
{
    const OrderCase &c = GetParam();
    LanguageName = c.language;
    std::vector<std::string> tried;
    // Refusing each download makes the checker go through its whole list. The single error box
    // expected below shows that failed addresses are not reported one by one.
    TUpdatesChecker checker(Ui, [&](const std::string &url, const std::string &) {
        tried.push_back(url);
        return false;
    });
    ScopedEnv updateBase("BRIMWICK_UPDATE_BASE", c.base);
    checker.CheckForUpdates();
    EXPECT_EQ(tried, c.urls);
    EXPECT_EQ(Ui.Shown, std::vector<std::string> {"error: " + Updmsg6});
}

TEST_F(UpdateCheck, InformationFileGoesIntoAFolderOfItsOwn)
{
    std::vector<std::string> targets;
    {
        TUpdatesChecker checker(Ui, [&](const std::string &, const std::string &fileName) {
            const std::string folder = std::filesystem::path(fileName).parent_path();
            struct stat info
            {
            };
            EXPECT_EQ(::lstat(folder.c_str(), &info), 0);
            EXPECT_TRUE(S_ISDIR(info.st_mode));
            EXPECT_EQ(info.st_mode & 07777, 0700u) << folder;
            // The folder is there but the file is not yet: DownloadUrlToFile throws when its
            // target already exists.
            EXPECT_FALSE(Exists(fileName));
            targets.push_back(fileName);
            // 2023 counts as the installed version in these tests, so this file yields the message
            // that the program is up to date.
            WriteFile(fileName, "2023\r\nhttps://example.org/\r\n");
            return true;
        });
        ScopedEnv updateBase("BRIMWICK_UPDATE_BASE", "http://h/");
        checker.CheckForUpdates();
    }
    ASSERT_EQ(targets.size(), 1u);
    EXPECT_EQ(targets[0].rfind(Dir / "tmp/brimwick-", 0), 0u) << targets[0];
    // Looked for only after the block above has ended the checker's life, when its folder must be
    // gone.
    EXPECT_FALSE(Exists(std::filesystem::path(targets[0]).parent_path()));
    EXPECT_EQ(Ui.Shown, std::vector<std::string> {"inform: " + Updmsg1});
}

const std::string B = "http://h/download/upd/brimwick1";

INSTANTIATE_TEST_SUITE_P(Cases, AddressOrder,
    testing::Values(
        OrderCase {"Polski", "http://h/download/upd/", {B + ".Polski.upd", B + ".English.upd"}},
        OrderCase {"English", "http://h/download/upd/", {B + ".English.upd", B + ".Polski.upd"}},
        OrderCase {"Deutsch", "http://h/download/upd/",
            {B + ".Deutsch.upd", B + ".English.upd", B + ".Polski.upd"}},
        OrderCase {"", "http://h/download/upd/", {B + ".upd", B + ".Polski.upd"}},
        // Exact comparisons; a base without a scheme gets "http://".
        OrderCase {"polski", "h/download/upd/",
            {B + ".polski.upd", B + ".English.upd", B + ".Polski.upd"}},
        OrderCase {"Polski", "https://s/u/",
            {"https://s/u/brimwick1.Polski.upd", "https://s/u/brimwick1.English.upd"}}),
    [](const auto &info) { return "Case" + std::to_string(info.index); });

TEST(UpdateBaseAddress, MakersHostByDefault)
{
    ScopedEnv updateBase("BRIMWICK_UPDATE_BASE", std::nullopt);
    EXPECT_EQ(UpdateBaseAddress(), std::string("http://") + MakerUpdateHost() + "/download/upd/");
}

struct VersionCase
{
    const char *name;
    const char *file;
    std::vector<std::string> shown;
};

class Versions : public UpdateCheck, public testing::WithParamInterface<VersionCase>
{
};

TEST_P(Versions, MessageForPublishedVersion)
{
    LanguageName = "Polski";
    Publish(".Polski", GetParam().file);
    TestServer server({Root});
    EXPECT_EQ(Check(server.BaseUrl() + "/download/upd/"), GetParam().shown);
    // The update information file is gone once read.
    EXPECT_TRUE(std::filesystem::is_empty(Dir / "tmp"));
}

const VersionCase VersionCases[] = {
    {"Equal", "2023\r\nhttps://example.org/\r\n", {"inform: " + Updmsg1}},
    {"Lower", "2022.9\r\nhttps://example.org/\r\n", {"inform: " + Updmsg2}},
    {"PageWithoutDigitsReadsAsLower", "<!DOCTYPE html>\r\n<html><body>Moved</body></html>\r\n",
        {"inform: " + Updmsg2}},
    {"HigherWithComma", "2023,5\r\nhttps://example.org/\r\n",
        {"ask: " + Updmsg3a + "2023,5\r\r" + Updmsg5}},
    {"HigherWithPointAndExtraText",
        "2023.5\r\nhttps://example.org/\r\nJedna#13Druga\r\nignored\r\n",
        {"ask: " + Updmsg3a + "2023.5\r\rJedna\rDruga\r\r" + Updmsg5}},
    {"LineFeedsOnlyAndNoLastBreak", "v 2024\nhttps://example.org/\nNowe",
        {"ask: " + Updmsg3a + "v 2024\r\rNowe\r\r" + Updmsg5}},
    {"CentralEuropeanCodePage",
        "2024\r\nhttps://example.org/\r\nPoprawki b\xB3\xEA"
        "d\xF3w\r\n",
        {"ask: " + Updmsg3a + "2024\r\rPoprawki błędów\r\r" + Updmsg5}},
    {"Utf8", "2024\r\nhttps://example.org/\r\nPoprawki błędów\r\n",
        {"ask: " + Updmsg3a + "2024\r\rPoprawki błędów\r\r" + Updmsg5}},
};

INSTANTIATE_TEST_SUITE_P(Cases, Versions, testing::ValuesIn(VersionCases),
    [](const auto &info) { return std::string(info.param.name); });

struct AddressCase
{
    const char *line2;
    bool opened;
};

class PageAddress : public UpdateCheck, public testing::WithParamInterface<AddressCase>
{
};

// Yes opens line 2 only when it is a web address; anything else is refused with a box.
TEST_P(PageAddress, OpenedOnlyWhenWebAddress)
{
    const AddressCase &c = GetParam();
    LanguageName = "English";
    Publish(".English", std::string("2030\r\n") + c.line2 + "\r\n");
    TestServer server({Root});
    Ui.Answer = true;
    const auto shown = Check(server.BaseUrl() + "/download/upd/");
    // The question, then either the opening or the refusal; stopping here keeps shown[1] in range.
    ASSERT_EQ(shown.size(), 2u);
    if (c.opened) {
        EXPECT_EQ(shown[1], std::string("open: ") + c.line2);
    } else {
        EXPECT_EQ(shown[1].rfind("error: Adres strony z opisem aktualizacji", 0), 0u) << shown[1];
        // The refused address is shown after a carriage return. For the empty address the search
        // is met by any carriage return in the message.
        EXPECT_NE(shown[1].find(std::string("\r") + c.line2), std::string::npos) << shown[1];
    }
}

INSTANTIATE_TEST_SUITE_P(Cases, PageAddress,
    testing::Values(AddressCase {"https://example.org/new", true},
        AddressCase {"HTTP://example.org/", true}, AddressCase {"/usr/bin/xterm", false},
        AddressCase {"file:///etc/passwd", false}, AddressCase {"javascript:alert(1)", false},
        AddressCase {"", false}),
    [](const auto &info) { return "Case" + std::to_string(info.index); });

TEST_F(UpdateCheck, NoIsNotOpened)
{
    Publish(".Polski", "2030\r\nhttps://example.org/\r\n");
    LanguageName = "Polski";
    TestServer server({Root});
    const auto shown = Check(server.BaseUrl() + "/download/upd/");
    // Ui.Answer is still false, so a second entry would mean that the address was opened against
    // the answer.
    ASSERT_EQ(shown.size(), 1u);
    EXPECT_EQ(shown[0].rfind("ask: ", 0), 0u);
}

TEST_F(UpdateCheck, EnglishFileWhenLanguageFileIsMissing)
{
    LanguageName = "Deutsch";
    Publish(".English", "2023\r\nhttps://example.org/\r\n");
    // An older version, so that reading this file instead of the English one would give a
    // different message.
    Publish(".Polski", "2022\r\nhttps://example.org/\r\n");
    TestServer server({Root});
    EXPECT_EQ(Check(server.BaseUrl() + "/download/upd/"),
        std::vector<std::string> {"inform: " + Updmsg1});
}

TEST_F(UpdateCheck, NoConnectionForDeadServerErrorsAndUntrustedCertificate)
{
    LanguageName = "Polski";
    // Both files are valid and name the installed version, so a response wrongly accepted would
    // show the up-to-date message instead of the error.
    Publish(".Polski", "2023\r\nhttps://example.org/\r\n");
    Publish(".English", "2023\r\nhttps://example.org/\r\n");
    TestServer plain({Root});
    TestServer tls({Root, 0, true});
    for (const std::string &base : {DeadServerUrl() + "/download/upd/",
             plain.BaseUrl() + "/error/download/upd/", tls.BaseUrl() + "/download/upd/"}) {
        Ui.Shown.clear();
        EXPECT_EQ(Check(base), std::vector<std::string> {"error: " + Updmsg6}) << base;
    }
}

TEST_F(UpdateCheck, EveryCheckRecordsItsTime)
{
    ScopedEnv tz("TZ", "UTC");
    tzset();
    WriteFile(Dir / "data/Fernhale/brimwick.ini",
        "[Updates]\r\nRecentCheckAge=0\r\n[DEBUG]\r\nlog=0\r\n");
    for (int i = 0; i < 2; ++i) {
        // Put back to 0 in each round, so the second round proves a fresh write and not the value
        // left by the first.
        IniFile::WriteString(Dir / "data/Fernhale/brimwick.ini", "Updates", "RecentCheckAge", "0");
        // Seconds become days with a fraction: a time of 43200 gives 0.5, and 25569.5 with the
        // offset. Taken before and after the check to bracket the written value.
        const double before = static_cast<double>(std::time(nullptr)) / 86400 + 25569;
        Check(DeadServerUrl() + "/");
        const double after = static_cast<double>(std::time(nullptr) + 1) / 86400 + 25569;
        const std::string settings = Settings();
        EXPECT_NE(settings.find("\r\n[DEBUG]\r\nlog=0\r\n"), std::string::npos) << settings;
        const double written
            = StrToFloatLoose(IniFile::Parse(settings).ReadString("Updates", "RecentCheckAge", ""));
        EXPECT_GE(written, before);
        EXPECT_LE(written, after + 2);
        // The fraction is the time of day: the written value minus whole days is now.
        const double days = written - before;
        // Allows two seconds: a value one day and one second ahead leaves a remainder of 1/86400,
        // which passes.
        EXPECT_LT(std::abs(days - std::round(days)), 2.0 / 86400) << written;
    }
}

TEST_F(UpdateCheck, UnwritableSettingsReachTheCaller)
{
    // A folder where the settings file should be.
    std::filesystem::create_directories(Dir / "data/Fernhale/brimwick.ini");
    // The server is dead as well, yet the failed write still comes out as an exception.
    EXPECT_THROW(Check(DeadServerUrl() + "/"), IniWriteError);
}

} // namespace

// The shipped English language file against the real windows and against the message keys
// that the program's sources look up.
#include "about.h"
#include "brimwick_main.h"
#include "finding_reasons.h"
#include "geometry_findings.h"
#include "ini_file.h"
#include "lang.h"
#include "language_step.h"
#include "qt_print.h"

#include <gtest/gtest.h>

#include <QFile>
#include <QTemporaryDir>

#include <optional>
#include <set>
#include <string>

namespace {

// Where the sources look a message up, collected from them at build time.
struct TMessageUse
{
    const char *key;
    const char *source;
};

const TMessageUse MessageUses[] = {
#include "message_keys.inc"
};

IniFile ShippedEnglish()
{
    QFile shipped(BRIMWICK_ENGLISH_LNG);
    EXPECT_TRUE(shipped.open(QIODevice::ReadOnly)) << BRIMWICK_ENGLISH_LNG;
    return IniFile::Parse(shipped.readAll().toStdString());
}

TEST(EnglishLanguageFile, HasATextForEveryMessageTheSourcesLookUp)
{
    const IniFile english = ShippedEnglish();
    std::set<std::string> used;
    for (const TMessageUse &use : MessageUses) {
        used.insert(use.key);
        const std::optional<std::string> value = english.Read("Messages", use.key);
        EXPECT_TRUE(value && !value->empty())
            << "no English text for \"" << use.key << "\", used in " << use.source;
    }
    // The reasons of findings are looked up by keys made from the kinds of finding.
    for (const std::string &key : FindingReasonKeys()) {
        used.insert(key);
        const std::optional<std::string> value = english.Read("Messages", key);
        EXPECT_TRUE(value && !value->empty()) << "no English text for the reason \"" << key << '"';
    }
    // The geometry rules keep their reasons' keys in their table.
    for (const geometry::GeometryRuleInfo &rule : geometry::GeometryRules()) {
        const std::string key(rule.ReasonKey);
        used.insert(key);
        const std::optional<std::string> value = english.Read("Messages", key);
        EXPECT_TRUE(value && !value->empty()) << "no English text for the reason \"" << key << '"';
    }
    // The collection reaches the window, the terminal program, the core and its wrappers.
    for (const char *key : {"msgFindTitle", "msgBatchSummary", "msgReportTitle", "updmsg6"})
        EXPECT_TRUE(used.count(key)) << key << " not collected";
    // And every English text belongs to a key that is still looked up.
    for (const std::string &key : english.ReadKeys("Messages"))
        EXPECT_TRUE(used.count(key)) << "English text for \"" << key << "\", which no source uses";
}

// The windows after the language step has applied the shipped English file to them.
class EnglishWindows : public ::testing::Test
{
protected:
    void SetUp() override
    {
        ASSERT_TRUE(FDir.isValid());
        ASSERT_TRUE(QFile::copy(BRIMWICK_ENGLISH_LNG, FDir.filePath("English.lng")));
        LanguageName = "English";
        RunInterfaceLanguageStep(&Main, FDir.path().toStdString());
    }

    QTemporaryDir FDir;
    TBrimwickFrmMain Main {{}, {}};
    TAboutBox About;
    const IniFile English = ShippedEnglish();
};

TEST_F(EnglishWindows, EveryEntryReachesAComponentOfTheRealWindows)
{
    const QObject *windows[] = {&Main, &About};
    for (const std::string &key : English.ReadKeys("Translations")) {
        const QStringList names = QString::fromStdString(key).split('.');
        ASSERT_GE(names.size(), 2) << key;
        const QObject *window = nullptr;
        for (const QObject *candidate : windows) {
            if (candidate->objectName() == names[0])
                window = candidate;
        }
        ASSERT_NE(window, nullptr) << "no window " << key;
        const QObject *target = names.size() == 2 ? window : window->findChild<QObject *>(names[1]);
        ASSERT_NE(target, nullptr) << "no component " << key;
        const QVariant value = target->property(names.last().toLatin1());
        ASSERT_TRUE(value.isValid()) << "no property " << key;
        EXPECT_EQ(value.toString().toStdString(), *English.Read("Translations", key)) << key;
    }
}

TEST_F(EnglishWindows, EveryCaptionOfTheRealWindowsHasAnEnglishText)
{
    const QObject *windows[] = {&Main, &About};
    for (const QObject *window : windows) {
        QObjectList components = window->findChildren<QObject *>();
        components.prepend(const_cast<QObject *>(window));
        for (const QObject *component : components) {
            const QVariant caption = component->property("Caption");
            // The main window's caption is the application title the program composes.
            if (component->objectName().isEmpty() || caption.toString().isEmpty()
                || component == &Main)
                continue;
            const std::string key = component == window
                ? window->objectName().toStdString() + ".Caption"
                : (window->objectName() + '.' + component->objectName() + ".Caption").toStdString();
            EXPECT_TRUE(English.Read("Translations", key)) << "no English caption " << key;
        }
    }
}

} // namespace

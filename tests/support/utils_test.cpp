/*
 * Checks small helpers: loose reading of numbers, cutting of extensions, number and date text by
 * locale, and a temporary folder that removes itself. The number and path tests compare results
 * with tables. The locale and folder tests first steer the process through environment variables,
 * which the helpers must follow.
 */
#include "temp_folder.h"
#include "test_helpers.h"
#include "utils.h"

#include <gtest/gtest.h>

#include <cmath>
#include <ctime>
#include <locale.h>
#include <sys/stat.h>
#include <unistd.h>

using namespace testing_helpers;

namespace {

struct FloatCase
{
    const char *text;
    double value;
};

class Loose : public testing::TestWithParam<FloatCase>
{
};

TEST_P(Loose, ReadsEitherSeparator)
{
    EXPECT_DOUBLE_EQ(StrToFloatLoose(GetParam().text), GetParam().value) << GetParam().text;
}

// In "1.234,5" the first separator becomes the decimal point and the later one is dropped, giving
// 1.2345 and not 1234.5. Leading exponent letters go too, so "eE2e3" is read as 2e3. Text with no
// digits gives 0 rather than an error.
INSTANTIATE_TEST_SUITE_P(Texts, Loose,
    testing::Values(FloatCase {"2023", 2023}, FloatCase {"2023.5", 2023.5},
        FloatCase {"2023,5", 2023.5}, FloatCase {"v 2023.5", 2023.5}, FloatCase {"1.234,5", 1.2345},
        FloatCase {"-3", -3}, FloatCase {"E5", 5}, FloatCase {"eE2e3", 2000}, FloatCase {"", 0},
        FloatCase {"<!DOCTYPE html>", 0}, FloatCase {"-", 0},
        // Still malformed after cleaning: the leading number counts.
        FloatCase {"2023e", 2023}, FloatCase {"20-23", 20}, FloatCase {"1e2e3", 100}),
    [](const auto &info) { return "Case" + std::to_string(info.index); });

TEST(Loose, HugeExponentSaturates)
{
    // 1e999 is beyond the range of a double and must give infinity, not an exception or 0.
    EXPECT_TRUE(std::isinf(StrToFloatLoose("1e999")));
}

TEST(PathWithoutExt, CutsFileNameExtensionOnly)
{
    // A dot in a folder name does not count, and one extension goes at most. In "a.txtx.txt" the
    // first ".txt" is part of another extension, so the cut must be at the end of the name.
    const std::pair<const char *, const char *> cases[] = {
        {"/home/u/.local/share/Fernhale/brimwick.ini", "/home/u/.local/share/Fernhale/brimwick"},
        {"/opt/app.d/brimwick", "/opt/app.d/brimwick"},
        {"/tmp/report.ini.ini", "/tmp/report.ini"},
        {"/tmp/a.txtx.txt", "/tmp/a.txtx"},
        {"brimwick", "brimwick"},
    };
    for (const auto &[path, expected] : cases)
        EXPECT_EQ(PathWithoutExt(path), expected) << path;
}

TEST(FloatToText, GeneralFormatWithGivenSeparator)
{
    EXPECT_EQ(FloatToText(45276.5625, ","), "45276,5625");
    EXPECT_EQ(FloatToText(2023, ","), "2023");
    // The result keeps 15 significant digits, five before the point and ten after it.
    EXPECT_EQ(FloatToText(45276.562534722222, "."), "45276.5625347222");
}

// 14 December 2023, 13:30:45 UTC
constexpr std::time_t SampleTime = 1702560645;

struct LocaleCase
{
    const char *name; // of the test
    const char *locale;
    const char *dateTime; // of SampleTime
    const char *decimalSeparator;
};

class LocaleText : public testing::TestWithParam<LocaleCase>
{
};

TEST_P(LocaleText, DateTimeAndDecimalSeparator)
{
    const LocaleCase &c = GetParam();
    // Only a probe: a null result means that the system lacks the locale, and the test is skipped
    // instead of failing.
    locale_t installed = newlocale(LC_ALL_MASK, c.locale, locale_t(0));
    if (!installed)
        GTEST_SKIP() << c.locale << " is not installed";
    freelocale(installed);
    ScopedEnv tz("TZ", "UTC");
    ScopedEnv locale("LC_ALL", c.locale);
    // Makes the C library read TZ again, so it has to follow the change above.
    tzset();
    EXPECT_EQ(LocaleDateTimeText(SampleTime), c.dateTime);
    EXPECT_EQ(LocaleDecimalSeparator(), c.decimalSeparator);
}

const LocaleCase LocaleCases[] = {
    {"CLocale", "C", "12/14/23 13:30:45", "."},
    {"PolishLocale", "pl_PL.UTF-8", "14.12.2023 13:30:45", ","},
};
INSTANTIATE_TEST_SUITE_P(Locales, LocaleText, testing::ValuesIn(LocaleCases),
    [](const auto &info) { return std::string(info.param.name); });

TEST(TempFolder, PrivateFreshAndRemovedWithItsFiles)
{
    TempDir dir;
    ScopedEnv tmp("TMPDIR", dir.Path());
    std::string first;
    {
        const TTempFolder a;
        const TTempFolder b;
        // Copied because the path is still needed after the folder object is gone.
        first = a.Path();
        EXPECT_NE(a.Path(), b.Path());
        // rfind with position 0 looks at the start alone, so this asks whether the path begins
        // with the prefix.
        EXPECT_EQ(a.Path().rfind(dir.Path() + "/brimwick-", 0), 0u) << a.Path();
        struct stat info
        {
        };
        // lstat does not follow links, so a link to a folder would fail the check below.
        ASSERT_EQ(::lstat(a.Path().c_str(), &info), 0);
        EXPECT_TRUE(S_ISDIR(info.st_mode));
        // The mask takes in the setuid, setgid and sticky bits, so the mode must be exactly 0700.
        EXPECT_EQ(info.st_mode & 07777, 0700u);
        EXPECT_EQ(info.st_uid, ::getuid());
        // FilePath only joins the names; it creates nothing.
        EXPECT_EQ(a.FilePath("x"), a.Path() + "/x");
        EXPECT_FALSE(Exists(a.FilePath("x")));
        // Leaves the folder filled, so that its removal has to delete contents as well.
        WriteFile(a.FilePath("x"), "data");
    }
    EXPECT_FALSE(Exists(first));
}

} // namespace

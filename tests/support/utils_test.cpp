#include "test_helpers.h"
#include "utils.h"

#include <gtest/gtest.h>

#include <cmath>
#include <ctime>
#include <locale.h>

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
    EXPECT_TRUE(std::isinf(StrToFloatLoose("1e999")));
}

TEST(PathWithoutExt, CutsFileNameExtensionOnly)
{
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
    EXPECT_EQ(FloatToText(45276.562534722222, "."), "45276.5625347222");
}

// 14 December 2023, 13:30:45 UTC
constexpr std::time_t SampleTime = 1702560645;

TEST(LocaleText, CLocale)
{
    ScopedEnv tz("TZ", "UTC");
    ScopedEnv locale("LC_ALL", "C");
    tzset();
    EXPECT_EQ(LocaleDateTimeText(SampleTime), "12/14/23 13:30:45");
    EXPECT_EQ(LocaleDecimalSeparator(), ".");
}

TEST(LocaleText, PolishLocale)
{
    locale_t polish = newlocale(LC_ALL_MASK, "pl_PL.UTF-8", locale_t(0));
    if (!polish)
        GTEST_SKIP() << "pl_PL.UTF-8 is not installed";
    freelocale(polish);
    ScopedEnv tz("TZ", "UTC");
    ScopedEnv locale("LC_ALL", "pl_PL.UTF-8");
    tzset();
    EXPECT_EQ(LocaleDateTimeText(SampleTime), "14.12.2023 13:30:45");
    EXPECT_EQ(LocaleDecimalSeparator(), ",");
}

TEST(MakeTempFileName, StampWithoutSeparatorsThenNumber)
{
    TempDir dir;
    ScopedEnv tmp("TMPDIR", dir.Path());
    ScopedEnv locale("LC_ALL", "C");
    const std::string name = MakeTempFileName();
    ASSERT_EQ(name.rfind(dir.Path() + "/", 0), 0u) << name;
    const std::string rest = name.substr(dir.Path().size() + 1);
    // "12/14/23 13:30:45" gives twelve digits; the number adds one to four.
    EXPECT_GE(rest.size(), 13u);
    EXPECT_LE(rest.size(), 16u);
    EXPECT_EQ(rest.find_first_not_of("0123456789"), std::string::npos) << rest;
    EXPECT_FALSE(Exists(name));
}

} // namespace

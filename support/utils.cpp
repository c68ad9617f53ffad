// Small routines shared by the program: loose numbers in text, the locale's dates and decimals.
#include "utils.h"

#include "file_path.h"
#include "text.h"

#include <charconv>
#include <clocale>
#include <cstdlib>
#include <filesystem>
#include <langinfo.h>
#include <locale.h>
#include <memory>
#include <random>
#include <system_error>

namespace {

// Supplies the temporary folder, lenient number reading, dates and decimals as the user's locale
// writes them, and pseudo-random integers. The locale routines get a handle of their own from
// UserLocale, query it through the "_l" functions and free it on return, so the process's current
// locale is neither consulted nor changed. What they read from a locale is in that locale's
// character set and goes through text::ToUtf8 with its CODESET, which is why their masks include
// LC_CTYPE.
struct LocaleDeleter
{
    void operator()(locale_t locale) const { freelocale(locale); }
};
using LocaleHandle = std::unique_ptr<std::remove_pointer_t<locale_t>, LocaleDeleter>;

// The user's locale for one category as the environment names it, whatever the process's
// current locale is; the C locale when the environment names none that is installed.
LocaleHandle UserLocale(int categoryMask)
{
    locale_t locale = newlocale(categoryMask, "", locale_t(0));
    if (!locale)
        locale = newlocale(categoryMask, "C", locale_t(0));
    return LocaleHandle(locale);
}

} // namespace

std::string TempFolder()
{
    std::error_code ec;
    std::string folder = std::filesystem::temp_directory_path(ec).string();
    if (ec || folder.empty())
        folder = "/tmp";
    // back() needs a non-empty string, which the fallback above guarantees.
    if (folder.back() != filepath::Separator)
        folder += filepath::Separator;
    return folder;
}

double StrToFloatLoose(const std::string &input)
{
    std::string s;
    for (char c : input) {
        if (c == '.')
            c = ',';
        if ((c >= '0' && c <= '9') || c == ',' || c == '-' || c == 'E' || c == 'e')
            s += c;
    }
    // An "E" left over from a word would stop strtod at once: "Exp 12" is cleaned to "E12", and
    // only without the "E" does it read as 12.
    const auto firstNonE = s.find_first_not_of("Ee");
    s.erase(0, firstNonE == std::string::npos ? s.size() : firstNonE);
    if (s.empty())
        return 0;
    const auto comma = s.find(',');
    // The first separator becomes the decimal point and later ones are dropped, so "1.2.3" turns
    // into "1,2,3" and then "1.23".
    if (comma != std::string::npos) {
        s[comma] = '.';
        std::erase(s, ',');
    }
    // strtod in the C locale reads the longest leading number and saturates on overflow.
    static const LocaleHandle cLocale(newlocale(LC_NUMERIC_MASK, "C", locale_t(0)));
    char *end = nullptr;
    const double value = strtod_l(s.c_str(), &end, cLocale.get());
    return end == s.c_str() ? 0 : value;
}

std::string PathWithoutExt(const std::string &path)
{
    const std::string ext = filepath::ExtractFileExt(path);
    return path.substr(0, path.size() - ext.size());
}

std::string LocaleDateTimeText(std::time_t time, bool withTime)
{
    const LocaleHandle locale = UserLocale(LC_TIME_MASK | LC_CTYPE_MASK);
    std::tm local {};
    localtime_r(&time, &local);
    std::string format = nl_langinfo_l(D_FMT, locale.get());
    if (withTime)
        format += std::string(" ") + nl_langinfo_l(T_FMT, locale.get());
    char buffer[256];
    // When the text does not fit, strftime_l returns 0 and leaves the buffer unspecified; the view
    // of n bytes is then empty.
    const std::size_t n = strftime_l(buffer, sizeof buffer, format.c_str(), &local, locale.get());
    return text::ToUtf8(std::string_view(buffer, n), nl_langinfo_l(CODESET, locale.get()));
}

std::string LocaleDecimalSeparator()
{
    const LocaleHandle locale = UserLocale(LC_NUMERIC_MASK | LC_CTYPE_MASK);
    const char *point = nl_langinfo_l(RADIXCHAR, locale.get());
    const std::string separator = point && *point ? point : ".";
    return text::ToUtf8(separator, nl_langinfo_l(CODESET, locale.get()));
}

std::string FloatToText(double value, const std::string &decimalSeparator)
{
    char buffer[64];
    // Fifteen digits hide binary rounding: 0.1 + 0.2 gives "0.3". Large values take an exponent,
    // as in "1e+20", and still fit the buffer easily.
    const auto result
        = std::to_chars(buffer, buffer + sizeof buffer, value, std::chars_format::general, 15);
    return text::ReplaceAll(std::string(buffer, result.ptr), ".", decimalSeparator);
}

int RandomInt(int range)
{
    static std::mt19937 generator {std::random_device {}()};
    return range <= 1 ? 0 : std::uniform_int_distribution<int>(0, range - 1)(generator);
}

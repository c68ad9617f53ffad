// Text helpers shared by the core: ASCII case, trimming, formatting, character sets.
#pragma once

#include <cstdint>
#include <initializer_list>
#include <optional>
#include <stdexcept>
#include <string>
#include <string_view>

// Text helpers shared by the core. Strings are UTF-8 unless a name says otherwise.
namespace text {

// Upper case of the ASCII letters a to z only; every other byte stays.
std::string AsciiUpper(std::string_view s);
bool SameTextAscii(std::string_view a, std::string_view b);
// Removes blanks and control characters (bytes up to space) at both ends.
std::string Trim(std::string_view s);
std::string ReplaceAll(std::string s, std::string_view from, std::string_view to);
bool StartsWith(std::string_view s, std::string_view prefix);
// An integer as settings and language files write it: an optional sign, then decimal digits
// or, after "$" or "0x", hexadecimal ones. Nothing may surround it; nullopt when it is not
// such a number or does not fit.
std::optional<std::int64_t> ParseInteger(std::string_view s);

bool IsValidUtf8(std::string_view s);
// Decodes text in the named character set to UTF-8; malformed input yields U+FFFD.
std::string ToUtf8(std::string_view bytes, const char *charset);
// Encodes UTF-8 text in the named character set; characters it lacks become substitute.
std::string FromUtf8(std::string_view utf8, const char *charset, char substitute = '?');
// UTF-8 of UTF-16 text held in memory (the parser's strings); a lone surrogate yields U+FFFD.
std::string Utf16ToUtf8(std::u16string_view utf16);

// Character set of the current locale; the C/POSIX locale counts as UTF-8.
std::string LocaleCharset();
std::string ToLocaleCharset(std::string_view utf8);

// The text with each control character (U+0000 to U+001F, U+007F) replaced by "?": a name
// shown in a report or on a terminal line cannot break the line or forge another.
std::string ReplaceControlChars(std::string_view s);
// A file name as it is shown: bytes that are not UTF-8 (a name made on another system)
// become U+FFFD and control characters "?".
std::string ShownFileName(std::string_view name);

// Number of code points in UTF-8 text.
std::size_t Utf8Length(std::string_view s);

// A count as the window shows it: digits in threes from the right with a no-break space
// between, from 1 000 on.
std::string GroupedDigits(std::uint64_t n);

class FormatError : public std::runtime_error
{
public:
    using std::runtime_error::runtime_error;
};

// Format in the manner of the platform's Format with string arguments: "%s", "%%",
// "%1:s", width, "-" and precision. Any other conversion, or a missing argument,
// raises FormatError with the platform's wording.
std::string Format(std::string_view format, std::initializer_list<std::string_view> args);

} // namespace text

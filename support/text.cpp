// Text helpers shared by the core: ASCII case, trimming, formatting, character sets.
#include "text.h"

#include <cerrno>
#include <charconv>
#include <cstring>
#include <iconv.h>
#include <langinfo.h>
#include <memory>
#include <vector>

namespace text {

// Handles byte strings as UTF-8 with ASCII-only case rules, and converts to and from other
// character sets with iconv. ToUtf8 and FromUtf8 both run through Convert, which writes a
// replacement for what it cannot convert, so malformed text alone raises nothing; a character set
// unknown to iconv raises std::runtime_error. The locale functions only choose the target set for
// FromUtf8. Format fills string placeholders and measures width and precision in code points, not
// bytes. No state is kept between calls.
std::string AsciiUpper(std::string_view s)
{
    std::string out(s);
    for (char &c : out) {
        if (c >= 'a' && c <= 'z')
            c = static_cast<char>(c - 'a' + 'A');
    }
    return out;
}

bool SameTextAscii(std::string_view a, std::string_view b)
{
    // Upper-casing keeps the length, so texts of different sizes are told apart without making the
    // two copies.
    return a.size() == b.size() && AsciiUpper(a) == AsciiUpper(b);
}

std::string Trim(std::string_view s)
{
    std::size_t b = 0;
    std::size_t e = s.size();
    // Control characters count as blanks too. The cast matters where char is signed: bytes from
    // 0x80 up would be negative there and be trimmed as blanks, cutting into UTF-8 characters.
    while (b < e && static_cast<unsigned char>(s[b]) <= ' ')
        ++b;
    while (e > b && static_cast<unsigned char>(s[e - 1]) <= ' ')
        --e;
    return std::string(s.substr(b, e - b));
}

std::string ReplaceAll(std::string s, std::string_view from, std::string_view to)
{
    // An empty search text is found at every position, so the loop below would never end.
    if (from.empty())
        return s;
    std::size_t pos = 0;
    while ((pos = s.find(from, pos)) != std::string::npos) {
        s.replace(pos, from.size(), to);
        // Going on after the inserted text keeps it from being searched again: replacing "a" by
        // "aa" ends, and "aaa" with "aa" replaced by "a" gives "aa".
        pos += to.size();
    }
    return s;
}

// Takes an optional sign, then decimal digits or hexadecimal ones after "$" or "0x", so "-$10" is
// -16. The whole text must be used up: blanks, trailing characters or a prefix without digits give
// nullopt.
std::optional<std::int64_t> ParseInteger(std::string_view s)
{
    bool negative = false;
    if (!s.empty() && (s.front() == '-' || s.front() == '+')) {
        negative = s.front() == '-';
        s.remove_prefix(1);
    }
    int base = 10;
    if (StartsWith(s, "$")) {
        base = 16;
        s.remove_prefix(1);
    } else if (StartsWith(s, "0x") || StartsWith(s, "0X")) {
        base = 16;
        s.remove_prefix(2);
    }
    // from_chars takes no '+' and, for an unsigned type, no '-': a second sign fails here.
    std::uint64_t magnitude = 0;
    const char *end = s.data() + s.size();
    const auto [ptr, ec] = std::from_chars(s.data(), end, magnitude, base);
    if (s.empty() || ec != std::errc() || ptr != end)
        return std::nullopt;
    constexpr std::uint64_t Largest = std::uint64_t {1} << 63;
    // The negative range reaches one further than the positive: 2^63 is accepted only with a
    // minus. Hexadecimal input does not wrap either, so "$FFFFFFFFFFFFFFFF" gives nullopt, not -1.
    if (magnitude > Largest - (negative ? 0 : 1))
        return std::nullopt;
    // Negating while still unsigned avoids signed overflow for the smallest value, whose magnitude
    // 2^63 has no positive int64_t.
    return negative ? static_cast<std::int64_t>(0 - magnitude)
                    : static_cast<std::int64_t>(magnitude);
}

// Line breaks and tabs become "?" as well, so the result is a single line of the same byte length.
// Bytes of multi-byte UTF-8 characters are left alone.
std::string ReplaceControlChars(std::string_view s)
{
    std::string out(s);
    for (char &c : out) {
        if (static_cast<unsigned char>(c) < 0x20 || c == 0x7F)
            c = '?';
    }
    return out;
}

std::string ShownFileName(std::string_view name)
{
    // A name that is not valid UTF-8 is run through iconv from UTF-8 to UTF-8, which puts U+FFFD
    // in place of the malformed bytes.
    return ReplaceControlChars(IsValidUtf8(name) ? std::string(name) : ToUtf8(name, "UTF-8"));
}

bool StartsWith(std::string_view s, std::string_view prefix)
{
    // substr stops at the end of s, so a text shorter than the prefix simply compares unequal.
    return s.substr(0, prefix.size()) == prefix;
}

bool IsValidUtf8(std::string_view s)
{
    std::size_t i = 0;
    const std::size_t n = s.size();
    while (i < n) {
        const auto c = static_cast<unsigned char>(s[i]);
        std::size_t len;
        char32_t cp;
        if (c < 0x80) {
            ++i;
            continue;
        } else if ((c & 0xE0) == 0xC0) {
            len = 2;
            cp = c & 0x1F;
        } else if ((c & 0xF0) == 0xE0) {
            len = 3;
            cp = c & 0x0F;
        } else if ((c & 0xF8) == 0xF0) {
            len = 4;
            cp = c & 0x07;
        } else {
            return false;
        }
        // The sequence is cut off by the end of the text; this must come before the continuation
        // bytes are read.
        if (i + len > n)
            return false;
        for (std::size_t k = 1; k < len; ++k) {
            const auto cc = static_cast<unsigned char>(s[i + k]);
            if ((cc & 0xC0) != 0x80)
                return false;
            cp = (cp << 6) | (cc & 0x3F);
        }
        // Indexed by sequence length: a smaller code point was written longer than needed. C0 80
        // decodes to 0 and fails the minimum 0x80; ED A0 80 decodes to the surrogate 0xD800 and
        // fails the last test.
        const char32_t minimum[] = {0, 0, 0x80, 0x800, 0x10000};
        if (cp < minimum[len] || cp > 0x10FFFF || (cp >= 0xD800 && cp <= 0xDFFF))
            return false;
        i += len;
    }
    return true;
}

std::string GroupedDigits(std::uint64_t n)
{
    std::string digits = std::to_string(n);
    // Works from the right so that the positions still to come do not shift: 1234567 is split at
    // 4, then at 1. The index is signed because it goes below zero for short numbers, and stopping
    // at 0 avoids a leading separator.
    for (auto at = static_cast<std::ptrdiff_t>(digits.size()) - 3; at > 0; at -= 3)
        digits.insert(static_cast<std::size_t>(at), "\u00A0");
    return digits;
}

std::size_t Utf8Length(std::string_view s)
{
    std::size_t n = 0;
    for (char c : s) {
        // Counts every byte that is not a continuation byte, which is one per code point;
        // combining marks therefore count on their own.
        if ((static_cast<unsigned char>(c) & 0xC0) != 0x80)
            ++n;
    }
    return n;
}

namespace {

struct IconvCloser
{
    void operator()(iconv_t cd) const { iconv_close(cd); }
};
using IconvHandle = std::unique_ptr<std::remove_pointer_t<iconv_t>, IconvCloser>;

IconvHandle OpenIconv(const char *to, const char *from)
{
    iconv_t cd = iconv_open(to, from);
    // iconv_open reports failure as -1, not null, so it is tested before the handle is owned; the
    // unique_ptr would otherwise pass -1 to iconv_close.
    if (cd == reinterpret_cast<iconv_t>(-1))
        throw std::runtime_error(std::string("Unsupported character set: ") + from + " -> " + to);
    return IconvHandle(cd);
}

// Converts with iconv; on an unconvertible or malformed input sequence, writes
// replacement, skips skipBytes of input (one unit) and goes on.
std::string Convert(std::string_view in, const char *to, const char *from,
    std::string_view replacement, std::size_t skipBytes, bool skipWholeUtf8Char)
{
    IconvHandle cd = OpenIconv(to, from);
    std::string out;
    out.reserve(in.size() + in.size() / 2 + 16);
    char buffer[4096];
    char *inPtr = const_cast<char *>(in.data());
    std::size_t inLeft = in.size();
    while (inLeft > 0) {
        char *outPtr = buffer;
        std::size_t outLeft = sizeof buffer;
        const std::size_t rc = iconv(cd.get(), &inPtr, &inLeft, &outPtr, &outLeft);
        // Output made before an error is kept first, so that the replacement lands in its right
        // place.
        out.append(buffer, sizeof buffer - outLeft);
        if (rc == static_cast<std::size_t>(-1)) {
            // The buffer is full but the input pointer has moved on, so the next pass continues
            // with an empty buffer.
            if (errno == E2BIG)
                continue;
            // EILSEQ or EINVAL: one unit cannot be converted.
            out.append(replacement);
            // At least one byte is skipped, as input is left after an error, so the loop ends. The
            // limit covers a cut-off last unit, such as an odd final byte of UTF-16.
            std::size_t skip = std::min(skipBytes, inLeft);
            if (skipWholeUtf8Char) {
                skip = 1;
                // Passes over the continuation bytes too, so a two-byte character that the target
                // lacks gives one replacement instead of two.
                while (skip < inLeft && (static_cast<unsigned char>(inPtr[skip]) & 0xC0) == 0x80)
                    ++skip;
            }
            inPtr += skip;
            inLeft -= skip;
            iconv(cd.get(), nullptr, nullptr, nullptr, nullptr);
        }
    }
    char *outPtr = buffer;
    std::size_t outLeft = sizeof buffer;
    // A call without input writes the closing sequence that a stateful character set may need.
    iconv(cd.get(), nullptr, nullptr, &outPtr, &outLeft);
    out.append(buffer, sizeof buffer - outLeft);
    return out;
}

bool IsUtf8Name(std::string_view charset)
{
    const std::string up = AsciiUpper(charset);
    return up == "UTF-8" || up == "UTF8";
}

std::size_t UnitSize(std::string_view charset)
{
    // Matching by prefix covers the LE and BE variants. ToUtf8 skips this many bytes after an
    // error, which keeps wide text aligned to its units.
    const std::string up = AsciiUpper(charset);
    if (StartsWith(up, "UTF-16") || StartsWith(up, "UCS-2"))
        return 2;
    if (StartsWith(up, "UTF-32") || StartsWith(up, "UCS-4"))
        return 4;
    return 1;
}

} // namespace

std::string ToUtf8(std::string_view bytes, const char *charset)
{
    if (IsUtf8Name(charset) && IsValidUtf8(bytes))
        return std::string(bytes);
    return Convert(bytes, "UTF-8", charset, "\xEF\xBF\xBD", UnitSize(charset), false);
}

std::string FromUtf8(std::string_view utf8, const char *charset, char substitute)
{
    // UTF-8 is returned as it came, unchecked, so the substitute is used only for other character
    // sets.
    if (IsUtf8Name(charset))
        return std::string(utf8);
    return Convert(utf8, charset, "UTF-8", std::string_view(&substitute, 1), 1, true);
}

std::string Utf16ToUtf8(std::u16string_view utf16)
{
    std::string out;
    out.reserve(utf16.size());
    for (std::size_t i = 0; i < utf16.size(); ++i) {
        char32_t c = utf16[i];
        if (c < 0x80) {
            out += static_cast<char>(c);
            continue;
        }
        if (c >= 0xD800 && c < 0xDC00 && i + 1 < utf16.size() && utf16[i + 1] >= 0xDC00
            && utf16[i + 1] < 0xE000) {
            // Joins a surrogate pair: D83D DE00 gives 0x10000 + 0xF400 + 0x200 = 0x1F600. The
            // index then steps over the second half; a half without its partner becomes U+FFFD
            // below.
            c = 0x10000 + ((c - 0xD800) << 10) + (utf16[i + 1] - 0xDC00);
            ++i;
        } else if (c >= 0xD800 && c < 0xE000) {
            c = 0xFFFD;
        }
        if (c < 0x800) {
            out += static_cast<char>(0xC0 | (c >> 6));
        } else if (c < 0x10000) {
            out += static_cast<char>(0xE0 | (c >> 12));
            out += static_cast<char>(0x80 | ((c >> 6) & 0x3F));
        } else {
            out += static_cast<char>(0xF0 | (c >> 18));
            out += static_cast<char>(0x80 | ((c >> 12) & 0x3F));
            out += static_cast<char>(0x80 | ((c >> 6) & 0x3F));
        }
        // The last byte is the same for all multi-byte lengths; the branches above write only
        // those before it. U+20AC gives E2 82 there and AC here.
        out += static_cast<char>(0x80 | (c & 0x3F));
    }
    return out;
}

std::string LocaleCharset()
{
    const char *codeset = nl_langinfo(CODESET);
    const std::string name = codeset ? codeset : "";
    const std::string up = AsciiUpper(name);
    // Plain ASCII is what the "C" locale reports, also before the program calls setlocale; UTF-8
    // contains it and loses no characters.
    if (name.empty() || up == "ANSI_X3.4-1968" || up == "ASCII" || up == "US-ASCII")
        return "UTF-8";
    return name;
}

std::string ToLocaleCharset(std::string_view utf8)
{
    return FromUtf8(utf8, LocaleCharset().c_str());
}

namespace {

[[noreturn]] void ThrowFormatError(std::string_view format)
{
    throw FormatError("Format '" + std::string(format) + "' invalid or incompatible with argument");
}

// Cuts UTF-8 text to at most n code points.
std::string_view Utf8Prefix(std::string_view s, std::size_t n)
{
    std::size_t count = 0;
    for (std::size_t i = 0; i < s.size(); ++i) {
        if ((static_cast<unsigned char>(s[i]) & 0xC0) != 0x80) {
            // Tested only where a new character begins, so the continuation bytes of the n-th one
            // are still included.
            if (count == n)
                return s.substr(0, i);
            ++count;
        }
    }
    return s;
}

} // namespace

// A placeholder is %[index:][-][width][.precision]s. Arguments left over are ignored; a missing
// one, another type letter or an unfinished placeholder raises FormatError.
std::string Format(std::string_view format, std::initializer_list<std::string_view> args)
{
    const std::vector<std::string_view> argv(args);
    std::string out;
    std::size_t next = 0;
    std::size_t i = 0;
    while (i < format.size()) {
        const char c = format[i];
        if (c != '%') {
            out += c;
            ++i;
            continue;
        }
        ++i;
        if (i < format.size() && format[i] == '%') {
            out += '%';
            ++i;
            continue;
        }
        auto readNumber = [&](std::size_t &value) {
            bool any = false;
            value = 0;
            while (i < format.size() && format[i] >= '0' && format[i] <= '9') {
                value = value * 10 + static_cast<std::size_t>(format[i] - '0');
                // The limit keeps the multiplication from overflowing and bounds the padding a
                // format can ask for.
                if (value > 1000000)
                    ThrowFormatError(format);
                any = true;
                ++i;
            }
            return any;
        };
        // An asterisk takes a number from the arguments; ours are all texts.
        auto rejectStar = [&] {
            if (i < format.size() && format[i] == '*')
                ThrowFormatError(format);
        };
        // Leading digits may be an index or a width, and only a following colon tells: "%5s" has
        // width 5, "%1:5s" takes argument 1 with width 5.
        std::size_t number = 0;
        rejectStar();
        bool haveNumber = readNumber(number);
        if (haveNumber && i < format.size() && format[i] == ':') {
            // Later placeholders count on from here: "%1:s %s" uses arguments 1 and 2. The range
            // is checked only when the argument is taken.
            next = number;
            ++i;
            haveNumber = false;
        }
        bool leftAlign = false;
        if (i < format.size() && format[i] == '-') {
            leftAlign = true;
            ++i;
        }
        std::size_t width = 0;
        if (!haveNumber) {
            rejectStar();
            haveNumber = readNumber(width);
        } else {
            width = number;
        }
        std::size_t precision = std::string_view::npos;
        if (i < format.size() && format[i] == '.') {
            ++i;
            rejectStar();
            // A point without digits sets the precision to 0, which gives an empty text.
            readNumber(precision);
        }
        if (i >= format.size())
            ThrowFormatError(format);
        const char type = format[i++];
        if ((type != 's' && type != 'S') || next >= argv.size())
            ThrowFormatError(format);
        std::string_view value = argv[next++];
        if (precision != std::string_view::npos)
            value = Utf8Prefix(value, precision);
        // Measured after the cut, so "%5.2s" with "abc" gives three blanks and "ab". A text longer
        // than the width is not shortened.
        const std::size_t length = Utf8Length(value);
        const std::string pad = width > length ? std::string(width - length, ' ') : std::string();
        if (leftAlign)
            out.append(value).append(pad);
        else
            out.append(pad).append(value);
    }
    return out;
}

} // namespace text

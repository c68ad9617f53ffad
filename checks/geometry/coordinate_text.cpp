// Coordinates read with fast_float from the text as it stands, without copies.
#include "coordinate_text.h"

#include <fast_float/fast_float.h>

#include <cmath>

namespace geometry {

namespace {

// Splits character data into words and turns them into doubles appended to the caller's vector.
// Both readers pass their words to ReadOne, which accepts a word only when the number fills it and
// is finite. They stop at the first failure with up to 40 characters of the offending text in bad;
// numbers read before it stay in out, so a caller must look at the result before using them.
bool IsSpace(char c)
{
    return c == ' ' || c == '\t' || c == '\n' || c == '\r';
}

// One number that must fill the whole text.
bool ReadOne(std::string_view text, char decimal, double &value)
{
    // Two adjacent separators give an empty word; without this test *first would read beyond it.
    if (text.empty())
        return false;
    const char *first = text.data();
    const char *last = first + text.size();
    // xs:double allows a leading '+', which from_chars does not.
    if (*first == '+' && last - first > 1 && first[1] != '-')
        ++first;
    fast_float::parse_options options {fast_float::chars_format::general, decimal};
    const auto result = fast_float::from_chars_advanced(first, last, value, options);
    // An infinite or undefined coordinate places nothing.
    return result.ec == std::errc() && result.ptr == last && std::isfinite(value);
}

} // namespace

bool ReadNumbers(std::string_view text, std::vector<double> &out, std::string &bad)
{
    std::size_t i = 0;
    while (i < text.size()) {
        while (i < text.size() && IsSpace(text[i]))
            ++i;
        const std::size_t start = i;
        while (i < text.size() && !IsSpace(text[i]))
            ++i;
        // Only trailing white space leads here, so "1 2 " gives two numbers and no error.
        if (start == i)
            break;
        double value = 0;
        const std::string_view word = text.substr(start, i - start);
        if (!ReadOne(word, '.', value)) {
            bad = std::string(word.substr(0, 40));
            return false;
        }
        out.push_back(value);
    }
    return true;
}

bool ReadCoordinateTuples(std::string_view text, char cs, char ts, char decimal,
    std::vector<double> &out, int &dimension, std::string &bad)
{
    const bool spaceTuples = IsSpace(ts);
    dimension = 0;
    std::size_t i = 0;
    while (i < text.size()) {
        while (i < text.size() && IsSpace(text[i]))
            ++i;
        if (i == text.size())
            break;
        // One tuple: up to the tuple separator (or white space, when that is the separator).
        std::size_t end = i;
        // With a space as ts a line break ends a tuple too: "1,2\n3,4" holds two.
        while (end < text.size() && text[end] != ts && !(spaceTuples && IsSpace(text[end])))
            ++end;
        std::string_view tuple = text.substr(i, end - i);
        int size = 0;
        while (true) {
            const std::size_t comma = tuple.find(cs);
            std::string_view word = tuple.substr(0, comma);
            while (!word.empty() && IsSpace(word.back()))
                word.remove_suffix(1);
            while (!word.empty() && IsSpace(word.front()))
                word.remove_prefix(1);
            double value = 0;
            if (!ReadOne(word, decimal, value)) {
                bad = std::string(word.empty() ? tuple.substr(0, 40) : word.substr(0, 40));
                return false;
            }
            out.push_back(value);
            ++size;
            if (comma == std::string_view::npos)
                break;
            tuple.remove_prefix(comma + 1);
        }
        // A tuple that got this far has at least one number, so 0 can stand for "no tuple yet". In
        // "1,2 3,4,5" the second tuple has size 3 against 2 and is refused.
        if (dimension == 0)
            dimension = size;
        else if (size != dimension) {
            bad = std::string(text.substr(i, std::min<std::size_t>(end - i, 40)));
            return false;
        }
        // Steps over one separator only: "1,2;" ends cleanly, while "1,2;;3,4" fails on the empty
        // tuple between.
        i = end < text.size() ? end + 1 : end;
    }
    return true;
}

} // namespace geometry

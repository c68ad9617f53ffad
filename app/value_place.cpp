// Where the value a finding is about stands in its line.
#include "value_place.h"

#include <QList>

namespace {

bool IsSpace(char32_t c)
{
    return c == ' ' || c == '\t' || c == '\r' || c == '\n';
}

// Index of the last occurrence of what in text[0, end), or -1.
std::int64_t LastIndexOf(const QList<char32_t> &text, std::int64_t end, const QList<char32_t> &what)
{
    for (std::int64_t at = end - what.size(); at >= 0; --at) {
        if (std::equal(what.begin(), what.end(), text.begin() + at))
            return at;
    }
    return -1;
}

QList<char32_t> CodePoints(const QString &text)
{
    QList<char32_t> points;
    for (const uint c : text.toUcs4())
        points.push_back(static_cast<char32_t>(c));
    return points;
}

} // namespace

TValuePlace ValuePlace(const QString &lineText, std::int64_t column, const QString &attribute)
{
    const TValuePlace alone {column, 1};
    const QList<char32_t> line = CodePoints(lineText);
    // The parser's column stands just after the '>' that ends the tag.
    const std::int64_t end = std::min<std::int64_t>(column - 1, line.size());
    if (end < 2 || line[end - 1] != U'>')
        return alone;
    std::int64_t tagStart = end - 1;
    while (tagStart >= 0 && line[tagStart] != U'<')
        --tagStart;
    if (tagStart < 0)
        return alone;
    if (!attribute.isEmpty()) {
        // name = "value" or name='value' inside the tag that ends at column.
        const QList<char32_t> name = CodePoints(attribute);
        for (std::int64_t at = LastIndexOf(line, end, name); at > tagStart;
             at = LastIndexOf(line, at + name.size() - 1, name)) {
            std::int64_t i = at + name.size();
            if (!IsSpace(line[at - 1]))
                continue;
            while (i < end && IsSpace(line[i]))
                ++i;
            if (i >= end || line[i] != U'=')
                continue;
            ++i;
            while (i < end && IsSpace(line[i]))
                ++i;
            if (i >= end || (line[i] != U'"' && line[i] != U'\''))
                continue;
            const char32_t quote = line[i];
            std::int64_t close = i + 1;
            while (close < end && line[close] != quote)
                ++close;
            if (close >= end)
                continue;
            return {i + 2, close - i - 1};
        }
        return alone;
    }
    if (tagStart + 1 >= end || line[tagStart + 1] != U'/')
        return alone;
    // The content runs back from the closing tag to the '>' of its start tag.
    std::int64_t contentStart = tagStart;
    while (contentStart > 0 && line[contentStart - 1] != U'>' && line[contentStart - 1] != U'<')
        --contentStart;
    if (contentStart == 0 || line[contentStart - 1] != U'>'
        || (contentStart >= 2 && line[contentStart - 2] == U'/'))
        return alone;
    return {contentStart + 1, tagStart - contentStart};
}

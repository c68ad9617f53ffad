// Character encoding of an XML file, told by its byte-order mark or its XML declaration.
#include "xml_encoding.h"

#include "text.h"

namespace {

// Works out the encoding of an XML file from its first bytes. DetectXmlEncoding asks the surest
// sign first: a byte-order mark, then the zero bytes of "<?" in UTF-16, then the name in the
// declaration. ByteOrderMarkLength uses the same MarkOf lookup, so the length and the encoding
// name come from one table row.
struct ByteOrderMark
{
    std::string_view bytes;
    const char *encoding;
};

// Longer marks first: the UTF-32 little-endian mark begins with the UTF-16 one.
constexpr ByteOrderMark Marks[] = {
    {std::string_view("\xEF\xBB\xBF", 3), "UTF-8"},
    {std::string_view("\xFF\xFE\x00\x00", 4), "UTF-32LE"},
    {std::string_view("\x00\x00\xFE\xFF", 4), "UTF-32BE"},
    {std::string_view("\xFF\xFE", 2), "UTF-16LE"},
    {std::string_view("\xFE\xFF", 2), "UTF-16BE"},
};

const ByteOrderMark *MarkOf(std::string_view head)
{
    for (const ByteOrderMark &mark : Marks) {
        if (text::StartsWith(head, mark.bytes))
            return &mark;
    }
    return nullptr;
}

std::string DeclaredEncoding(std::string_view head)
{
    if (!text::StartsWith(head, "<?xml"))
        return {};
    const auto end = head.find("?>");
    // Without "?>" in head, end is npos and substr keeps everything, so a declaration cut short is
    // still searched.
    const std::string_view decl = head.substr(0, end);
    const auto key = decl.find("encoding");
    if (key == std::string_view::npos)
        return {};
    auto pos = decl.find_first_of("\"'", key);
    if (pos == std::string_view::npos)
        return {};
    const char quote = decl[pos];
    // The value ends at the same kind of quote that opened it; a value cut off before that counts
    // as undeclared.
    const auto close = decl.find(quote, pos + 1);
    if (close == std::string_view::npos)
        return {};
    return std::string(decl.substr(pos + 1, close - pos - 1));
}

} // namespace

std::string DetectXmlEncoding(std::string_view head)
{
    if (const ByteOrderMark *mark = MarkOf(head))
        return mark->encoding;
    // The explicit length keeps the zero bytes; without it the pattern would shrink to "<" and
    // match plain UTF-8 files.
    if (text::StartsWith(head, std::string_view("<\0?\0", 4)))
        return "UTF-16LE";
    if (text::StartsWith(head, std::string_view("\0<\0?", 4)))
        return "UTF-16BE";
    const std::string declared = DeclaredEncoding(head);
    return declared.empty() ? "UTF-8" : declared;
}

std::size_t ByteOrderMarkLength(std::string_view head)
{
    const ByteOrderMark *mark = MarkOf(head);
    return mark ? mark->bytes.size() : 0;
}

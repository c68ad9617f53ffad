// How the characters of a text file are stored, read from its first bytes.
#include "text_layout.h"

#include "text.h"
#include "xml_encoding.h"

#include <exception>

TextLayout XmlTextLayout(std::string_view head)
{
    TextLayout layout;
    const std::string encoding = DetectXmlEncoding(head);
    const std::string up = text::AsciiUpper(encoding);
    const bool wide16 = text::StartsWith(up, "UTF-16") || text::StartsWith(up, "UCS-2");
    const bool wide32 = text::StartsWith(up, "UTF-32") || text::StartsWith(up, "UCS-4");
    if (wide16 || wide32) {
        layout.unit = wide16 ? 2 : 4;
        layout.bigEndian = up.find("BE") != std::string::npos;
        layout.utf8 = false;
        layout.charset
            = std::string(wide16 ? "UTF-16" : "UTF-32") + (layout.bigEndian ? "BE" : "LE");
    } else {
        layout.utf8 = up == "UTF-8" || up == "UTF8";
        layout.charset = encoding;
    }
    layout.bom = ByteOrderMarkLength(head);
    try {
        text::ToUtf8("", layout.charset.c_str());
    } catch (const std::exception &) {
        // A character set this system cannot convert: the bytes show as UTF-8 as far as they go.
        layout.charset = "UTF-8";
    }
    return layout;
}

std::string DecodeText(std::string_view bytes, const TextLayout &layout)
{
    return text::ToUtf8(bytes, layout.charset.c_str());
}

// How the characters of a text file are stored, read from its first bytes.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

// Code units of 1, 2 or 4 bytes after an optional byte-order mark, decoded from the named
// character set.
struct TextLayout
{
    std::size_t unit = 1; // bytes per code unit
    bool bigEndian = false;
    std::size_t bom = 0; // bytes of the byte-order mark
    // Characters are UTF-8 sequences, counted by their lead bytes; otherwise each code unit is
    // a character.
    bool utf8 = true;
    std::string charset = "UTF-8"; // what DecodeText converts from
};

// The layout of an XML file from its first bytes (byte-order mark, XML declaration). A
// character set this system cannot convert is decoded as UTF-8 as far as the bytes go, its
// characters still counted as the parser counts them.
TextLayout XmlTextLayout(std::string_view head);

// Decodes bytes of the given layout to UTF-8; malformed input yields U+FFFD.
std::string DecodeText(std::string_view bytes, const TextLayout &layout);

// The code unit of the layout's size and byte order at p.
inline std::uint32_t CodeUnitAt(const unsigned char *p, const TextLayout &layout)
{
    if (layout.unit == 2)
        return layout.bigEndian ? (p[0] << 8 | p[1]) : (p[1] << 8 | p[0]);
    if (layout.unit == 4)
        return layout.bigEndian ? (std::uint32_t(p[0]) << 24 | p[1] << 16 | p[2] << 8 | p[3])
                                : (std::uint32_t(p[3]) << 24 | p[2] << 16 | p[1] << 8 | p[0]);
    return p[0];
}

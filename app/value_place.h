// Where the value a finding is about stands in its line. The parser places a wrong element
// value at the end of the element's closing tag and a wrong attribute value at the end of
// the start tag; the source view marks the value itself.
#pragma once

#include <QString>

#include <cstdint>

struct TValuePlace
{
    std::int64_t column = 0; // 1-based character (code point) of the line
    std::int64_t length = 1; // characters marked; 0 for the place between two tags
    bool operator==(const TValuePlace &) const = default;
};

// The value before column (1-based, as the parser gives it) in line: the attribute's quoted
// value when attribute is named and stands in the tag that ends there, else the content of an
// element whose closing tag ends there, else the character at column alone.
TValuePlace ValuePlace(const QString &line, std::int64_t column, const QString &attribute = {});

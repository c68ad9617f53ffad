// Character encoding of an XML file, told by its byte-order mark or its XML declaration.
#pragma once

#include <cstddef>
#include <string>
#include <string_view>

// Name of the encoding of an XML file whose first bytes are given: from its byte-order mark,
// the byte pattern of "<?" in UTF-16, or its declaration; UTF-8 when none tells.
std::string DetectXmlEncoding(std::string_view firstBytes);

// Length in bytes of the byte-order mark the file starts with; 0 when there is none.
std::size_t ByteOrderMarkLength(std::string_view firstBytes);

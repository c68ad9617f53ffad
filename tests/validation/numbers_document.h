// A document of many xs:double values, one of them invalid, for the tests of number conversion.
#pragma once

#include "test_helpers.h"

#include <string>

// Valid values in the document, each plain ASCII.
constexpr int ValidNumbersInDocument = 400;
// Line of the one invalid value after them, which goes beyond ASCII.
constexpr int InvalidNumberLine = ValidNumbersInDocument + 2;

// Writes the document and its schema into dir and gives the document's path.
inline std::string WriteNumbersDocument(const testing_helpers::TempDir &dir)
{
    dir.Write("numbers.xsd", R"(<?xml version="1.0"?>
<xs:schema xmlns:xs="http://www.w3.org/2001/XMLSchema">
  <xs:element name="numbers">
    <xs:complexType>
      <xs:sequence><xs:element name="n" type="xs:double" maxOccurs="unbounded"/></xs:sequence>
    </xs:complexType>
  </xs:element>
</xs:schema>
)");
    std::string document = "<numbers xmlns:xsi=\"http://www.w3.org/2001/XMLSchema-instance\" "
                           "xsi:noNamespaceSchemaLocation=\"numbers.xsd\">\n";
    for (int i = 0; i < ValidNumbersInDocument; ++i)
        document += "<n>" + std::to_string(5791651 + i) + "." + std::to_string(i % 100) + "</n>\n";
    document += "<n>1.5\xC2\xA0</n>\n</numbers>\n"; // a no-break space is not white space
    return dir.Write("numbers.xml", document);
}

// A small schema with a type of each kind of facet, and documents of it, for the tests of
// findings.
#pragma once

#include "test_helpers.h"
#include "validator.h"

#include <string>

namespace finding_fixture {

using testing_helpers::TempDir;

// An enumeration of 25 values, v0 to v24.
inline std::string ManyValues()
{
    std::string values;
    // Each value stands on a line of its own and the numbers are not padded, so "v7" is allowed
    // while "v07" and "v25" are not.
    for (int i = 0; i < 25; ++i)
        values += "  <xs:enumeration value=\"v" + std::to_string(i) + "\"/>\n";
    return values;
}

// Elements are qualified, so a body has to write them with the t prefix, and in the order m, k, d,
// e, z; each may be left out, and z may repeat. The facets can fail alone or together: for
// CodeType "ab" breaks only the pattern, "ABC" the pattern and the length. PinType's pattern
// applies to the text as written, so "007" passes and "7" fails, though both are integers. Two z
// elements with the same a attribute break the unique constraint, while those without it are not
// compared.
inline const std::string Schema
    = "<xs:schema xmlns:xs=\"http://www.w3.org/2001/XMLSchema\" targetNamespace=\"urn:t\"\n"
      "  xmlns:t=\"urn:t\" elementFormDefault=\"qualified\">\n"
      " <xs:simpleType name=\"KindType\"><xs:restriction base=\"xs:string\">\n"
      "  <xs:enumeration value=\"1\"/><xs:enumeration "
      "value=\"2\"/></xs:restriction></xs:simpleType>\n"
      " <xs:simpleType name=\"SmallType\"><xs:restriction base=\"xs:int\">\n"
      "  <xs:minInclusive value=\"0\"/><xs:maxInclusive "
      "value=\"10\"/></xs:restriction></xs:simpleType>\n"
      " <xs:simpleType name=\"PinType\"><xs:restriction base=\"xs:integer\">\n"
      "  <xs:pattern value=\"[0-9]{3}\"/></xs:restriction></xs:simpleType>\n"
      " <xs:simpleType name=\"ManyType\"><xs:restriction base=\"xs:string\">\n"
    + ManyValues()
    + " </xs:restriction></xs:simpleType>\n"
      " <xs:simpleType name=\"CodeType\"><xs:restriction base=\"xs:string\">\n"
      "  <xs:pattern value=\"[A-Z]{2}\"/><xs:maxLength "
      "value=\"2\"/></xs:restriction></xs:simpleType>\n"
      " <xs:element name=\"r\"><xs:complexType><xs:sequence>\n"
      "  <xs:element name=\"m\" type=\"t:ManyType\" minOccurs=\"0\"/>\n"
      "  <xs:element name=\"k\" type=\"t:CodeType\" minOccurs=\"0\"/>\n"
      "  <xs:element name=\"d\" type=\"xs:dateTime\" minOccurs=\"0\"/>\n"
      "  <xs:element name=\"e\" type=\"t:KindType\" minOccurs=\"0\"/>\n"
      "  <xs:element name=\"z\" minOccurs=\"0\" maxOccurs=\"unbounded\"><xs:complexType>\n"
      "   <xs:sequence><xs:element name=\"w\" minOccurs=\"0\"><xs:complexType><xs:sequence>\n"
      "    <xs:element name=\"c\" "
      "type=\"t:SmallType\"/></xs:sequence></xs:complexType></xs:element>\n"
      "    <xs:element name=\"p\" type=\"t:PinType\" minOccurs=\"0\"/>\n"
      "    <xs:element name=\"n\" type=\"xs:decimal\" minOccurs=\"0\"/>\n"
      "    <xs:element name=\"y\" type=\"xs:boolean\" minOccurs=\"0\"/>\n"
      "    <xs:element name=\"t\" type=\"xs:date\" minOccurs=\"0\"/>\n"
      "    <xs:element name=\"l\" type=\"xs:language\" minOccurs=\"0\"/>\n"
      "    <xs:element name=\"s\" minOccurs=\"0\"><xs:complexType><xs:sequence>\n"
      "     <xs:element name=\"a1\" type=\"xs:string\"/><xs:element name=\"a2\" "
      "type=\"xs:string\"/>\n"
      "     <xs:element name=\"o\" type=\"xs:string\" minOccurs=\"0\"/><xs:element "
      "name=\"a3\" type=\"xs:string\"/>\n"
      "    </xs:sequence></xs:complexType></xs:element>\n"
      "   </xs:sequence><xs:attribute name=\"a\" type=\"t:SmallType\"/>\n"
      "  </xs:complexType></xs:element>\n"
      " </xs:sequence></xs:complexType>\n"
      "  <xs:unique name=\"u\"><xs:selector xpath=\"t:z\"/><xs:field xpath=\"@a\"/></xs:unique>\n"
      " </xs:element>\n"
      "</xs:schema>\n";

// Validates a document of the schema above holding body, written with the schema into dir.
inline ValidationResult Validate(TempDir &dir, const std::string &body)
{
    // The name has to stay the one given in the document's schemaLocation, which is relative, so
    // both files belong in the same directory.
    dir.Write("t.xsd", Schema);
    const std::string path = dir.Write("doc.xml",
        "<?xml version=\"1.0\"?>\n<t:r xmlns:t=\"urn:t\" "
        "xmlns:xsi=\"http://www.w3.org/2001/XMLSchema-instance\" "
        "xsi:schemaLocation=\"urn:t t.xsd\">\n"
            + body + "\n</t:r>\n");
    // No schemas path or system id is set, so the schema is named only by the document's own hint.
    return ValidateFile(path, ValidationOptions {});
}

} // namespace finding_fixture

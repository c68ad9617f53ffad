// Members of an archive whose schemas are packed beside them are reported as the unpacked
// folder's files are.
#include "archive_writer.h"
#include "check_run.h"
#include "text.h"

#include <archive.h>

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

using Member = testing_helpers::ArchivedFile;
using testing_helpers::WriteArchive;

std::string Document(const std::string &schemaLocation, const std::string &items)
{
    return "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n"
           "<d:Collection xmlns:d=\"urn:delivery\" "
           "xmlns:xsi=\"http://www.w3.org/2001/XMLSchema-instance\"\n"
           "    xsi:schemaLocation=\"urn:delivery "
        + schemaLocation + "\">\n" + items + "</d:Collection>\n";
}

std::string Schema(const std::string &body)
{
    return R"(<xs:schema xmlns:xs="http://www.w3.org/2001/XMLSchema" xmlns:d="urn:delivery"
    targetNamespace="urn:delivery" elementFormDefault="qualified">
)" + body
        + "</xs:schema>\n";
}

// A delivery with its schemas: the one its documents name includes another from a folder of its
// own, which includes a third from the folder above; documents in the top folder and in a
// folder of schemas of its own, valid and not.
std::vector<Member> Delivery()
{
    return {
        {"delivery.xsd", Schema(R"(  <xs:include schemaLocation="common/types.xsd"/>
  <xs:element name="Collection"><xs:complexType><xs:sequence>
    <xs:element name="Item" type="d:ItemType" maxOccurs="unbounded"/>
  </xs:sequence></xs:complexType></xs:element>
)")},
        {"common/types.xsd", Schema(R"(  <xs:include schemaLocation="../codes.xsd"/>
  <xs:complexType name="ItemType"><xs:attribute name="code" type="d:Code" use="required"/>
  </xs:complexType>
)")},
        {"codes.xsd", Schema(R"(  <xs:simpleType name="Code"><xs:restriction base="xs:string">
    <xs:pattern value="[A-Z]{3}"/></xs:restriction></xs:simpleType>
)")},
        {"valid.gml", Document("delivery.xsd", "  <d:Item code=\"ABC\"/>\n")},
        {"invalid.gml",
            Document("delivery.xsd", "  <d:Item code=\"abc\"/>\n  <d:Other/>\n  <d:Item/>\n")},
        {"nested/own.xsd", Schema("")},
        {"nested/deep.gml", Document("../delivery.xsd", "  <d:Item code=\"XYZ\"/>\n")},
        {"nested/missing.gml", Document("./absent.xsd", "  <d:Item code=\"XYZ\"/>\n")},
        // A folder without schemas: validated as such a file is, through the installed set.
        {"plain/elsewhere.gml", Document("../delivery.xsd", "  <d:Item code=\"XYZ\"/>\n")},
    };
}

struct Road
{
    const char *name;
    int (*format)(archive *);
    int (*filter)(archive *);
};

const std::vector<Road> Roads = {{"delivery.zip", archive_write_set_format_zip, nullptr},
    {"delivery.tar.gz", archive_write_set_format_pax_restricted, archive_write_add_filter_gzip}};

} // namespace

// Each member's report is the report of its file in the unpacked folder, its schemas read from
// the archive into memory.
TEST(PackedSchemas, MembersAreReportedAsTheUnpackedFolderIs)
{
    TempDir dir;
    const std::vector<Member> delivery = Delivery();
    std::vector<std::string> unpacked;
    for (const Member &member : delivery) {
        const std::string path = dir.Write("unpacked/" + member.name, member.bytes);
        if (path.ends_with(".gml"))
            unpacked.push_back(path);
    }
    const CheckRun folder = Check(unpacked);
    ASSERT_NE(folder.out.find("POZYTYWNY"), std::string::npos) << folder.out;
    ASSERT_NE(folder.out.find("NEGATYWNY"), std::string::npos) << folder.out;
    for (const Road &road : Roads) {
        SCOPED_TRACE(road.name);
        const std::string archivePath = dir / road.name;
        WriteArchive(archivePath, delivery, road.format, road.filter);
        const CheckRun packed = Check({archivePath});
        EXPECT_EQ(packed.status, folder.status) << packed.err;
        // A schema that is missing is named where it would be.
        EXPECT_EQ(text::ReplaceAll(packed.out, archivePath + "!/", dir / "unpacked/"), folder.out);
    }
}

// A relative location that leads out of the archive is not read from beside it, even where a
// schema of that name lies there; one that stays inside is.
TEST(PackedSchemas, LocationsDoNotLeadOutOfTheArchive)
{
    TempDir dir;
    std::vector<Member> delivery = Delivery();
    dir.Write("codes.xsd", delivery[2].bytes);
    dir.Write("delivery.xsd", text::ReplaceAll(delivery[0].bytes, "common/types.xsd", "types.xsd"));
    dir.Write("types.xsd", delivery[1].bytes);
    delivery.push_back({"outside.gml", Document("../delivery.xsd", "  <d:Item code=\"ABC\"/>\n")});
    delivery.push_back(
        {"deeper/outside.gml", Document("../../delivery.xsd", "  <d:Item code=\"ABC\"/>\n")});
    for (const Road &road : Roads) {
        SCOPED_TRACE(road.name);
        const std::string archivePath = dir / road.name;
        WriteArchive(archivePath, delivery, road.format, road.filter);
        const CheckRun packed = Check({"-q", archivePath});
        EXPECT_NE(packed.out.find(archivePath + "!/valid.gml: Wynik walidacji: POZYTYWNY"),
            std::string::npos)
            << packed.out;
        EXPECT_NE(packed.out.find(archivePath + "!/outside.gml: Wynik walidacji: NEGATYWNY"),
            std::string::npos)
            << packed.out;
        EXPECT_NE(packed.out.find(archivePath + "!/deeper/outside.gml: Wynik walidacji: NEGATYWNY"),
            std::string::npos)
            << packed.out;
        const CheckRun report = Check({archivePath});
        EXPECT_NE(report.out.find(archivePath + "!/../delivery.xsd"), std::string::npos)
            << report.out;
    }
}

// Schemas of one name packed in two archives, and installed for their namespace, are each
// their own: a member is validated with its archive's, whatever was validated before it.
TEST(PackedSchemas, APackedSchemaIsNotTakenForAnotherOfItsName)
{
    TempDir dir;
    const std::string schema = R"(<xs:schema xmlns:xs="http://www.w3.org/2001/XMLSchema"
    targetNamespace="ewidencjaGruntowIBudynkow:1.0" elementFormDefault="qualified">
  <xs:element name="Paczka"><xs:complexType><xs:sequence>
    <xs:element name="kod" type="xs:%s"/></xs:sequence></xs:complexType></xs:element>
</xs:schema>
)";
    const std::string doc
        = "<?xml version=\"1.0\"?>\n<egb:Paczka xmlns:egb=\"ewidencjaGruntowIBudynkow:1.0\" "
          "xmlns:xsi=\"http://www.w3.org/2001/XMLSchema-instance\" "
          "xsi:schemaLocation=\"ewidencjaGruntowIBudynkow:1.0 egib.xsd\">\n"
          "<egb:kod>12</egb:kod>\n</egb:Paczka>\n";
    // Without a schema beside it, a document gets the installed one of its namespace, which
    // has no such element; the third has it compiled once for all.
    std::vector<std::string> args = {"-q", "--jobs", "1"};
    for (int i = 0; i < 3; ++i)
        args.push_back(dir.Write("plain/" + std::to_string(i) + ".gml", doc));
    WriteArchive(dir / "numbers.zip",
        {{"egib.xsd", text::ReplaceAll(schema, "%s", "int")}, {"doc.gml", doc}},
        archive_write_set_format_zip);
    WriteArchive(dir / "dates.tar.gz",
        {{"egib.xsd", text::ReplaceAll(schema, "%s", "date")}, {"doc.gml", doc}},
        archive_write_set_format_pax_restricted, archive_write_add_filter_gzip);
    for (const char *archive : {"numbers.zip", "dates.tar.gz", "numbers.zip", "dates.tar.gz"})
        args.push_back(dir / archive);
    const CheckRun run = Check(args);
    const std::string negative = ": Wynik walidacji: NEGATYWNY\n";
    const std::string positive = ": Wynik walidacji: POZYTYWNY\n";
    const std::string numbers = dir / "numbers.zip!/doc.gml";
    const std::string dates = dir / "dates.tar.gz!/doc.gml";
    EXPECT_EQ(run.out,
        dir / "plain/0.gml" + negative + dir / "plain/1.gml" + negative + dir / "plain/2.gml"
            + negative + numbers + positive + dates + negative + numbers + positive + dates
            + negative + "Pliki poprawne: 2, pliki niepoprawne: 5\n")
        << run.err;
}

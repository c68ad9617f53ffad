/*
 * Feeds documents to ValidateFile and checks the issues it returns: how many, at which line and
 * column, with which source text and reason. Most tests write their input into a temporary folder
 * and go through Validate, which points the options at the installed schemas and may give the
 * document another system ID. The installed-set and cancel tests fill the options themselves, for
 * threads, part size and the cancel flag. Bad input is expected to come back as issues in a
 * completed run, and a positive verdict to need a schema or document type that declares the
 * elements.
 */
#include "issue_lines.h"
#include "test_helpers.h"
#include "text.h"
#include "validator.h"

#include <gtest/gtest.h>

using testing_helpers::ReadFile;
using testing_helpers::TempDir;

namespace {

const std::string Schemas = BRIMWICK_TEST_SCHEMAS;
const std::string Samples = BRIMWICK_TEST_SAMPLES;

// The bytes are read from path; a systemId only changes the place from which the document's
// relative schema names are resolved. Left empty, the document's own folder serves.
ValidationResult Validate(const std::string &path, const std::string &systemId = {})
{
    ValidationOptions options;
    options.schemasPath = Schemas;
    options.documentSystemId = systemId;
    return ValidateFile(path, options);
}

const std::string NoSchemaDoc = "<?xml version=\"1.0\"?>\n<raport>\n  <a>tekst</a>\n</raport>\n";

const std::string NoSchemaApplied
    = "Żaden schemat nie deklaruje elementów tego pliku: nie sprawdzono go ze schematem.";

TEST(Validator, StagedSampleResolvesItsSchemasThroughTheInstalledSet)
{
    const auto valid
        = Validate(Samples + "egib-2021-valid.gml", Schemas + "MapaZas2021/egib-2021-valid.gml");
    EXPECT_TRUE(valid.Valid()) << IssueLines(valid);

    const auto invalid
        = Validate(Samples + "egib-2021-errors.gml", Schemas + "MapaZas2021/egib-2021-errors.gml");
    ASSERT_EQ(invalid.issues.size(), 2u) << IssueLines(invalid);
    EXPECT_EQ(invalid.issues[0].line, 32);
    EXPECT_EQ(invalid.issues[0].sourceText,
        "      <egb:startObiekt>2023-13-01T10:00:00</egb:startObiekt>");
    EXPECT_EQ(invalid.issues[1].line, 41);
    // parserReason keeps the parser's own wording with straight quotes, while reason is the Polish
    // text for the user, so the same value 9 is looked for in two spellings.
    EXPECT_NE(invalid.issues[1].parserReason.find("'9'"), std::string::npos);
    EXPECT_NE(invalid.issues[1].reason.find("„9”"), std::string::npos);
}

TEST(Validator, MissingSchemaFileIsTheInstalledSchemaOfItsNamespace)
{
    // In its own folder the sample's bare schema names lead to no file: wherever the document
    // lies, the installed schema of each namespace stands in.
    TempDir dir;
    const std::string copy = dir.Write("egib.gml", ReadFile(Samples + "egib-2021-valid.gml"));
    const auto inPlace = Validate(copy);
    EXPECT_TRUE(inPlace.Valid()) << IssueLines(inPlace);
    const auto errors
        = Validate(dir.Write("errors.gml", ReadFile(Samples + "egib-2021-errors.gml")));
    ASSERT_EQ(errors.issues.size(), 2u) << IssueLines(errors);
    EXPECT_EQ(errors.issues[0].line, 32);
}

TEST(Validator, SchemaThatCannotBeFoundIsAnError)
{
    // A namespace the catalog does not know has no installed schema to stand in.
    TempDir dir;
    const std::string doc = dir.Write("doc.xml",
        "<?xml version=\"1.0\"?>\n"
        "<r xmlns=\"urn:nowhere\" xmlns:xsi=\"http://www.w3.org/2001/XMLSchema-instance\" "
        "xsi:schemaLocation=\"urn:nowhere missing.xsd\">\n<a/>\n</r>\n");
    const auto result = Validate(doc);
    EXPECT_FALSE(result.Valid());
    ASSERT_EQ(result.issues.size(), 2u) << IssueLines(result);
    EXPECT_NE(result.issues[0].reason.find("missing.xsd"), std::string::npos) << IssueLines(result);
    // It stands at the element that names the schema, with that line's text.
    EXPECT_EQ(result.issues[0].line, 2) << IssueLines(result);
    EXPECT_NE(result.issues[0].sourceText.find("xsi:schemaLocation"), std::string::npos);
    // Nothing of the document was validated, which a finding of its own says.
    EXPECT_EQ(result.issues[1].reason, NoSchemaApplied);
}

TEST(Validator, WarningsOtherThanAMissingSchemaLeaveTheDocumentValid)
{
    TempDir dir;
    // The attribute x is declared twice on purpose: XML lets the first declaration stand, so the
    // second is worth a warning at most.
    const auto result = Validate(dir.Write("dtd.xml",
        "<?xml version=\"1.0\"?>\n"
        "<!DOCTYPE a [\n<!ELEMENT a EMPTY>\n"
        "<!ATTLIST a x CDATA #IMPLIED>\n"
        "<!ATTLIST a x CDATA #IMPLIED>\n]>\n"
        "<a x=\"1\"/>\n"));
    EXPECT_TRUE(result.Valid()) << IssueLines(result);
}

TEST(Validator, UnknownDeclaredEncodingIsAFindingNotACrash)
{
    TempDir dir;
    const auto result = Validate(
        dir.Write("bogus.xml", "<?xml version=\"1.0\" encoding=\"bogus-enc\"?>\n<a>\n</b>\n"));
    EXPECT_EQ(result.status, ValidationStatus::Completed);
    EXPECT_FALSE(result.Valid());
    EXPECT_FALSE(result.issues.empty());
}

// A document whose elements no schema declares was only checked for being well formed: that
// is a finding at its root, never a positive verdict. One a document type declares is valid.
TEST(Validator, DocumentThatNoSchemaDeclaresIsAFinding)
{
    TempDir dir;
    const auto result = Validate(dir.Write("a.xml", NoSchemaDoc));
    EXPECT_FALSE(result.Valid());
    ASSERT_EQ(result.issues.size(), 1u) << IssueLines(result);
    EXPECT_EQ(result.issues[0].reason, NoSchemaApplied);
    EXPECT_EQ(result.issues[0].line, 2);
    // The column is the one after the start tag: the tag fills columns 1 to 8, which gives 9.
    EXPECT_EQ(result.issues[0].column, 9);
    EXPECT_EQ(result.issues[0].sourceText, "<raport>");
    EXPECT_EQ(result.issues[0].path, "raport");
    EXPECT_TRUE(
        Validate(dir.Write("dtd.xml",
                     "<?xml version=\"1.0\"?>\n<!DOCTYPE a [\n<!ELEMENT a EMPTY>\n]>\n<a/>\n"))
            .Valid());
}

// A document that names no schema location, in a namespace of an installed schema set, is
// validated against that set as if it named it, on one thread and in parts alike: the findings
// of the same document naming it, and the result names the schemas that stood in.
TEST(Validator, DocumentNamingNoSchemaIsValidatedWithTheInstalledSetOfItsNamespace)
{
    TempDir dir;
    for (const char *sample : {"egib-2021-valid.gml", "egib-2021-errors.gml"}) {
        SCOPED_TRACE(sample);
        const std::string named = ReadFile(Samples + sample);
        const std::size_t at = named.find(" xsi:schemaLocation=");
        ASSERT_NE(at, std::string::npos);
        std::string unnamed = named;
        // Cuts from the space before the attribute to its closing quote. The inner find gives the
        // opening quote, the outer one the closing quote, and + 1 - at turns that into a length:
        // with at = 0 and a one-letter value the quotes are at 20 and 22, so 23 characters go. The
        // value must stand in double quotes.
        unnamed.erase(at, named.find('"', named.find('"', at) + 1) + 1 - at);
        ASSERT_EQ(unnamed.find("schemaLocation"), std::string::npos);
        const ValidationResult expected = Validate(dir.Write("named.gml", named));
        EXPECT_TRUE(expected.installedSchemas.empty());
        for (const unsigned threads : {1u, 2u}) {
            ValidationOptions options;
            options.schemasPath = Schemas;
            options.threads = threads;
            options.partBytes = threads > 1 ? 1 : 0;
            const ValidationResult result
                = ValidateFile(dir.Write("unnamed.gml", unnamed), options);
            // None means that nothing forced the document to be read in one piece. Without this
            // check the two-thread round could fall back to a single part and prove nothing new.
            EXPECT_EQ(result.onePiece == OnePieceReason::None, threads > 1);
            EXPECT_EQ(IssueLines(result), IssueLines(expected)) << threads;
            EXPECT_EQ(result.installedSchemas,
                std::vector<std::string> {Schemas + "MapaZas2021/EGIB.XSD"});
        }
    }
}

struct BadInput
{
    // Becomes part of the test's name through the lambda below, so it must be unique and made of
    // letters and digits.
    const char *name;
    std::string bytes;
    int line; // line of the first issue; 0 when there is none
};

class BadInputTest : public ::testing::TestWithParam<BadInput>
{
};

TEST_P(BadInputTest, GivesAFindingNeverAPositiveVerdict)
{
    TempDir dir;
    const auto result = Validate(dir.Write("input.xml", GetParam().bytes));
    EXPECT_EQ(result.status, ValidationStatus::Completed);
    ASSERT_FALSE(result.issues.empty());
    EXPECT_FALSE(result.Valid());
    EXPECT_EQ(result.issues.front().line, GetParam().line) << IssueLines(result);
    EXPECT_FALSE(result.issues.front().reason.empty());
}

INSTANTIATE_TEST_SUITE_P(Inputs, BadInputTest,
    ::testing::Values(BadInput {"Empty", "", 1},
        BadInput {"BinaryGarbage", std::string("\x00\x01\x02\xFF\xFE\x7F garbage \x80\x81", 16), 1},
        BadInput {"NotWellFormed", "<a>\n<b>\n</a>\n", 3},
        BadInput {"TextAfterRoot", "<a/>\nextra", 2},
        BadInput {"EntityBomb",
            "<?xml version=\"1.0\"?>\n<!DOCTYPE lolz [\n <!ENTITY lol \"lol\">\n"
            " <!ENTITY lol1 \"&lol;&lol;&lol;&lol;&lol;&lol;&lol;&lol;&lol;&lol;\">\n"
            " <!ENTITY lol2 \"&lol1;&lol1;&lol1;&lol1;&lol1;&lol1;&lol1;&lol1;&lol1;&lol1;\">\n"
            " <!ENTITY lol3 \"&lol2;&lol2;&lol2;&lol2;&lol2;&lol2;&lol2;&lol2;&lol2;&lol2;\">\n"
            " <!ENTITY lol4 \"&lol3;&lol3;&lol3;&lol3;&lol3;&lol3;&lol3;&lol3;&lol3;&lol3;\">\n"
            " <!ENTITY lol5 \"&lol4;&lol4;&lol4;&lol4;&lol4;&lol4;&lol4;&lol4;&lol4;&lol4;\">\n"
            " <!ENTITY lol6 \"&lol5;&lol5;&lol5;&lol5;&lol5;&lol5;&lol5;&lol5;&lol5;&lol5;\">\n"
            " <!ENTITY lol7 \"&lol6;&lol6;&lol6;&lol6;&lol6;&lol6;&lol6;&lol6;&lol6;&lol6;\">\n"
            " <!ENTITY lol8 \"&lol7;&lol7;&lol7;&lol7;&lol7;&lol7;&lol7;&lol7;&lol7;&lol7;\">\n"
            " <!ENTITY lol9 \"&lol8;&lol8;&lol8;&lol8;&lol8;&lol8;&lol8;&lol8;&lol8;&lol8;\">\n"
            "]>\n<lolz>&lol9;</lolz>\n",
            14}),
    [](const auto &info) { return std::string(info.param.name); });

TEST(Validator, MissingFileAndFolderAreParserErrors)
{
    TempDir dir;
    // Status only tells that the run came to its end, so a path that cannot be read shows as one
    // issue whose reason names it.
    for (const std::string &path : {dir.Path() + "/missing.gml", dir.Path()}) {
        const auto result = Validate(path);
        EXPECT_EQ(result.status, ValidationStatus::Completed);
        ASSERT_EQ(result.issues.size(), 1u) << path;
        EXPECT_NE(result.issues[0].reason.find(path), std::string::npos) << IssueLines(result);
        EXPECT_FALSE(result.Valid());
    }
}

TEST(Validator, SourceTextIsDecodedFromTheFilesEncoding)
{
    TempDir dir;
    // The wrong end tag puts the issue on this very line, so its text must come back the same from
    // each encoding.
    const std::string polishLine = "  <a>Zażółć gęślą jaźń</b>";
    struct Case
    {
        const char *name;
        std::string bytes;
    };
    const std::string utf16Body = "<r>\n" + polishLine + "\n</r>\n";
    // The two bytes in front are the little-endian byte order mark, the only sign of the encoding,
    // as the body has no declaration.
    std::string utf16 = "\xFF\xFE" + text::FromUtf8(utf16Body, "UTF-16LE");
    const Case cases[] = {
        {"utf8.xml", "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<r>\n" + polishLine + "\n</r>"},
        {"bom.xml", "\xEF\xBB\xBF<r>\n" + polishLine + "\n</r>"},
        {"cp1250.xml",
            "<?xml version=\"1.0\" encoding=\"windows-1250\"?>\n<r>\n"
                + text::FromUtf8(polishLine, "WINDOWS-1250") + "\n</r>"},
        {"utf16.xml", utf16},
    };
    for (const Case &c : cases) {
        const auto result = Validate(dir.Write(c.name, c.bytes));
        ASSERT_FALSE(result.issues.empty()) << c.name;
        EXPECT_EQ(result.issues[0].sourceText, polishLine) << c.name << "\n" << IssueLines(result);
    }
}

TEST(Validator, BrokenOrMissingLocalSchemaIsAnError)
{
    TempDir dir;
    dir.Write("broken.xsd",
        "<xs:schema xmlns:xs=\"http://www.w3.org/2001/XMLSchema\">"
        "<xs:element name=\"r\" type=\"xs:nosuchtype\"/></xs:schema>");
    for (const std::string schema : {"broken.xsd", "absent.xsd"}) {
        const std::string doc = dir.Write("doc-" + schema + ".xml",
            "<r xmlns:xsi=\"http://www.w3.org/2001/XMLSchema-instance\" "
            "xsi:noNamespaceSchemaLocation=\""
                + schema + "\"/>");
        const auto result = Validate(doc);
        EXPECT_FALSE(result.Valid()) << schema;
        ASSERT_FALSE(result.issues.empty()) << schema;
        // The reason names the schema, whose own line the line number is.
        EXPECT_NE(result.issues[0].reason.find(dir.Path() + "/" + schema), std::string::npos)
            << IssueLines(result);
    }
}

TEST(Validator, RemoteSchemaWithoutNetworkIsAnError)
{
    TempDir dir;
    // The address is the machine's own, so the test reaches no outside network, and the fetch
    // fails as long as nothing listens on that port.
    const std::string doc = dir.Write("remote.xml",
        "<r xmlns:xsi=\"http://www.w3.org/2001/XMLSchema-instance\" "
        "xsi:noNamespaceSchemaLocation=\"http://127.0.0.1:9/r.xsd\"/>");
    const auto result = Validate(doc);
    EXPECT_FALSE(result.Valid());
    ASSERT_FALSE(result.issues.empty());
    EXPECT_TRUE(text::StartsWith(
        result.issues[0].reason, "unable to fetch the schema document 'http://127.0.0.1:9/r.xsd'"))
        << IssueLines(result);
    // The fetch failure is told once, not again by the parser.
    std::string all;
    for (const ValidationIssue &issue : result.issues)
        all += issue.reason + "\n";
    // find and rfind meet only when the address occurs at most once; the check of the first reason
    // above covers that it does occur.
    EXPECT_EQ(all.find("http://127.0.0.1:9/r.xsd"), all.rfind("http://127.0.0.1:9/r.xsd")) << all;
}

TEST(Validator, PathsWithSpacesAndPolishLetters)
{
    TempDir dir;
    dir.Write("Dane z Łodzi/schemat żółty.xsd",
        "<xs:schema xmlns:xs=\"http://www.w3.org/2001/XMLSchema\">"
        "<xs:element name=\"r\" type=\"xs:int\"/></xs:schema>");
    const std::string head = "<r xmlns:xsi=\"http://www.w3.org/2001/XMLSchema-instance\" "
                             "xsi:noNamespaceSchemaLocation=\"schemat żółty.xsd\">";
    EXPECT_TRUE(Validate(dir.Write("Dane z Łodzi/plik ą.xml", head + "12</r>")).Valid());
    // A word where the schema wants xs:int: the one issue shows that the schema was found and
    // applied.
    const auto bad = Validate(dir.Write("Dane z Łodzi/plik ę.xml", head + "dwanaście</r>"));
    EXPECT_EQ(bad.issues.size(), 1u) << IssueLines(bad);
}

TEST(Validator, StagingLeavesTheInstalledSchemasUntouched)
{
    const std::string egib = Schemas + "MapaZas2021/EGIB.XSD";
    const std::string before = ReadFile(egib);
    // A user's file named like an installed schema, validated as if it lay beside it.
    TempDir dir;
    // Document and installed schema share one name here. Were the schema read in the document's
    // place, or written over, the issue or the last comparison would give it away.
    const std::string doc = dir.Write("EGIB.XSD", NoSchemaDoc);
    const auto result = Validate(doc, Schemas + "MapaZas2021/EGIB.XSD");
    ASSERT_EQ(result.issues.size(), 1u) << IssueLines(result);
    EXPECT_EQ(result.issues[0].reason, NoSchemaApplied);
    EXPECT_EQ(ReadFile(egib), before);
}

TEST(Validator, OneLineOfTensOfMegabytes)
{
    TempDir dir;
    std::string doc = "<r>";
    doc.reserve(32u << 20);
    // Each element has 18 characters, so the loop ends less than 18 bytes past 30 MiB and the text
    // stays inside the 32 MiB reserved.
    while (doc.size() < (30u << 20))
        doc += "<e a=\"1\">tekst</e>";
    doc += "<bad></r>";
    const auto result = Validate(dir.Write("long.xml", doc));
    ASSERT_FALSE(result.issues.empty());
    EXPECT_EQ(result.issues[0].line, 1);
    // The source text is a cut of 1000 characters around the error, not the start of the line: the
    // bad element stands at the very end of some 30 MiB and must still be in it.
    EXPECT_EQ(text::Utf8Length(result.issues[0].sourceText), 1000u);
    EXPECT_NE(result.issues[0].sourceText.find("<bad>"), std::string::npos);
}

TEST(Validator, CancelStopsTheValidation)
{
    TempDir dir;
    // Set before the call, so the outcome does not depend on timing. The options hold only its
    // address, so the flag must outlive the run.
    std::atomic<bool> cancel {true};
    ValidationOptions options;
    options.cancel = &cancel;
    EXPECT_EQ(
        ValidateFile(dir.Write("a.xml", NoSchemaDoc), options).status, ValidationStatus::Cancelled);
}

} // namespace

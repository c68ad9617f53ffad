/*
 * Holds validation in parts to the findings of validation on one thread. Apart from the cancel
 * test, each test writes a document to a temporary directory, validates it with one-thread
 * options, validates it again with several threads and small parts, and expects equal
 * IssueRecords. Equal findings alone do not tell whether the document was really cut, so the tests
 * also call ValidateInParts on the result of ScanRoot: OnePieceReason::None means parts were used,
 * any other value says why not. For parts to be possible at all, the schema file must be old
 * enough to be cached and partBytes small against the document, which is why schemas are dated
 * back and partBytes is often 1.
 */
#include "issue_lines.h"
#include "namespace_collection.h"
#include "one_piece_reason.h"
#include "parallel_validation.h"
#include "root_scan.h"
#include "sample_collection.h"
#include "test_helpers.h"
#include "text.h"
#include "validator.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <filesystem>

using testing_helpers::TempDir;

// Reasons show in failures as their texts.
void PrintTo(OnePieceReason reason, std::ostream *out)
{
    *out << OnePieceReasonText(reason);
}

namespace {

// Further path text is joined to this with a plain +, as in Schemas + "MapaZas2021/doc.gml", so
// the macro's value has to end in a separator.
const std::string Schemas = BRIMWICK_TEST_SCHEMAS;

// One document validated on one thread and in parts on three gives the same issues, with the
// same lines, columns, source texts (and where their lines start), reasons, kinds, paths and
// objects, in the same order;
// documents whose parts cannot show that are validated in one piece.
TEST(ParallelValidation, PartsGiveTheSequentialResult)
{
    const Sample sample;
    // Stands between the root's start tag and the first member. It is a child of the root that is
    // not a member, and the case using it still expects the document to go in parts.
    const std::string boundedBy
        = "  <gml:boundedBy><gml:Envelope srsName=\"urn:ogc:def:crs:EPSG::2178\">"
          "<gml:lowerCorner>1 2</gml:lowerCorner><gml:upperCorner>3 4</gml:upperCorner>"
          "</gml:Envelope></gml:boundedBy>\r\n";
    // An attribute the member may not have on its start tag, an element it may not hold just
    // before its end tag: the first and the last place of a part.
    const auto atBothEnds = [](int, std::string &m) {
        // The searched text runs from angle bracket to angle bracket, so the end tag, which has a
        // slash, does not match here. The member's index is ignored: every member gets both
        // errors, wherever the cuts fall.
        m = text::ReplaceAll(m, "<gml:featureMember>", "<gml:featureMember bogus=\"1\">");
        m = text::ReplaceAll(m, "</gml:featureMember>", "<egb:bogus/></gml:featureMember>");
    };
    // The findings are compared for every case; inParts only says which road ValidateInParts must
    // take. A case with false therefore still checks that going back to one piece loses nothing.
    struct Case
    {
        const char *name;
        std::string doc;
        bool inParts;
    };
    // Each document is built from the sample collection, mostly by a function that edits the text
    // of one member, given the member's index from 0 and its text.
    const std::vector<Case> cases = {
        {"errors in every part", sample.Collection(6), true},
        {"members on one line", sample.Collection(6, {}, true), true},
        // Parts far along a line longer than the reach back to its start.
        {"members on one long line", sample.Collection(150, {}, true), true},
        {"markup holding member tags",
            sample.Collection(6,
                [](int i, std::string &m) {
                    // Odd members get a comment and even ones a processing instruction, each
                    // holding text that looks like a member's end or start. A cut made there would
                    // split the markup in two, so looking for boundaries has to pass over such
                    // text.
                    m = text::ReplaceAll(m, "<egb:idIIP>",
                        i % 2 ? "<!-- </gml:featureMember><gml:featureMember> --><egb:idIIP>"
                              : "<?pi </gml:featureMember>?><egb:idIIP>");
                    // The same for a CDATA section, where the tags are character data. The line
                    // break inside it also puts the false start tag at the beginning of a line,
                    // where a real member could stand.
                    m = text::ReplaceAll(
                        m, "ogrodzenie", "<![CDATA[</gml:featureMember>\r\n<gml:featureMember>]]>");
                }),
            true},
        {"errors on the first and the last tag of every part", sample.Collection(6, atBothEnds),
            true},
        {"the same, members on one line", sample.Collection(6, atBothEnds, true), true},
        {"members of two kinds",
            sample.Collection(6,
                [](int i, std::string &m) {
                    // The name with its closing bracket occurs in the start tag and in the end
                    // tag, so both are renamed together and the document stays well formed. The
                    // third member is then of another kind than its neighbours.
                    if (i == 2)
                        m = text::ReplaceAll(m, "gml:featureMember>", "gml:member>");
                }),
            false},
        {"a root with its envelope",
            sample.start + boundedBy + sample.Members(1) + sample.Members(2) + sample.Members(3)
                + sample.end,
            true},
        {"a fatal error in the middle",
            sample.Collection(6,
                [](int i, std::string &m) {
                    // The end tag no longer matches its start tag, which is fatal. The one-thread
                    // run stops there, in the fourth of six members, so errors found by parts that
                    // begin later must not reach the result.
                    if (i == 3)
                        m = text::ReplaceAll(m, "</egb:idPunktu>", "</egb:idPunkt>");
                }),
            true},
        {"identifier met again in another part",
            sample.Collection(6,
                [](int i, std::string &m) {
                    // The fifth member takes an identifier that another member already has.
                    // Neither part sees the clash alone, so the document has to be validated whole
                    // for the duplicate to be reported as on one thread.
                    if (i == 4)
                        m = text::ReplaceAll(m, "1465.PG104\"", "1465.PG101\"");
                }),
            false},
        {"error of the root's own content",
            sample.Collection(4,
                [](int i, std::string &m) {
                    // Added after the member's end tag, the element becomes a child of the root.
                    // The error then lies in the root's sequence of children, not inside any
                    // member.
                    if (i == 3)
                        m += "  <gml:description>x</gml:description>\r\n";
                }),
            false},
        {"container of features",
            sample.Collection(4,
                [&](int i, std::string &m) {
                    // Takes the wrapper off every member, so that its feature stands bare. The two
                    // steps below put a single opening tag ahead of the first and a single closing
                    // tag after the last of the four, which makes the features the repeated
                    // elements, one level further down.
                    m = text::ReplaceAll(text::ReplaceAll(m, "  <gml:featureMember>\r\n", ""),
                        "  </gml:featureMember>\r\n", "");
                    if (i == 0)
                        m = "  <gml:featureMembers>\r\n" + m;
                    if (i == 3)
                        m += "  </gml:featureMembers>\r\n";
                }),
            true},
        {"document type",
            text::ReplaceAll(sample.Collection(3), "?>\r\n",
                "?>\r\n<!DOCTYPE gml:FeatureCollection [<!ENTITY e \"x\">]>\r\n"),
            false},
        {"UTF-16",
            "\xFF\xFE"
                + testing_helpers::Utf16(
                    text::ReplaceAll(sample.Collection(3), "UTF-8", "UTF-16"), false),
            false},
    };
    TempDir dir;
    for (const Case &c : cases) {
        const std::string path = dir.Write("doc.gml", c.doc);
        const ValidationResult one = ValidateFile(path, SampleOptions());
        // Two empty results would compare equal and show nothing, so each document must have at
        // least one finding.
        EXPECT_FALSE(one.issues.empty()) << c.name;
        const ValidationOptions options = SampleOptions(3);
        EXPECT_EQ(IssueRecords(ValidateFile(path, options)), IssueRecords(one)) << c.name;
        // The comparison above passes on either road, so the road is asked for directly. Which
        // reason led to one piece is not checked here; a later test goes through the reasons one
        // by one.
        ValidationResult parts;
        EXPECT_EQ(ValidateInParts(path, options.documentSystemId, options,
                      ScanRoot(path, options.documentSystemId), parts)
                == OnePieceReason::None,
            c.inParts)
            << c.name;
    }
}

// Documents with faults put in at random give on three threads what they give on one, findings
// in every part.
TEST(ParallelValidation, RandomFaultsGiveTheSequentialResult)
{
    const Sample sample;
    TempDir dir;
    // The seeds are fixed and the failure message names the one at work, so a failing document can
    // be built again alone.
    for (unsigned seed = 1; seed <= 6; ++seed) {
        const std::string path = dir.Write("doc.gml", CollectionWithRandomFaults(sample, 8, seed));
        const ValidationResult one = ValidateFile(path, SampleOptions());
        const ValidationOptions options = SampleOptions(3);
        EXPECT_EQ(IssueRecords(ValidateFile(path, options)), IssueRecords(one)) << "seed " << seed;
        ValidationResult parts;
        // Here parts are required outright. Were a fault to send the document back to one piece,
        // the comparison above would set the one-thread result against itself.
        EXPECT_EQ(ValidateInParts(path, options.documentSystemId, options,
                      ScanRoot(path, options.documentSystemId), parts),
            OnePieceReason::None)
            << "seed " << seed;
    }
}

// A key scoped at the root spans every part: such a document is validated in one piece.
TEST(ParallelValidation, ConstraintsOfTheRootKeepTheDocumentWhole)
{
    TempDir dir;
    // The xs:unique stands on the root element and selects all its featureMember children, so two
    // equal codes clash however far apart they are. A part holding only one of them could not
    // tell.
    const std::string schema
        = dir.Write("gml.xsd", R"(<xs:schema xmlns:xs="http://www.w3.org/2001/XMLSchema"
    xmlns:gml="http://www.opengis.net/gml/3.2" targetNamespace="http://www.opengis.net/gml/3.2"
    elementFormDefault="qualified">
  <xs:element name="FeatureCollection">
    <xs:complexType><xs:sequence>
      <xs:element name="featureMember" maxOccurs="unbounded">
        <xs:complexType><xs:attribute name="code" type="xs:string"/></xs:complexType>
      </xs:element>
    </xs:sequence></xs:complexType>
    <xs:unique name="codes"><xs:selector xpath="gml:featureMember"/><xs:field xpath="@code"/></xs:unique>
  </xs:element>
</xs:schema>
)");
    // A schema written just now is not cached, and without the cache nothing is validated in
    // parts.
    std::filesystem::last_write_time(
        schema, std::filesystem::file_time_type::clock::now() - std::chrono::hours(1));
    std::string doc = "<?xml version=\"1.0\"?>\n<gml:FeatureCollection "
                      "xmlns:gml=\"http://www.opengis.net/gml/3.2\" "
                      "xmlns:xsi=\"http://www.w3.org/2001/XMLSchema-instance\" "
                      "xsi:schemaLocation=\"http://www.opengis.net/gml/3.2 gml.xsd\">\n";
    for (int i = 0; i < 8; ++i)
        doc += "<gml:featureMember code=\"" + std::to_string(i % 7) + "\"/>\n";
    doc += "</gml:FeatureCollection>\n";
    const std::string path = dir.Write("doc.gml", doc);
    ValidationOptions options;
    const ValidationResult one = ValidateFile(path, options);
    ASSERT_EQ(one.issues.size(), 1u);
    EXPECT_EQ(one.issues[0].line, 10);
    options.threads = 3;
    // Parts of one byte make even these eight short members worth cutting. With a large part size
    // the document would be kept whole for being small, and the constraint would go untested.
    options.partBytes = 1;
    EXPECT_EQ(IssueRecords(ValidateFile(path, options)), IssueRecords(one));
    ValidationResult parts;
    // A constraint on the root is given under the same reason as a content model that does not
    // allow parts. The path serves as the system id because the options name none.
    EXPECT_EQ(ValidateInParts(path, path, options, ScanRoot(path, path), parts),
        OnePieceReason::RootContentModel);
}

// Line and column of the byte at offset, counted as the parser counts them.
std::pair<std::int64_t, std::int64_t> PlaceOf(const std::string &doc, std::size_t offset)
{
    // The search starts one byte before offset, so a line feed at offset itself still belongs to
    // the line it ends. On the first line rfind finds nothing, and npos + 1 wraps to 0, the
    // document's start. The offset must be above 0.
    const std::size_t lineStart = doc.rfind('\n', offset - 1) + 1;
    std::int64_t column = 1;
    for (std::size_t i = lineStart; i < offset; ++i) {
        const auto b = static_cast<unsigned char>(doc[i]);
        // Columns count UTF-16 units, not bytes. Continuation bytes (10xxxxxx) add nothing, a lead
        // byte from 0xF0 up adds 2 for a surrogate pair, and any other byte adds 1. So "żó" moves
        // the column by 2 although it takes four bytes, and a four-byte character after it moves
        // it by 2 more.
        if ((b & 0xC0) != 0x80)
            column += b >= 0xF0 ? 2 : 1;
    }
    // Only line feeds are counted, so the sample's CR LF pairs count as one line break each.
    return {1 + std::count(doc.begin(), doc.begin() + static_cast<std::ptrdiff_t>(offset), '\n'),
        column};
}

// A byte sequence that is not UTF-8 ends the findings at its own line and column, after every
// finding before it, on one thread and in parts of any size alike.
TEST(ParallelValidation, BytesNotInTheEncodingAreReportedWhereTheyStand)
{
    const Sample sample;
    // One sequence, and where it goes. The text in before does two jobs: it chooses between a
    // comment and a member's text, and its length leads from the marked place to the first bad
    // byte.
    struct Case
    {
        const char *name;
        int pair; // -1: in a comment before the root
        std::string before; // just before the sequence, on its line
        std::string bad;
    };
    // The sequences fail in different ways. 80 has no lead byte; C0 AF spells "/" in two bytes
    // where one is enough; E2 82 lacks its third byte, as the x after it is a plain letter and not
    // part of the escape; ED A0 80 would be U+D800, a surrogate; F4 90 80 80 would be U+110000,
    // one past the last code point. In each case the expected place is the sequence's first byte.
    const std::vector<Case> cases = {
        {"a lone continuation byte", 50, "żó", "\x80"},
        {"an overlong form", 50, "żó", "\xC0\xAF"},
        {"a three-byte form cut short", 50, "żó", "\xE2\x82x"},
        {"a surrogate", 50, "żó", "\xED\xA0\x80"},
        {"beyond the last code point", 50, "żó", "\xF4\x90\x80\x80"},
        {"after a character of two UTF-16 units", 50, "żó\xF0\x9D\x84\x9E", "\x80"},
        {"in the first member", 0, "żó", "\x80"},
        {"in a comment between members", 30, "<!-- ", "\xFF"},
        {"in a comment before the root", -1, "<!-- ", "\x80"},
    };
    TempDir dir;
    for (const Case &c : cases) {
        const std::string marked = c.before + c.bad;
        std::string doc = sample.Collection(60, [&](int i, std::string &m) {
            // Indices start at 0, so a pair of -1 matches no member and leaves the collection
            // unchanged; that case is handled after the collection is built.
            if (i != c.pair)
                return;
            // In a comment, the sequence goes on a line of its own ahead of the member. Otherwise
            // it is put inside the word "żółte", between its second and third letters, so that
            // characters of more than one byte stand before it on the line.
            if (c.before == "<!-- ")
                m = "  " + marked + " -->\r\n" + m;
            else
                m = text::ReplaceAll(m, "żółte<", marked + "łte<");
        });
        // The root's end tag has a slash after the bracket and does not match, so the comment is
        // put in once, ahead of the start tag.
        if (c.pair < 0)
            doc = text::ReplaceAll(
                doc, "<gml:FeatureCollection", marked + " -->\r\n<gml:FeatureCollection");
        // The first occurrence is the one that matters, since the parser gets no further than
        // that. Adding the length of before, in bytes, gives the offset of the first bad byte.
        const std::size_t at = doc.find(marked) + c.before.size();
        const std::string path = dir.Write("doc.gml", doc);
        ValidationOptions options;
        options.schemasPath = Schemas;
        // The system id places the document among the installed schemas, although its bytes lie in
        // the temporary directory.
        options.documentSystemId = Schemas + "MapaZas2021/doc.gml";
        const ValidationResult one = ValidateFile(path, options);
        ASSERT_FALSE(one.issues.empty()) << c.name;
        // The bad bytes must give the last finding, with nothing after it. The count checked below
        // is two findings for each member ahead of it and the fatal one: pair 50 needs at least 2
        // * 50 + 1 = 101. A pair of -1 has its own branch, because 2u * -1 would wrap round to a
        // huge unsigned number.
        const ValidationIssue &last = one.issues.back();
        EXPECT_EQ(last.severity, ValidationIssue::Severity::Fatal) << c.name;
        EXPECT_EQ(std::make_pair(last.line, last.column), PlaceOf(doc, at)) << c.name;
        // Every member before the sequence is validated: its errors are reported.
        EXPECT_GE(one.issues.size(), c.pair < 0 ? 1u : 2u * c.pair + 1) << c.name;
        options.threads = 3;
        // Each size puts the cuts elsewhere relative to the bad bytes, from as many cuts as there
        // can be to a few large parts.
        for (const std::uint64_t partBytes : {1, 5000, 40000}) {
            options.partBytes = partBytes;
            EXPECT_EQ(IssueRecords(ValidateFile(path, options)), IssueRecords(one))
                << c.name << ", parts of " << partBytes;
        }
    }
}

// A schema of the document's own for the collection's namespace, old enough to be cached (a
// schema written just now is not, and without the cache nothing is validated in parts).
std::string WriteOldSchema(const TempDir &dir, const std::string &body)
{
    // The body is put in as top-level declarations, so it can refer to featureMember, head, tail
    // and Feature by ref. It has to declare the root element itself, as nothing here does.
    const std::string schema
        = dir.Write("gml.xsd", R"(<xs:schema xmlns:xs="http://www.w3.org/2001/XMLSchema"
    xmlns:gml="http://www.opengis.net/gml/3.2" targetNamespace="http://www.opengis.net/gml/3.2"
    elementFormDefault="qualified">
  <xs:element name="featureMember"><xs:complexType>
    <xs:attribute name="code" type="xs:int"/></xs:complexType></xs:element>
  <xs:element name="head"/>
  <xs:element name="tail"/>
  <xs:element name="Feature"/>
)" + body + "</xs:schema>\n");
    std::filesystem::last_write_time(
        schema, std::filesystem::file_time_type::clock::now() - std::chrono::hours(1));
    // The path is given back so that a caller can change the file's time again, as the case of a
    // schema just written does.
    return schema;
}

std::string OwnCollection(const std::string &rootAttributes, const std::string &content)
{
    return "<?xml version=\"1.0\"?>\n<gml:FeatureCollection "
           "xmlns:gml=\"http://www.opengis.net/gml/3.2\" "
           "xmlns:xsi=\"http://www.w3.org/2001/XMLSchema-instance\" "
           "xsi:schemaLocation=\"http://www.opengis.net/gml/3.2 gml.xsd\""
        + rootAttributes + ">\n" + content + "</gml:FeatureCollection>\n";
}

// Gives an empty string when times is zero or less.
std::string Repeat(const std::string &text, int times)
{
    std::string out;
    for (int i = 0; i < times; ++i)
        out += text;
    return out;
}

// Parts take each run of members for the whole file's only when the root's content model
// lets the member repeat without bound and needs nothing else before or after the members, nor
// lets any other particle take them; otherwise the document is validated in one piece.
TEST(ParallelValidation, RootContentModelDecidesWhetherMembersGoApart)
{
    const std::string members = Repeat("<gml:featureMember code=\"1\"/>\n", 24);
    const std::string collection
        = R"(<xs:element name="FeatureCollection"><xs:complexType><xs:sequence>%s
      </xs:sequence></xs:complexType></xs:element>
)";
    // The %s is replaced as plain text by ReplaceAll, not by a formatting function, so the
    // particles may hold any characters. The container's %s is filled in the same way.
    const auto model = [&](const std::string &particles) {
        return text::ReplaceAll(collection, "%s", particles);
    };
    const std::string unbounded = R"(<xs:element ref="gml:featureMember" maxOccurs="unbounded"/>)";
    const std::string container = R"(<xs:element name="featureMembers"><xs:complexType>%s
      </xs:complexType></xs:element>
)";
    // For the models with a container: the repeated elements are the features inside it, so its
    // content model decides about the cuts, not the root's.
    const std::string features
        = "<gml:featureMembers>\n" + Repeat("<gml:Feature/>\n", 24) + "</gml:featureMembers>\n";
    struct Case
    {
        const char *name;
        std::string schema;
        std::string doc;
        bool inParts;
    };
    // Most models that refuse parts count or order the members in a way a single part cannot
    // judge. With at most thirty allowed, the 48 members in the file are too many, yet a part of
    // 24 would pass. With at least thirty needed, the 24 are too few, and a part could not tell
    // its own shortage from the file's. In the container of pairs, 24 features are valid, but a
    // part holding an odd number of them would not be.
    const std::vector<Case> cases = {
        {"members without bound", model(unbounded), OwnCollection("", members), true},
        {"at most two members", model(R"(<xs:element ref="gml:featureMember" maxOccurs="2"/>)"),
            OwnCollection("", members), false},
        {"at most thirty members, more in the file",
            model(R"(<xs:element ref="gml:featureMember" maxOccurs="30"/>)"),
            OwnCollection("", members + members), false},
        {"at least thirty members, fewer in the file",
            model(R"(<xs:element ref="gml:featureMember" minOccurs="30" maxOccurs="unbounded"/>)"),
            OwnCollection("", members), false},
        {"a required element before the members",
            model(R"(<xs:element ref="gml:head"/>)" + unbounded),
            OwnCollection("", "<gml:head/>\n" + members), false},
        {"a required element after the members",
            model(unbounded + R"(<xs:element ref="gml:tail"/>)"),
            OwnCollection("", members + "<gml:tail/>\n"), false},
        {"an optional element on either side",
            model(R"(<xs:element ref="gml:head" minOccurs="0"/>)" + unbounded
                + R"(<xs:element ref="gml:tail" minOccurs="0"/>)"),
            OwnCollection("", "<gml:head/>\n" + members + "<gml:tail/>\n"), true},
        {"members in a repeated choice",
            model(R"(<xs:choice maxOccurs="unbounded"><xs:element ref="gml:featureMember"/>
                <xs:element ref="gml:head"/></xs:choice>)"),
            OwnCollection("", members + "<gml:head/>\n" + members), false},
        {"members in a sequence repeated at most twice",
            model(R"(<xs:sequence maxOccurs="2">)" + unbounded
                + R"(<xs:element ref="gml:head"/></xs:sequence>)"),
            OwnCollection("", Repeat(members + "<gml:head/>\n", 3)), false},
        {"a wildcard beside the members",
            model(unbounded + R"(<xs:any namespace="##other" minOccurs="0"/>)"),
            OwnCollection("", members), false},
        {"a derived type of at most two members named in the document",
            model(unbounded) + R"(<xs:complexType name="Unbounded"><xs:sequence>)" + unbounded
                + R"(</xs:sequence></xs:complexType>
  <xs:complexType name="Two"><xs:complexContent><xs:restriction base="gml:Unbounded">
    <xs:sequence><xs:element ref="gml:featureMember" maxOccurs="2"/></xs:sequence>
  </xs:restriction></xs:complexContent></xs:complexType>
)",
            OwnCollection(" xsi:type=\"gml:Two\"", members), false},
        {"a container of any number of features",
            model(R"(<xs:element ref="gml:featureMembers"/>)")
                + text::ReplaceAll(container, "%s",
                    R"(<xs:sequence><xs:element ref="gml:Feature" maxOccurs="unbounded"/></xs:sequence>)"),
            OwnCollection("", features), true},
        {"a container of at most three features",
            model(R"(<xs:element ref="gml:featureMembers"/>)")
                + text::ReplaceAll(container, "%s",
                    R"(<xs:sequence><xs:element ref="gml:Feature" maxOccurs="3"/></xs:sequence>)"),
            OwnCollection("", features), false},
        {"a container of pairs",
            model(R"(<xs:element ref="gml:featureMembers"/>)")
                + text::ReplaceAll(container, "%s",
                    R"(<xs:sequence maxOccurs="unbounded"><xs:element ref="gml:Feature"/>
                    <xs:element ref="gml:Feature"/></xs:sequence>)"),
            OwnCollection("", features), false},
    };
    for (const Case &c : cases) {
        // Every case writes its own gml.xsd under the same name, so each gets a directory of its
        // own.
        TempDir dir;
        WriteOldSchema(dir, c.schema);
        const std::string path = dir.Write("doc.gml", c.doc);
        ValidationOptions options;
        // Several of these documents are valid, so no finding is required here: the results
        // compared may both be empty, and a part that reports a false error shows as a difference.
        const ValidationResult one = ValidateFile(path, options);
        options.threads = 3;
        // One member's line is 30 bytes and the 24 of them are 720, so parts of 100 and 400 bytes
        // hold several members each, while one byte asks for the most cuts.
        for (const std::uint64_t partBytes : {1, 100, 400}) {
            options.partBytes = partBytes;
            EXPECT_EQ(IssueRecords(ValidateFile(path, options)), IssueRecords(one))
                << c.name << ", parts of " << partBytes;
        }
        // The loop leaves the size at 400. Going back to one byte makes sure that a refusal comes
        // from the content model and not from the document being small.
        options.partBytes = 1;
        ValidationResult parts;
        EXPECT_EQ(ValidateInParts(path, path, options, ScanRoot(path, path), parts)
                == OnePieceReason::None,
            c.inParts)
            << c.name;
    }
}

// Members of two namespaces written alike, under a root that takes those of GML's first: parts
// are cut only between members whose names resolve alike, wherever the prefix is bound, so a
// member out of order gives the one-thread verdict in parts too.
TEST(ParallelValidation, MembersAreAlikeByNamespaceNotByPrefix)
{
    using namespace_collection::Collection;
    // Both strings begin with a space because they are put in among the attributes of the root's
    // start tag.
    const std::string gml = " xmlns=\"" + namespace_collection::Gml + "\"";
    const std::string x = " xmlns=\"urn:x\"";
    struct Case
    {
        const char *name;
        std::string doc;
        bool valid;
        bool inParts; // validated in parts (when false, in one piece or either)
    };
    // In the first three cases the members stand in the order GML, urn:x, GML, so the third is out
    // of place. A cut before it, judged by the written name alone, would leave a part that looks
    // in order. In the last two, different prefixes lead to the same namespace: g: and gml: both
    // mean GML's, so the order is three of GML's and then those of urn:x, which is valid and can
    // be cut.
    const std::vector<Case> cases = {
        {"default namespace rebound on a member",
            Collection(gml,
                "<featureMember code=\"1\"/>\n<featureMember xmlns=\"urn:x\" code=\"2\"/>\n"
                "<featureMember code=\"3\"/>\n"),
            false, false},
        {"prefix rebound on a member",
            Collection("",
                "<gml:featureMember code=\"1\"/>\n"
                "<gml:featureMember xmlns:gml=\"urn:x\" code=\"2\"></gml:featureMember>\n"
                "<gml:featureMember code=\"3\"/>\n"),
            false, false},
        {"default namespace bound on the collection",
            Collection(x,
                "<gml:featureMember code=\"1\"/>\n<featureMember code=\"2\"/>\n"
                "<gml:featureMember code=\"3\"/>\n"),
            false, false},
        {"second prefix bound on the collection",
            Collection(" xmlns:g=\"" + namespace_collection::Gml + "\"",
                "<gml:featureMember code=\"1\"/>\n<g:featureMember code=\"2\"/>\n"
                "<gml:featureMember code=\"3\"/>\n<x:featureMember/>\n<x:featureMember/>\n"),
            true, true},
        {"members rebinding to the namespace they stand in",
            Collection(gml,
                "<featureMember code=\"1\"/>\n<featureMember code=\"2\"/>\n"
                "<x:featureMember xmlns:x=\""
                    + namespace_collection::Gml
                    + "\"/>\n<featureMember code=\"3\"/>\n<featureMember xmlns=\"urn:x\"/>\n"
                      "<gml:featureMember xmlns:gml=\"urn:x\"/>\n"),
            true, true},
    };
    for (const Case &c : cases) {
        TempDir dir;
        namespace_collection::WriteSchemas(dir);
        const std::string path = dir.Write("doc.gml", c.doc);
        ValidationOptions options;
        const ValidationResult one = ValidateFile(path, options);
        // The verdict itself is checked on one thread first. Comparing the two roads would not
        // notice if both were wrong in the same way.
        EXPECT_EQ(one.issues.empty(), c.valid) << c.name << "\n" << IssueLines(one);
        options.threads = 2;
        for (const std::uint64_t partBytes : {1, 60}) {
            options.partBytes = partBytes;
            EXPECT_EQ(IssueRecords(ValidateFile(path, options)), IssueRecords(one))
                << c.name << ", parts of " << partBytes;
        }
        if (c.inParts) {
            options.partBytes = 1;
            ValidationResult parts;
            EXPECT_EQ(ValidateInParts(path, path, options, ScanRoot(path, path), parts),
                OnePieceReason::None)
                << c.name;
        }
    }
}

// Each way back to one piece is reached by a small document, and gives the one-thread report.
TEST(ParallelValidation, EachReasonForOnePieceIsReachedBySmallDocument)
{
    const Sample sample;
    const std::string members = Repeat("<gml:featureMember code=\"1\"/>\n", 12);
    const std::string unbounded = R"(<xs:element name="FeatureCollection"><xs:complexType>
      <xs:sequence><xs:element ref="gml:featureMember" maxOccurs="unbounded"/></xs:sequence>
      </xs:complexType></xs:element>
)";
    // Items with identifiers and references, in a container.
    const std::string items = R"(<xs:element name="FeatureCollection"><xs:complexType>
      <xs:sequence><xs:element ref="gml:featureMembers"/></xs:sequence></xs:complexType></xs:element>
  <xs:element name="featureMembers"><xs:complexType><xs:sequence>
      <xs:element ref="gml:Item" maxOccurs="unbounded"/></xs:sequence></xs:complexType></xs:element>
  <xs:element name="Item"><xs:complexType><xs:attribute name="id" type="xs:ID"/>
      <xs:attribute name="ref" type="xs:IDREF"/></xs:complexType></xs:element>
)";
    // Items are the repeated elements here, so the cuts fall between them inside the container.
    const auto inContainer = [](const std::string &content) {
        return OwnCollection("", "<gml:featureMembers>\n" + content + "</gml:featureMembers>\n");
    };
    // Installed takes the test schemas through the options; Own writes a gml.xsd dated an hour
    // back, which can be cached; OwnJustWritten sets that date to now, which keeps it out of the
    // cache.
    enum class Schema { Installed, Own, OwnJustWritten };
    struct Case
    {
        // Expected from ValidateInParts, and from the onePiece field of ValidateFile's result too,
        // except where readFrom is given.
        OnePieceReason reason;
        Schema schema;
        std::string schemaBody; // of an own schema
        std::string doc;
        // Three threads and parts of one byte leave no reason for one piece by themselves, so only
        // the cases about threads or size name their own values.
        unsigned threads = 3;
        std::uint64_t partBytes = 1;
        std::string readFrom = {}; // read instead of the document, with the document's root
    };
    const std::string xml11
        = text::ReplaceAll(sample.Collection(3), "version=\"1.0\"", "version=\"1.1\"");
    // The first case is the control: the sample goes in parts as it is, so the cases built on it
    // are refused for the one thing they change. The last two need a cut between the first and the
    // third item, which the empty item between them and parts of one byte allow: one part then
    // holds id="a", and another its reference or its duplicate.
    const std::vector<Case> cases = {
        {OnePieceReason::None, Schema::Installed, "", sample.Collection(3)},
        {OnePieceReason::OneThread, Schema::Installed, "", sample.Collection(3), 1},
        // In a namespace of no installed schema set, which would stand in.
        {OnePieceReason::NoSchemaNamed, Schema::Installed, "",
            text::ReplaceAll(
                text::ReplaceAll(sample.Collection(3), "xsi:schemaLocation=", "xsi:noSchemaHere="),
                "\"ewidencjaGruntowIBudynkow:1.0\"", "\"urn:nowhere\"")},
        {OnePieceReason::NotRegularFile, Schema::Installed, "", sample.Collection(3), 3, 1,
            "/dev/null"},
        {OnePieceReason::SmallFile, Schema::Installed, "", sample.Collection(3), 3, 1u << 20},
        {OnePieceReason::Encoding, Schema::Installed, "",
            "\xFF\xFE"
                + testing_helpers::Utf16(
                    text::ReplaceAll(sample.Collection(3), "UTF-8", "UTF-16"), false)},
        {OnePieceReason::XmlVersion, Schema::Installed, "", xml11},
        {OnePieceReason::DocumentType, Schema::Installed, "",
            text::ReplaceAll(
                sample.Collection(3), "?>\r\n", "?>\r\n<!DOCTYPE gml:FeatureCollection>\r\n")},
        {OnePieceReason::EntityReference, Schema::Own, unbounded,
            OwnCollection("", members + "&#32;\n" + members)},
        {OnePieceReason::RootText, Schema::Own, unbounded,
            OwnCollection("", members + "text\n" + members)},
        {OnePieceReason::NoMembers, Schema::Own, unbounded, OwnCollection("", "\n")},
        {OnePieceReason::InstanceType, Schema::Own, unbounded,
            OwnCollection(" xsi:type=\"gml:Other\"", members)},
        {OnePieceReason::NamespaceReference, Schema::Own, unbounded,
            OwnCollection(" xmlns:y=\"urn:&#121;\"", members)},
        {OnePieceReason::Malformed, Schema::Own, unbounded,
            text::ReplaceAll(OwnCollection("", members), "</gml:FeatureCollection>", "")},
        {OnePieceReason::NotFeatureCollection, Schema::Own, unbounded,
            text::ReplaceAll(OwnCollection("", members), "gml:FeatureCollection", "gml:Bag")},
        {OnePieceReason::LongProlog, Schema::Own, unbounded,
            text::ReplaceAll(OwnCollection("", members), "<gml:FeatureCollection",
                "<!--" + std::string(70u << 10, 'x') + "-->\n<gml:FeatureCollection")},
        {OnePieceReason::NoCachedGrammars, Schema::OwnJustWritten, unbounded,
            OwnCollection("", members)},
        {OnePieceReason::RootContentModel, Schema::Own,
            text::ReplaceAll(unbounded, "unbounded", "2"), OwnCollection("", members)},
        {OnePieceReason::NoBoundary, Schema::Own, unbounded,
            OwnCollection("", "<gml:featureMember code=\"1\"/>\n")},
        {OnePieceReason::OtherGrammars, Schema::Own, unbounded,
            OwnCollection("",
                members
                    + "<gml:featureMember xsi:schemaLocation=\"http://www.opengis.net/gml/3.2 "
                      "gml.xsd\"/>\n")},
        {OnePieceReason::ReferenceAcrossParts, Schema::Own, items,
            inContainer("<gml:Item id=\"a\"/>\n<gml:Item/>\n<gml:Item ref=\"a\"/>\n")},
        {OnePieceReason::IdentifierInTwoParts, Schema::Own, items,
            inContainer("<gml:Item id=\"a\"/>\n<gml:Item/>\n<gml:Item id=\"a\"/>\n")},
    };
    for (const Case &c : cases) {
        const std::string name = OnePieceReasonText(c.reason);
        TempDir dir;
        ValidationOptions options;
        if (c.schema == Schema::Installed) {
            options.schemasPath = Schemas;
            options.documentSystemId = Schemas + "MapaZas2021/doc.gml";
        } else if (c.schema == Schema::Own) {
            WriteOldSchema(dir, c.schemaBody);
        } else {
            // WriteOldSchema has already dated the file an hour back; this undoes it.
            std::filesystem::last_write_time(
                WriteOldSchema(dir, c.schemaBody), std::filesystem::file_time_type::clock::now());
        }
        const std::string path = dir.Write("doc.gml", c.doc);
        // ScanRoot and ValidateInParts take the system id as an argument, so the path has to stand
        // in for it where the options name none.
        const std::string systemId
            = options.documentSystemId.empty() ? path : options.documentSystemId;
        // This run has to come before threads and partBytes are set, as the same options object is
        // then changed for the run in parts.
        const ValidationResult one = ValidateFile(path, options);
        options.threads = c.threads;
        options.partBytes = c.partBytes;
        const ValidationResult inParts = ValidateFile(path, options);
        // ValidateFile reads the document itself, a regular file, so with readFrom set its reason
        // is not the expected one. Only the direct call below reads the other path, while the root
        // is still scanned from the document.
        if (c.readFrom.empty()) {
            EXPECT_EQ(inParts.onePiece, c.reason) << name;
        }
        EXPECT_EQ(IssueRecords(inParts), IssueRecords(one)) << name;
        ValidationResult parts;
        EXPECT_EQ(ValidateInParts(c.readFrom.empty() ? path : c.readFrom, systemId, options,
                      ScanRoot(path, systemId), parts),
            c.reason)
            << name;
    }
}

// Every part parses the prolog again: a long comment before the root keeps the document whole,
// with the same result.
TEST(ParallelValidation, LongPrologKeepsTheDocumentWhole)
{
    const Sample sample;
    TempDir dir;
    // The two comments lie on either side of the bound of 64 KiB: 61440 and 71680 bytes against
    // 65536. They keep well away from it because the XML declaration and the comment's own marks
    // add to the prolog as well.
    for (const std::size_t comment : {std::size_t {60} << 10, std::size_t {70} << 10}) {
        const std::string doc = text::ReplaceAll(sample.Collection(6), "<gml:FeatureCollection",
            "<!--" + std::string(comment, 'x') + "-->\r\n<gml:FeatureCollection");
        const std::string path = dir.Write("doc.gml", doc);
        const ValidationResult one = ValidateFile(path, SampleOptions());
        const ValidationOptions options = SampleOptions(3);
        EXPECT_EQ(IssueRecords(ValidateFile(path, options)), IssueRecords(one)) << comment;
        ValidationResult parts;
        // The shorter prolog must still give parts. Without that half, the test would also pass if
        // every document with a comment before its root were kept whole.
        EXPECT_EQ(ValidateInParts(path, options.documentSystemId, options,
                      ScanRoot(path, options.documentSystemId), parts),
            comment < (64u << 10) ? OnePieceReason::None : OnePieceReason::LongProlog)
            << comment;
    }
}

// Cancelling shows in two ways: ValidateInParts throws, and ValidateFile returns normally with the
// status Cancelled.
TEST(ParallelValidation, CancelStopsEveryPart)
{
    const Sample sample;
    TempDir dir;
    const std::string path = dir.Write("doc.gml", sample.Collection(20));
    // The flag is set before either call starts, so the outcome does not hang on how far the
    // threads get. It is atomic because several threads may read it.
    std::atomic<bool> cancel {true};
    ValidationOptions options;
    options.schemasPath = Schemas;
    options.documentSystemId = Schemas + "MapaZas2021/doc.gml";
    options.threads = 2;
    options.partBytes = 1;
    // The options hold only the flag's address, so the flag must outlive both calls.
    options.cancel = &cancel;
    ValidationResult parts;
    // Any exception will do: the test does not fix its type, nor what is left in parts.
    EXPECT_ANY_THROW(ValidateInParts(
        path, options.documentSystemId, options, ScanRoot(path, options.documentSystemId), parts));
    EXPECT_EQ(ValidateFile(path, options).status, ValidationStatus::Cancelled);
}

} // namespace

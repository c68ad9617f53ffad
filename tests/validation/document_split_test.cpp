/*
 * Checks where a scanner that reads a document in pieces allows it to be cut, and which documents
 * it refuses to cut. Most tests build a document from the shared root, member and end strings, run
 * it through Scan, and compare the layout's boundaries or refusal with the expected ones. The same
 * bytes are scanned in pieces of several sizes, since the result must not depend on how the input
 * arrives. Later tests fix exact offsets, lines and columns, the spacing of cuts, and the reading
 * of a file from disk.
 */
#include "document_split.h"
#include "test_helpers.h"
#include "text.h"

#include <gtest/gtest.h>

using testing_helpers::TempDir;

namespace {

// Binds the gml and x prefixes that Member relies on. Cases that need other bindings edit this
// text with ReplaceAll, so its attribute spelling has to keep matching their search strings.
const std::string Root = "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\r\n"
                         "<gml:FeatureCollection xmlns:gml=\"http://www.opengis.net/gml/3.2\" "
                         "xmlns:x=\"urn:x\" gml:id=\"c\">\r\n";
const std::string End = "</gml:FeatureCollection>\r\n";

// A document written with '|' where a boundary is expected; gives the bytes without the marks
// and the offsets of the marks.
struct Marked
{
    std::string bytes;
    // Offsets into bytes, not into the marked text, in ascending order.
    std::vector<std::uint64_t> cuts;
};

// A mark's offset is the count of bytes kept before it, so earlier marks don't shift later ones:
// "ab|c|d" gives the bytes "abcd" and the cuts 2 and 3. A document that needs a literal '|' can't
// be written this way.
Marked Mark(const std::string &written)
{
    Marked out;
    for (char c : written) {
        if (c == '|')
            out.cuts.push_back(out.bytes.size());
        else
            out.bytes.push_back(c);
    }
    return out;
}

// The piece size must be at least 1, or the loop would not advance. A false return from Feed ends
// the feeding early, but Finish is still called, as it hands over the layout with its refusal. For
// empty input Feed is not called at all. The default part size of one byte keeps spacing from
// hiding a boundary.
DocumentLayout Scan(const std::string &bytes, std::size_t piece, std::uint64_t partBytes = 1)
{
    BoundaryScanner scanner(partBytes);
    for (std::size_t at = 0; at < bytes.size(); at += piece) {
        if (!scanner.Feed(std::string_view(bytes).substr(at, piece)))
            break;
    }
    return scanner.Finish();
}

std::vector<std::uint64_t> Offsets(const DocumentLayout &layout)
{
    std::vector<std::uint64_t> out;
    for (const SplitBoundary &b : layout.boundaries)
        out.push_back(b.at.offset);
    return out;
}

// The line end after the closing tag comes before the next cut, so a part starts directly at a
// member's start tag. The repeated gml:id does no harm here, because these documents are scanned
// and not validated.
std::string Member(const std::string &inner)
{
    return "<gml:featureMember><x:F gml:id=\"f\">" + inner + "</x:F></gml:featureMember>\r\n";
}

TEST(DocumentSplit, CutsBetweenLikeMembersOnly)
{
    struct Case
    {
        const char *name;
        std::string written;
    };
    // A cut lies at the start tag of a member whose previous sibling element has the same name and
    // namespace, so white space, comments and instructions between the two stay with the earlier
    // part. There is none before the first member, and a sibling of another kind breaks the run on
    // both sides: A, A, B, A allows a cut only between the first two. Inside a featureMembers
    // container, children of different names may still be parted, as x:F and x:G are.
    const std::vector<Case> cases = {
        {"members", Root + Member("") + "|" + Member("") + "|" + Member("") + End},
        {"bounded by first",
            Root + "<gml:boundedBy><gml:Null/></gml:boundedBy>\r\n" + Member("") + "|" + Member("")
                + End},
        {"markup look-alikes inside members",
            Root + Member("<!-- </gml:featureMember><gml:featureMember> -->") + "|"
                + Member("<x:t><![CDATA[</gml:featureMember><gml:featureMember>]]]></x:t>") + "|"
                + Member("<?pi </gml:featureMember><gml:featureMember>?>") + "|"
                + Member("<x:a v='</gml:featureMember>' w=\"<gml:featureMember>\"/>") + "|"
                + Member("&lt;&amp;") + End},
        {"comments and instructions between members",
            Root + Member("") + "<!-- a -- b -->\r\n<?pi x?>\r\n|" + Member("") + End},
        {"gml:member", Root + "<gml:member/>\r\n|<gml:member/>\r\n" + End},
        {"other children separate kinds",
            Root + Member("") + "|" + Member("")
                + "<gml:member/>\r\n|<gml:member/>\r\n<x:other/>\r\n" + Member("") + End},
        {"featureMembers container",
            Root
                + "<gml:featureMembers>\r\n<x:F/>\r\n|<x:G>t</x:G>\r\n|<x:F/>\r\n"
                  "</gml:featureMembers>\r\n"
                + End},
        // Names compare by namespace and local name: a member that binds its prefix anew is
        // not like the next one written alike, one that binds it to the same namespace is.
        {"member rebinding its prefix",
            Root + Member("") + "<gml:featureMember xmlns:gml=\"urn:other\"/>\r\n" + Member("")
                + "|" + Member("") + End},
        {"member rebinding the default namespace",
            "<FeatureCollection xmlns=\"http://www.opengis.net/gml/3.2\"><featureMember/>"
            "|<featureMember/><featureMember xmlns=\"urn:x\"/><featureMember/>|<featureMember/>"
            "</FeatureCollection>"},
        {"member binding its prefix to the same namespace",
            Root + "<g:featureMember xmlns:g=\"http://www.opengis.net/gml/3.2\"/>|" + Member("")
                + End},
        {"collection binding two prefixes to one namespace",
            text::ReplaceAll(
                Root, "xmlns:x=", "xmlns:g=\"http://www.opengis.net/gml/3.2\" xmlns:x=")
                + Member("") + "|<g:featureMember/>|" + Member("") + End},
        {"collection binding the default namespace elsewhere",
            text::ReplaceAll(Root, "xmlns:x=", "xmlns=\"urn:x\" xmlns:x=") + Member("")
                + "<featureMember/>" + Member("") + "|" + Member("") + End},
        {"white space in a namespace as the parser reads it",
            "<FeatureCollection xmlns='http://www.opengis.net/gml/3.2 '><featureMember/>"
            "<featureMember xmlns='http://www.opengis.net/gml/3.2\t'/>"
            "<featureMember xmlns='http://www.opengis.net/gml/3.2\r\n'/>|<featureMember/>"
            "</FeatureCollection>"},
        {"container rebinding the default namespace",
            Root
                + "<gml:featureMembers xmlns=\"urn:y\">\r\n<F/>\r\n|<F/>\r\n"
                  "</gml:featureMembers>\r\n"
                + End},
        {"prefix of another namespace",
            "<r xmlns:gml=\"urn:not-gml\">" + Member("") + Member("") + "</r>"},
        {"default namespace",
            "<FeatureCollection xmlns=\"http://www.opengis.net/gml\"><featureMember/>"
            "|<featureMember/></FeatureCollection>"},
    };
    for (const Case &c : cases) {
        const Marked doc = Mark(c.written);
        // One-byte pieces split each tag, comment end and CDATA end across calls, so the scanner
        // has to carry its state from one Feed to the next. Pieces of 7 bytes break tokens at
        // changing places.
        for (std::size_t piece : {doc.bytes.size(), std::size_t {1}, std::size_t {7}}) {
            const DocumentLayout layout = Scan(doc.bytes, piece);
            EXPECT_EQ(Offsets(layout), doc.cuts) << c.name << ", pieces of " << piece;
        }
    }
}

TEST(DocumentSplit, RefusesWhatPartsCouldNotReproduce)
{
    struct Case
    {
        const char *name;
        std::string bytes;
        SplitRefusal refusal;
    };
    // Two members that could be parted if nothing else stood in the way, so a refusal comes from
    // what the case adds around them.
    const std::string members = Member("") + Member("");
    // The root's start tag without the XML declaration, for cases that bring their own prolog.
    const std::string body = Root.substr(Root.find("<gml:"));
    // An xsi:type or xsi:nil on the root or the container is refused by its presence: nil="false"
    // is enough. Faults after the last possible cut, such as a missing end tag or a second root,
    // refuse the whole document too. The UTF-16 cases give their length as 6 because they hold
    // zero bytes, at which a plain C string would end.
    const std::vector<Case> cases = {
        {"document type", "<!DOCTYPE r [<!ENTITY e 'x'>]>\r\n" + body + members + End,
            SplitRefusal::DocumentType},
        {"entity reference between members", Root + Member("") + "&e;" + Member("") + End,
            SplitRefusal::EntityReference},
        {"character reference between members", Root + Member("") + "&#32;" + Member("") + End,
            SplitRefusal::EntityReference},
        {"text between members", Root + Member("") + "x" + Member("") + End,
            SplitRefusal::RootText},
        {"CDATA between members", Root + Member("") + "<![CDATA[ ]]>" + Member("") + End,
            SplitRefusal::RootText},
        {"UTF-16 with a byte order mark", std::string("\xFF\xFE<\0r\0", 6), SplitRefusal::Encoding},
        {"UTF-16 without a byte order mark", std::string("<\0r\0>\0", 6), SplitRefusal::Encoding},
        {"multi-byte encoding",
            "<?xml version=\"1.0\" encoding=\"Shift_JIS\"?>" + body + members + End,
            SplitRefusal::Encoding},
        {"XML 1.1", "<?xml version=\"1.1\"?>" + body + members + End, SplitRefusal::XmlVersion},
        {"declaration not first", " <?xml version=\"1.0\"?>" + body + members + End,
            SplitRefusal::Malformed},
        {"root of other children", "<r><a/><a/></r>", SplitRefusal::NotCollection},
        {"empty root", "<gml:FeatureCollection xmlns:gml=\"http://www.opengis.net/gml/3.2\"/>",
            SplitRefusal::NotCollection},
        {"two containers",
            Root + "<gml:featureMembers/><gml:featureMembers><x:F/></gml:featureMembers>" + End,
            SplitRefusal::NotCollection},
        {"member after the container",
            Root + "<gml:featureMembers><x:F/><x:F/></gml:featureMembers>" + members + End,
            SplitRefusal::NotCollection},
        {"type named on the root",
            text::ReplaceAll(Root, "gml:id=",
                "xmlns:i=\"http://www.w3.org/2001/XMLSchema-instance\" i:type=\"x:T\" gml:id=")
                + members + End,
            SplitRefusal::InstanceType},
        {"nil container",
            text::ReplaceAll(
                Root, "gml:id=", "xmlns:xsi=\"http://www.w3.org/2001/XMLSchema-instance\" gml:id=")
                + "<gml:featureMembers xsi:nil=\"false\"><x:F/><x:F/></gml:featureMembers>" + End,
            SplitRefusal::InstanceType},
        {"type named on the container through a prefix of its own",
            Root
                + "<gml:featureMembers xmlns:i=\"http://www.w3.org/2001/XMLSchema-instance\" "
                  "i:type=\"x:T\"><x:F/><x:F/></gml:featureMembers>"
                + End,
            SplitRefusal::InstanceType},
        // References are not expanded: the scan cannot tell which namespace they spell.
        {"reference in the root's namespace",
            text::ReplaceAll(Root, "urn:x", "urn:&#x78;") + members + End,
            SplitRefusal::NamespaceReference},
        {"reference in a member's namespace",
            Root + Member("")
                + "<gml:featureMember xmlns:gml=\"http://www.opengis.net/gml&#47;3.2\"/>"
                + Member("") + End,
            SplitRefusal::NamespaceReference},
        {"reference in the container's namespace",
            Root
                + "<gml:featureMembers xmlns:i=\"&#104;ttp://www.w3.org/2001/XMLSchema-instance\" "
                  "i:nil=\"false\"><x:F/><x:F/></gml:featureMembers>"
                + End,
            SplitRefusal::NamespaceReference},
        {"cut short", Root + members, SplitRefusal::Malformed},
        {"second root", Root + members + End + "<r/>", SplitRefusal::Malformed},
        {"unbalanced end tag", Root + members + End + "</x>", SplitRefusal::Malformed},
        {"empty", "", SplitRefusal::Malformed},
    };
    for (const Case &c : cases) {
        // The lower bound of 1 keeps the piece size from being zero for the empty document.
        for (std::size_t piece : {std::max<std::size_t>(c.bytes.size(), 1), std::size_t {1}}) {
            const DocumentLayout layout = Scan(c.bytes, piece);
            EXPECT_EQ(layout.refusal, c.refusal) << c.name << ", pieces of " << piece;
            EXPECT_FALSE(layout.Splittable()) << c.name;
        }
    }
    // The bytes B3 F3 are not valid UTF-8, so this passes only if the declared one-byte encoding
    // is honoured; other encodings than UTF-8 are not refused as such.
    const std::string single = "<?xml version=\"1.0\" encoding=\"windows-1250\"?>\r\n" + body
        + Member("\xB3\xF3") + Member("") + End;
    EXPECT_TRUE(Scan(single, single.size()).Splittable());
}

TEST(DocumentSplit, PositionsCountLinesAndColumnsAsTheParser)
{
    // CR LF, a lone CR and LF each end one line; a four-byte character takes two columns, as
    // a surrogate pair does in the parser; a one-byte encoding counts bytes.
    const std::string doc = "\xEF\xBB\xBF<gml:FeatureCollection\r\n"
                            "  xmlns:gml=\"http://www.opengis.net/gml/3.2\">\r"
                            "<gml:featureMember>\xC5\x82\xF0\x9F\x98\x80</gml:featureMember>"
                            "<gml:featureMember/>\n\r\n"
                            "\t<gml:featureMember/></gml:FeatureCollection>";
    for (std::size_t piece : {doc.size(), std::size_t {1}, std::size_t {5}}) {
        const DocumentLayout layout = Scan(doc, piece);
        ASSERT_TRUE(layout.Splittable()) << piece;
        EXPECT_EQ(layout.rootName, "gml:FeatureCollection");
        EXPECT_EQ(layout.rootNamespace, "http://www.opengis.net/gml/3.2");
        // The offset counts the 3 bytes of the byte order mark, 22 of the first line and 2 of CR
        // LF, which makes 27; the 45 characters of the second line lead to 72 and column 46. The
        // root's content thus starts right after its start tag, before the lone CR.
        EXPECT_EQ(layout.rootContent, (TextPosition {72, 2, 46}));
        ASSERT_EQ(layout.boundaries.size(), 2u);
        EXPECT_EQ(layout.boundaries[0].at, (TextPosition {118, 3, 43}));
        EXPECT_EQ(layout.boundaries[1].at, (TextPosition {142, 5, 2}));
        // The root's end is the place where its end tag starts, not where the document ends.
        EXPECT_EQ(layout.rootEnd, (TextPosition {162, 5, 22}));
        EXPECT_EQ(layout.size, doc.size());
    }
    const std::string latin2 = "<?xml version='1.0' encoding='ISO-8859-2'?><gml:FeatureCollection"
                               " xmlns:gml='http://www.opengis.net/gml'><gml:featureMember>"
                               "\xB3\xF3</gml:featureMember><gml:featureMember/>"
                               "</gml:FeatureCollection>";
    const DocumentLayout layout = Scan(latin2, 3);
    ASSERT_EQ(layout.boundaries.size(), 1u);
    // All is on one line and each byte is one column, so the column is the offset plus 1. Decoding
    // B3 F3 as anything but two characters would break this.
    EXPECT_EQ(layout.boundaries[0].at.column,
        static_cast<std::int64_t>(layout.boundaries[0].at.offset) + 1);
}

TEST(DocumentSplit, KeepsPartsAtLeastThePartSizeApartAndNotesTheContainer)
{
    std::string written = Root + "<gml:featureMembers xmlns:y=\"urn:y\">\r\n";
    const std::string feature = "<x:F gml:id=\"f\"><x:v>123456789</x:v></x:F>\r\n"; // 44 bytes
    for (int i = 0; i < 40; ++i)
        written += feature;
    written += "</gml:featureMembers>\r\n" + End;
    const DocumentLayout layout = Scan(written, 4096, 200);
    ASSERT_TRUE(layout.Splittable());
    EXPECT_EQ(layout.containerName, "gml:featureMembers");
    // The start tag is kept as written, with its own namespace declaration, since features may use
    // a prefix bound only there.
    EXPECT_EQ(layout.containerStartTag, "<gml:featureMembers xmlns:y=\"urn:y\">");
    std::uint64_t previous = 0;
    for (const SplitBoundary &b : layout.boundaries) {
        EXPECT_TRUE(b.insideContainer);
        EXPECT_GE(b.at.offset - previous, 200u);
        EXPECT_LT(b.at.offset - previous, 200u + feature.size());
        EXPECT_EQ(written.compare(b.at.offset, 4, "<x:F"), 0);
        previous = b.at.offset;
    }
    EXPECT_GE(layout.boundaries.size(), 5u);
}

TEST(DocumentSplit, ScansFiles)
{
    TempDir dir;
    std::string bytes = Root;
    for (int i = 0; i < 30000; ++i)
        bytes += Member("<x:v>" + std::to_string(i) + "</x:v>");
    bytes += End;
    // The file has about 2.36 million bytes and the part size is 1,048,576, so the cuts fall in
    // the midst of a long run of members. Scanning from disk must give the same boundaries as
    // feeding all the bytes in one call.
    const DocumentLayout layout = ScanDocumentLayout(dir.Write("big.gml", bytes), 1 << 20);
    ASSERT_TRUE(layout.Splittable());
    EXPECT_EQ(layout.size, bytes.size());
    EXPECT_EQ(layout.boundaries, Scan(bytes, bytes.size(), 1 << 20).boundaries);
    // A file that can't be opened is reported as a refusal in the layout, not as an exception.
    EXPECT_EQ(ScanDocumentLayout(dir.Path() + "/missing.gml", 1).refusal, SplitRefusal::Unreadable);
}

} // namespace

// Random feature collections made from the sample's members, each with random faults.
#pragma once

#include "sample_collection.h"
#include "text.h"

#include <random>
#include <string>
#include <vector>

// One random document and the names of the changes made to it.
struct GeneratedCollection
{
    std::string bytes;
    // A name is added even when its edit found nothing to replace, so an entry tells what was
    // tried, not that the bytes differ.
    std::vector<std::string> changes;
};

// Makes collections of a few member pairs of the sample, each pair perhaps changed in values,
// facets, elements missing or repeated, identifiers met twice, bytes not in the encoding,
// markup between members, line ends and the like; some changes break the document's form.
class CollectionGenerator
{
public:
    // The seed fixes the whole series: the same seed and the same calls give the same documents,
    // as long as the standard library, whose integer distribution decides the values, is the same.
    explicit CollectionGenerator(unsigned seed)
        : FRandom(seed)
    {
    }

    // Builds the document from the inside out: members, their changes, the root's start tag, then
    // the joined text and the changes that concern all of it. The draws share one random sequence,
    // so adding, removing or reordering one changes what a seed yields from there on.
    GeneratedCollection Next()
    {
        GeneratedCollection out;
        const int pairs = Between(2, 12);
        std::vector<std::string> members;
        for (int i = 0; i < pairs; ++i)
            members.push_back(FSample.Members(i, Between(0, 5) == 0));
        const int changes = Between(0, 4);
        for (int c = 0; c < changes; ++c) {
            // Drawn anew for each change, so two changes may hit the same pair; the second then
            // works on text the first has altered and may find no match.
            const int at = Between(0, pairs - 1);
            // The range follows the length of the list, so a new entry is picked up without
            // further edits but shifts the results of existing seeds.
            const Change &change = Changes()[static_cast<std::size_t>(
                Between(0, static_cast<int>(Changes().size()) - 1))];
            change.apply(*this, members, at);
            out.changes.push_back(std::string(change.name) + " @" + std::to_string(at));
        }
        std::string start = FSample.start;
        if (Between(0, 9) == 0) {
            start = text::ReplaceAll(start, "<gml:FeatureCollection",
                "<!-- " + std::string(static_cast<std::size_t>(Between(0, 3000)), 'c')
                    + " -->\r\n<gml:FeatureCollection");
            out.changes.push_back("comment before the root");
        }
        // The root binds the default namespace, and perhaps a second prefix of GML's, for the
        // members written without a prefix or under that one.
        if (Between(0, 5) == 0) {
            const bool gml = Between(0, 1) == 0;
            // The bindings go in ahead of the root's other attributes. The g prefix is bound in
            // about half of these cases, for the change that puts a member under the root's second
            // prefix; the recorded names do not mention it.
            start = text::ReplaceAll(start, "<gml:FeatureCollection ",
                std::string("<gml:FeatureCollection xmlns=\"")
                    + (gml ? "http://www.opengis.net/gml/3.2" : "urn:x") + "\" "
                    + (Between(0, 1) == 0 ? "xmlns:g=\"http://www.opengis.net/gml/3.2\" " : ""));
            out.changes.push_back(gml ? "root binds the default namespace to GML's"
                                      : "root binds the default namespace elsewhere");
        }
        out.bytes = start;
        for (const std::string &m : members)
            out.bytes += m;
        out.bytes += FSample.end;
        // Done after joining, so that line breaks inserted by the changes are converted too.
        if (Between(0, 14) == 0) {
            out.bytes = text::ReplaceAll(out.bytes, "\r\n", "\n");
            out.changes.push_back("LF line ends");
        }
        if (Between(0, 29) == 0) {
            // Comes last and works on the final length. Multiplying before dividing keeps the
            // percentage in whole numbers: 10000 bytes and a draw of 75 leave 7500. The cut may
            // fall inside a tag or a character.
            out.bytes.resize(out.bytes.size() * static_cast<std::size_t>(Between(50, 99)) / 100);
            out.changes.push_back("cut short");
        }
        return out;
    }

    // Both ends are included, so Between(0, 9) == 0 holds about once in ten draws. low must not
    // exceed high.
    int Between(int low, int high)
    {
        return std::uniform_int_distribution<int>(low, high)(FRandom);
    }

private:
    struct Change
    {
        const char *name;
        // A plain function pointer, so the lambdas in Changes cannot capture anything; they are
        // handed the generator for further draws, all members and the index of the pair to change.
        void (*apply)(CollectionGenerator &, std::vector<std::string> &, int);
    };

    // Replaces the first (or, with all, every) occurrence in member pair at.
    static void Edit(std::vector<std::string> &members, int at, const std::string &from,
        const std::string &to, bool all = false)
    {
        std::string &m = members[static_cast<std::size_t>(at)];
        if (all) {
            m = text::ReplaceAll(m, from, to);
            return;
        }
        const std::size_t pos = m.find(from);
        // Absent text is left alone without notice; replace at npos would throw.
        if (pos != std::string::npos)
            m.replace(pos, from.size(), to);
    }

    // Names the first member of pair at otherwise: its start tag's name and attributes, and its
    // end tag's name.
    static void Rename(std::vector<std::string> &members, int at, const std::string &startTag)
    {
        // The end tag takes only the part of startTag before the first space, so attributes stay
        // out of it. Without a space, find gives npos and substr keeps the whole name.
        Edit(members, at, "<gml:featureMember>", "<" + startTag + ">");
        Edit(members, at, "</gml:featureMember>",
            "</" + startTag.substr(0, startTag.find(' ')) + ">");
    }

    // Leaves the first element of the name (in the sample's namespace) of member pair at out,
    // as a comment.
    static void CommentOut(std::vector<std::string> &members, int at, const std::string &name)
    {
        // Matches only a start tag without attributes. The element's content stays in the file
        // inside the comment, so the line numbers after it do not move.
        Edit(members, at, "<egb:" + name + ">", "<!--");
        Edit(members, at, "</egb:" + name + ">", "-->");
    }

    static const std::vector<Change> &Changes()
    {
        using G = CollectionGenerator;
        using M = std::vector<std::string>;
        static const std::vector<Change> all = {
            {"enumeration value",
                [](G &g, M &m, int at) {
                    // The draw can also give 1, which leaves the text as it was.
                    Edit(m, at, "<egb:rodzajStabilizacji>1<",
                        "<egb:rodzajStabilizacji>" + std::to_string(g.Between(0, 12)) + "<");
                }},
            {"date out of range",
                [](G &, M &m, int at) { Edit(m, at, "2023-05-11T", "2023-02-30T"); }},
            {"number as text",
                [](G &, M &m, int at) { Edit(m, at, "5787654.12 7501234", "5787654.12 abc"); }},
            {"facet: long text",
                [](G &g, M &m, int at) {
                    Edit(m, at, "ogrodzenie",
                        std::string(static_cast<std::size_t>(g.Between(1, 600)), 'o'));
                }},
            {"element missing", [](G &, M &m, int at) { CommentOut(m, at, "idPunktu"); }},
            // Required elements left out before others: the fault stands at the element after
            // them, which names them.
            {"required elements missing",
                [](G &g, M &m, int at) {
                    CommentOut(m, at, "geometria");
                    if (g.Between(0, 1) == 0)
                        CommentOut(m, at, "idPunktu");
                }},
            {"last required element missing",
                [](G &g, M &m, int at) {
                    CommentOut(m, at, "rodzajStabilizacji");
                    // Without the optional element after it, the content ends too soon.
                    if (g.Between(0, 1) == 0)
                        CommentOut(m, at, "dodatkoweInformacje");
                }},
            {"element repeated",
                [](G &, M &m, int at) {
                    Edit(m, at, "<egb:spelnienieWarunkowDokl>1</egb:spelnienieWarunkowDokl>",
                        "<egb:spelnienieWarunkowDokl>1</egb:spelnienieWarunkowDokl>"
                        "<egb:spelnienieWarunkowDokl>1</egb:spelnienieWarunkowDokl>");
                }},
            {"unknown element",
                [](G &, M &m, int at) {
                    // The pattern stops before the closing bracket, so it also fits longer names
                    // that begin with EGB_Punkt; the new element becomes the last child.
                    Edit(m, at, "</egb:EGB_Punkt", "<egb:bogus/></egb:EGB_Punkt");
                }},
            {"unknown attribute on the member",
                [](G &, M &m, int at) {
                    Edit(m, at, "<gml:featureMember>", "<gml:featureMember bogus=\"1\">");
                }},
            {"identifier met twice",
                [](G &g, M &m, int at) {
                    const int other = g.Between(0, static_cast<int>(m.size()) - 1);
                    // With at 3 and other 5, PG103 becomes PG505. Two pairs changed with the same
                    // other end up with the same identifier.
                    Edit(m, at, "1465.PG" + std::to_string(100 + at) + "\"",
                        "1465.PG" + std::to_string(500 + other) + "\"");
                }},
            {"identifier not a name",
                [](G &, M &m, int at) { Edit(m, at, "gml:id=\"PL.", "gml:id=\"1PL."); }},
            {"byte not UTF-8",
                [](G &g, M &m, int at) {
                    static const char *const bad[]
                        = {"\x80", "\xC0\xAF", "\xED\xA0\x80", "\xFF", "\xE2\x82x"};
                    // The bytes go between whole characters, so the letters around them stay
                    // valid. The bound 4 must follow the length of bad.
                    Edit(m, at, "żółte", std::string("żó") + bad[g.Between(0, 4)] + "łte");
                }},
            {"characters of two UTF-16 units",
                [](G &, M &m, int at) {
                    // Each of the two characters takes four bytes but counts as two units in
                    // UTF-16, so columns counted in bytes, characters and units differ after them.
                    Edit(m, at, "Punkt przy", "\xF0\x9D\x84\x9E\xF0\x9D\x84\x9E przy", true);
                }},
            {"comment between members",
                [](G &, M &m, int at) {
                    // Spans the border between two members, so it takes effect inside a pair; it
                    // also drops the line break, which puts both tags on one line.
                    Edit(m, at, "  </gml:featureMember>\r\n  <gml:featureMember>",
                        "  </gml:featureMember><!-- c --><gml:featureMember>");
                }},
            {"instruction between members",
                [](G &, M &m, int at) {
                    m[static_cast<std::size_t>(at)]
                        = "<?pi data?>\r\n" + m[static_cast<std::size_t>(at)];
                }},
            {"other child between members",
                [](G &, M &m, int at) {
                    m[static_cast<std::size_t>(at)] += "  <gml:description>x</gml:description>\r\n";
                }},
            {"empty member",
                [](G &, M &m, int at) {
                    m[static_cast<std::size_t>(at)] += "  <gml:featureMember/>\r\n";
                }},
            {"references and sections in text",
                [](G &, M &m, int at) {
                    // The reference for r and the section around dz resolve to the original word,
                    // with a less-than sign before it and an ampersand after it.
                    Edit(m, at, "ogrodzenie", "&lt;og&#x72;o<![CDATA[dz]]>enie&amp;");
                }},
            {"tab and long line",
                [](G &g, M &m, int at) {
                    Edit(m, at, "<egb:idIIP>",
                        "\t<egb:idIIP xmlns:q=\""
                            + std::string(static_cast<std::size_t>(g.Between(1, 3000)), 'q')
                            + "\">");
                }},
            // The first member of the pair named otherwise: binding the default namespace or
            // its prefix anew, or under the root's bindings.
            {"member rebinding the default namespace",
                [](G &, M &m, int at) { Rename(m, at, "featureMember xmlns=\"urn:x\""); }},
            {"member rebinding the default namespace to GML's",
                [](G &, M &m, int at) {
                    Rename(m, at, "featureMember xmlns=\"http://www.opengis.net/gml/3.2\"");
                }},
            {"member rebinding its prefix",
                [](G &, M &m, int at) {
                    // The end tag is left as it is and still matches, because the binding in the
                    // start tag covers the element's own name: the member now lies in urn:x.
                    Edit(m, at, "<gml:featureMember>", "<gml:featureMember xmlns:gml=\"urn:x\">");
                }},
            {"member binding a prefix of its own to GML's",
                [](G &, M &m, int at) {
                    Rename(m, at, "g:featureMember xmlns:g=\"http://www.opengis.net/gml/3.2\"");
                }},
            {"member without its prefix",
                [](G &, M &m, int at) { Rename(m, at, "featureMember"); }},
            {"member under the root's second prefix",
                [](G &, M &m, int at) { Rename(m, at, "g:featureMember"); }},
            {"end tag missing", [](G &, M &m, int at) { Edit(m, at, "</egb:idPunktu>", ""); }},
            {"end tag misspelt",
                [](G &, M &m, int at) { Edit(m, at, "</egb:idPunktu>", "</egb:idPunkt>"); }},
            {"attribute missing",
                [](G &, M &m, int at) {
                    Edit(m, at, " srsName=\"urn:ogc:def:crs:EPSG::2178\"", "");
                }},
            {"character not allowed",
                [](G &, M &m, int at) {
                    // Two literals, because the d after \x01 would otherwise be taken as a further
                    // hex digit. XML 1.0 does not allow this character.
                    Edit(m, at, "ogrodzenie",
                        "ogro\x01"
                        "dzenie");
                }},
        };
        return all;
    }

    std::mt19937 FRandom;
    Sample FSample;
};

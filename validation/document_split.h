// Finds where a feature collection can be cut between the root's members, in one fast pass.
#pragma once

#include "line_breaks.h"

#include <cstdint>
#include <functional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

// A byte of the document and where the parser counts it: lines from 1 (CR LF, CR and LF each
// end a line), columns from 1 in UTF-16 units (bytes in a single-byte encoding).
struct TextPosition
{
    std::uint64_t offset = 0;
    std::int64_t line = 1;
    std::int64_t column = 1;
    bool operator==(const TextPosition &) const = default;
};

// Counts lines and columns over bytes given in pieces, as the parser counts them.
class PositionCounter
{
public:
    explicit PositionCounter(bool singleByte = false)
        : FSingleByte(singleByte)
    {
    }
    void Count(std::string_view bytes);
    // Position of the next byte, at the given offset.
    TextPosition At(std::uint64_t offset) const { return {offset, FLine, FColumns + 1}; }
    void SetSingleByte(bool singleByte) { FSingleByte = singleByte; }

private:
    std::int64_t FLine = 1;
    std::int64_t FColumns = 0; // characters since the line's start
    LineBreakWalker FLineBreaks {TextLayout {}};
    bool FSingleByte;
};

// Why a document is to be validated in one piece.
enum class SplitRefusal {
    None,
    Unreadable,
    Encoding, // not UTF-8 or a single-byte ASCII-compatible encoding the scan understands
    XmlVersion, // XML 1.1 counts lines differently
    DocumentType, // a DOCTYPE may declare entities, defaults and IDs of its own
    EntityReference, // an entity or character reference between the root's children
    RootText, // text or a CDATA section between the root's children
    NotCollection, // no member children, or an empty root
    InstanceType, // xsi:type or xsi:nil on the root or the container: not the declared content
    // A namespace bound on the root, the container or a root's child with a reference in its
    // name: the scan does not expand references, so cannot tell which names are alike
    NamespaceReference,
    Malformed, // the sequential parse reports what is wrong
    Stopped, // the scan's caller stopped it
};

// Start of a member where a new part may begin.
struct SplitBoundary
{
    TextPosition at; // the member's '<'
    // The member is a child of the container element (gml:featureMembers), not of the root:
    // a part starting or ending here needs the container's start or end tag around it.
    bool insideContainer = false;
    bool operator==(const SplitBoundary &) const = default;
};

struct DocumentLayout
{
    SplitRefusal refusal = SplitRefusal::None;
    std::string rootName; // qualified name as written
    std::string rootNamespace; // the namespace its prefix is bound to on the root itself
    TextPosition rootContent; // just after the root's start tag; bytes before it are the prolog
    std::string containerStartTag; // the container's start tag as written, when there is one
    std::string containerName;
    std::string containerNamespace;
    // Namespace and local name of each kind of the root's children at which a part begins.
    std::vector<std::pair<std::string, std::string>> memberElements;
    std::vector<SplitBoundary> boundaries; // ascending
    TextPosition rootEnd; // the '<' of the root's end tag
    std::uint64_t size = 0; // bytes scanned
    bool singleByte = false; // a single-byte encoding: columns count bytes
    bool Splittable() const { return refusal == SplitRefusal::None && !boundaries.empty(); }
};

// Scans a document fed in pieces of any size. Boundaries are placed between like members of
// the root (gml:featureMember, gml:member, or the children of gml:featureMembers), at least
// partBytes apart; the pass understands comments, CDATA sections, processing instructions and
// quoted attribute values, and refuses whatever the parts could not reproduce exactly.
class BoundaryScanner
{
public:
    explicit BoundaryScanner(std::uint64_t partBytes);

    // Takes the next bytes; false once the document is refused (the rest need not be fed).
    bool Feed(std::string_view bytes);
    // Ends the input and gives the complete layout.
    const DocumentLayout &Finish();
    // The layout so far: boundaries already found stay as they are.
    const DocumentLayout &Layout() const { return FLayout; }

private:
    enum class State {
        Start,
        Bom,
        Text,
        Open,
        Bang,
        Comment,
        CData,
        Instruction,
        StartTag,
        Quoted,
        EndTag,
        Refused
    };
    enum class Child { None, Member, Container, Other };

    void Refuse(SplitRefusal why);
    void CountTo(std::string_view chunk, std::size_t index);
    TextPosition PositionAt(std::string_view chunk, std::size_t index);
    void StartTagDone(std::string_view chunk, std::size_t index, bool empty);
    void EndTagDone();
    void InstructionDone();
    // A prefix and the namespace it is bound to.
    using Binding = std::pair<std::string, std::string>;
    // An element's name resolved: its namespace and its local name.
    using ExpandedName = std::pair<std::string, std::string>;
    // The prefixes a start tag binds, to their namespaces as the parser reads them; false (and
    // the document refused) when one is written with a reference.
    bool Declarations(const std::string &tag, std::vector<Binding> &bound);
    // A start tag's prefixes resolve through its own bindings (own) first, then the root's.
    Child Classify(const std::string &tag, const std::vector<Binding> &own) const;
    std::string NamespaceOf(std::string_view prefix, const std::vector<Binding> &own) const;
    ExpandedName NameOf(std::string_view qualified, const std::vector<Binding> &own) const;
    bool NamesInstanceType(const std::string &tag, const std::vector<Binding> &own) const;

    std::uint64_t FPartBytes;
    DocumentLayout FLayout;
    State FState = State::Start;
    std::uint64_t FBase = 0; // offset of the current chunk's first byte
    // Everything before FCounted is counted.
    std::uint64_t FCounted = 0;
    PositionCounter FCounter;
    // Markup in progress.
    std::uint64_t FTagStart = 0;
    TextPosition FTagPosition; // of the last '<' met between the root's or container's children
    std::string FTag; // start tag or processing instruction being read, when kept
    bool FKeepTag = false;
    std::string FBang;
    char FQuote = 0;
    char FPrev = 0;
    int FRun = 0; // dashes or brackets seen at the end of a comment or CDATA section
    std::size_t FBomSeen = 0;
    // Elements.
    int FDepth = 0;
    bool FRootSeen = false;
    bool FRootClosed = false;
    bool FInContainer = false;
    bool FContainerSeen = false;
    ExpandedName FPreviousChild; // of the root's last child: parts are cut between like ones
    std::uint64_t FContainerChildren = 0;
    bool FHasMembers = false;
    std::uint64_t FLastCut = 0;
    std::vector<Binding> FRootNamespaces;
    std::vector<Binding> FOwnNamespaces; // bound by the root's child being classified
};

// Scans a file with a fixed buffer. After each piece, goOn (when given) sees the layout so far
// and may stop the scan by returning false.
DocumentLayout ScanDocumentLayout(const std::string &path, std::uint64_t partBytes,
    const std::function<bool(const DocumentLayout &)> &goOn = {});
// The same for the file open as fd, read at its offsets from the start.
DocumentLayout ScanDocumentLayout(
    int fd, std::uint64_t partBytes, const std::function<bool(const DocumentLayout &)> &goOn = {});

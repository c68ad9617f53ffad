// Finds where a feature collection can be cut between the root's members, in one fast pass.
#include "document_split.h"

#include "file_descriptor.h"
#include "text.h"

#include <algorithm>
#include <array>
#include <cstring>
#include <fcntl.h>
#include <memory>
#include <optional>
#include <unistd.h>

namespace {

// Start tags and declarations kept for inspection are short; a longer one is refused rather
// than held.
constexpr std::size_t MaxKeptTag = 1u << 20;

// The four white space characters of XML; std::isspace would follow the locale and take vertical
// tab and form feed too.
bool IsSpace(char c)
{
    return c == ' ' || c == '\t' || c == '\r' || c == '\n';
}

// Qualified name of a start tag "<name ...".
std::string_view TagName(std::string_view tag)
{
    // Starts past the '<', which the tag must therefore have. The result is a view into the tag,
    // so the tag's string has to stay unchanged while the name is used.
    std::size_t end = 1;
    while (end < tag.size() && !IsSpace(tag[end]) && tag[end] != '/' && tag[end] != '>')
        ++end;
    return tag.substr(1, end - 1);
}

// Attributes of a start tag (or pseudo-attributes of a declaration) after its name, as written.
std::vector<std::pair<std::string_view, std::string_view>> Attributes(std::string_view tag)
{
    std::vector<std::pair<std::string_view, std::string_view>> out;
    std::size_t i = 0;
    // Skips the first word whatever it is, so both a start tag with its '<' and a declaration kept
    // without its opening work here.
    while (i < tag.size() && !IsSpace(tag[i]))
        ++i;
    while (i < tag.size()) {
        while (i < tag.size() && IsSpace(tag[i]))
            ++i;
        const std::size_t nameStart = i;
        while (i < tag.size() && tag[i] != '=' && !IsSpace(tag[i]) && tag[i] != '>' && tag[i] != '/'
            && tag[i] != '?')
            ++i;
        const std::string_view name = tag.substr(nameStart, i - nameStart);
        while (i < tag.size() && IsSpace(tag[i]))
            ++i;
        // Anything that is not name="value" ends the list, including the closing '/', '>' or '?',
        // which leaves the name empty. The pairs found until then are still returned.
        if (name.empty() || i >= tag.size() || tag[i] != '=')
            break;
        ++i;
        while (i < tag.size() && IsSpace(tag[i]))
            ++i;
        if (i >= tag.size() || (tag[i] != '"' && tag[i] != '\''))
            break;
        // The value runs to the same kind of quote that opened it, so an apostrophe may stand
        // within double quotes.
        const char quote = tag[i++];
        const std::size_t valueEnd = tag.find(quote, i);
        if (valueEnd == std::string_view::npos)
            break;
        out.emplace_back(name, tag.substr(i, valueEnd - i));
        i = valueEnd + 1;
    }
    return out;
}

// A namespace name as the parser reads it from an attribute value: each white space character
// becomes a space, a CR LF pair one. None when it holds a reference, which the scan does not
// expand.
std::optional<std::string> NamespaceName(std::string_view written)
{
    if (written.find('&') != std::string_view::npos)
        return std::nullopt;
    std::string out;
    out.reserve(written.size());
    for (std::size_t i = 0; i < written.size(); ++i) {
        const char c = written[i];
        // At a CR LF pair the index steps onto the LF while c still holds the CR, so one space
        // goes out instead of two.
        if (c == '\r' && i + 1 < written.size() && written[i + 1] == '\n')
            ++i;
        out.push_back(IsSpace(c) ? ' ' : c);
    }
    return out;
}

} // namespace

BoundaryScanner::BoundaryScanner(std::uint64_t partBytes)
    : FPartBytes(partBytes)
{
}

void BoundaryScanner::Refuse(SplitRefusal why)
{
    // Boundaries found so far are dropped, so a refused layout offers no cuts, and the Refused
    // state ends Feed's loop. Handlers called from Feed refuse through here and then return at
    // once.
    FLayout.refusal = why;
    FLayout.boundaries.clear();
    FState = State::Refused;
}

void PositionCounter::Count(std::string_view bytes)
{
    if (bytes.empty())
        return;
    const char *p = bytes.data();
    const std::size_t n = bytes.size();
    FLine += FLineBreaks.Count(reinterpret_cast<const unsigned char *>(p), n);
    // Index in this block where its last line starts, 0 when no line ends in it. Then the columns
    // go on from the previous block; otherwise they restart. A line may therefore span many calls.
    const std::size_t tail
        = LineBreakWalker::LastLineStartByte(reinterpret_cast<const unsigned char *>(p), n);
    if (tail > 0)
        FColumns = 0;
    for (std::size_t k = tail; k < n; ++k) {
        const auto b = static_cast<unsigned char>(p[k]);
        // Columns are UTF-16 units, as the parser counts its characters. In UTF-8 a continuation
        // byte (10xxxxxx) adds nothing and a lead byte from 0xF0 adds two, for a surrogate pair:
        // characters of 1, 2 and 4 bytes take 1 + 1 + 2 = 4 columns.
        if (FSingleByte)
            ++FColumns;
        else if ((b & 0xC0) != 0x80)
            FColumns += b >= 0xF0 ? 2 : 1;
    }
}

// Counts the chunk's bytes up to index.
void BoundaryScanner::CountTo(std::string_view chunk, std::size_t index)
{
    // FCounted and FBase are offsets in the document, from is an index in the chunk: with FBase
    // 1000 and FCounted 1024, counting resumes at index 24. FCounted is not below FBase, because
    // Feed counts a chunk to its end before moving FBase.
    const std::size_t from = static_cast<std::size_t>(FCounted - FBase);
    // Counting only goes forward, so places have to be asked for in rising order.
    if (index <= from)
        return;
    FCounter.Count(chunk.substr(from, index - from));
    FCounted = FBase + index;
}

TextPosition BoundaryScanner::PositionAt(std::string_view chunk, std::size_t index)
{
    // The counter knows the line and column of the last byte counted only, so it must be brought
    // up to index before it is asked.
    CountTo(chunk, index);
    return FCounter.At(FBase + index);
}

bool BoundaryScanner::Declarations(const std::string &tag, std::vector<Binding> &bound)
{
    // The caller's vector is reused from one child to the next; without this a child would inherit
    // its sibling's bindings.
    bound.clear();
    for (const auto &[name, value] : Attributes(tag)) {
        if (name != "xmlns" && !name.starts_with("xmlns:"))
            continue;
        std::optional<std::string> ns = NamespaceName(value);
        if (!ns) {
            Refuse(SplitRefusal::NamespaceReference);
            return false;
        }
        // Cuts off "xmlns:", six characters: "xmlns:gml" leaves "gml". Plain "xmlns" has five, and
        // the minimum keeps substr in range, leaving the empty prefix that stands for the default
        // namespace.
        bound.emplace_back(name.substr(std::min<std::size_t>(name.size(), 6)), std::move(*ns));
    }
    return true;
}

std::string BoundaryScanner::NamespaceOf(
    std::string_view prefix, const std::vector<Binding> &own) const
{
    // The element's own bindings hide the root's. A prefix bound in neither gives an empty string,
    // the same answer as for no namespace.
    for (const auto &[bound, ns] : own) {
        if (bound == prefix)
            return ns;
    }
    for (auto it = FRootNamespaces.rbegin(); it != FRootNamespaces.rend(); ++it) {
        if (it->first == prefix)
            return it->second;
    }
    return {};
}

BoundaryScanner::ExpandedName BoundaryScanner::NameOf(
    std::string_view qualified, const std::vector<Binding> &own) const
{
    const std::size_t colon = qualified.find(':');
    // An element name without a prefix takes the default namespace, looked up as the empty prefix.
    // Names are compared in this expanded form, so two prefixes bound to one namespace count as
    // equal.
    if (colon == std::string_view::npos)
        return {NamespaceOf({}, own), std::string(qualified)};
    return {NamespaceOf(qualified.substr(0, colon), own), std::string(qualified.substr(colon + 1))};
}

// Whether a start tag (of the root or the container) names its own type or nil: the grammar's
// content model of the element is then not the one it is validated with.
bool BoundaryScanner::NamesInstanceType(
    const std::string &tag, const std::vector<Binding> &own) const
{
    for (const auto &[name, value] : Attributes(tag)) {
        const std::size_t colon = name.find(':');
        // The default namespace does not apply to attributes, so a plain "type" or "nil" is an
        // ordinary attribute.
        if (colon == std::string_view::npos)
            continue;
        const std::string_view local = name.substr(colon + 1);
        if ((local == "type" || local == "nil")
            && NamespaceOf(name.substr(0, colon), own)
                == "http://www.w3.org/2001/XMLSchema-instance")
            return true;
    }
    return false;
}

BoundaryScanner::Child BoundaryScanner::Classify(
    const std::string &tag, const std::vector<Binding> &own) const
{
    const std::string_view name = TagName(tag);
    const std::size_t colon = name.find(':');
    const std::string_view prefix
        = colon == std::string_view::npos ? std::string_view {} : name.substr(0, colon);
    const std::string_view local = colon == std::string_view::npos ? name : name.substr(colon + 1);
    // A child that binds its own prefix anew is not what the root's declarations say.
    for (const auto &binding : own) {
        if (binding.first == prefix)
            return Child::Other;
    }
    // The root's bindings are enough, as the loop above ruled out a child that rebinds this
    // prefix. Only the start of the namespace is compared, so GML 3.2, whose name goes on with a
    // version, is taken as well as the older one.
    if (!NamespaceOf(prefix, {}).starts_with("http://www.opengis.net/gml"))
        return Child::Other;
    if (local == "featureMember" || local == "member")
        return Child::Member;
    if (local == "featureMembers")
        return Child::Container;
    return Child::Other;
}

void BoundaryScanner::StartTagDone(std::string_view chunk, std::size_t index, bool empty)
{
    // Depth before this element: 0 for the root, 1 for its children, 2 for theirs. An empty
    // element leaves FDepth alone, since no end tag will follow to lower it.
    const int depth = FDepth;
    if (!empty)
        ++FDepth;
    if (depth == 0) {
        FRootSeen = true;
        FLayout.rootName = TagName(FTag);
        // Has to come before NameOf, which resolves the root's own prefix through these bindings.
        if (!Declarations(FTag, FRootNamespaces))
            return;
        FLayout.rootNamespace = NameOf(FLayout.rootName, {}).first;
        // The index is the one just past the '>', so this is where the root's content begins.
        FLayout.rootContent = PositionAt(chunk, index);
        if (empty)
            Refuse(SplitRefusal::NotCollection);
        else if (NamesInstanceType(FTag, {}))
            Refuse(SplitRefusal::InstanceType);
        return;
    }
    // A member of the root (element) or of the container (none).
    const auto cut = [&](const ExpandedName *element) {
        // Holds each part to at least FPartBytes, except the last. With 100 bytes and the last cut
        // at 110, a tag at 190 is 80 on and passed over; one at 215 is 105 on and cut.
        if (FTagPosition.offset - FLastCut < FPartBytes)
            return;
        // The cut stands at the '<' of the member's start tag, so the whole member goes to the new
        // part. The flag tells PlanPart to repeat and close the container too.
        FLayout.boundaries.push_back({FTagPosition, element == nullptr});
        FLastCut = FTagPosition.offset;
        auto &kinds = FLayout.memberElements;
        // Each name is listed once, and only if a cut was made before a member so named.
        if (element && std::find(kinds.begin(), kinds.end(), *element) == kinds.end())
            kinds.push_back(*element);
    };
    if (depth == 1) {
        if (!Declarations(FTag, FOwnNamespaces))
            return;
        const Child kind = Classify(FTag, FOwnNamespaces);
        // Resolved through the child's own bindings: a child that binds its prefix anew is not
        // like a member written with the same name.
        ExpandedName name = NameOf(TagName(FTag), FOwnNamespaces);
        if (kind == Child::Member) {
            // Members after the container are an error of the root's content, which only the
            // whole document shows.
            if (FContainerSeen) {
                Refuse(SplitRefusal::NotCollection);
                return;
            }
            FHasMembers = true;
            // Only between like members: the root's content model then stands where it
            // stood at the part's start.
            if (name == FPreviousChild)
                cut(&name);
        } else if (kind == Child::Container) {
            if (FContainerSeen) {
                Refuse(SplitRefusal::NotCollection);
                return;
            }
            if (NamesInstanceType(FTag, FOwnNamespaces)) {
                Refuse(SplitRefusal::InstanceType);
                return;
            }
            FContainerSeen = true;
            // An empty container has no end tag that would clear the flag, and the root's next
            // children would pass for its own.
            FInContainer = !empty;
            FContainerChildren = 0;
            FLayout.containerStartTag = FTag;
            FLayout.containerNamespace = name.first;
            FLayout.containerName = TagName(FTag);
        }
        // Set for each child of the root, members or not. In the order boundedBy, member, member,
        // the first member follows another name and gets no cut; the second may get one.
        FPreviousChild = std::move(name);
    } else if (depth == 2 && FInContainer) {
        FHasMembers = true;
        // The first child gets no cut, which would leave the part before it with an empty
        // container. The count rises whether or not a cut follows.
        if (FContainerChildren++ > 0)
            cut(nullptr);
    }
}

void BoundaryScanner::EndTagDone()
{
    // Only depth is followed: the end tag's name is not compared with the start tag's. Going below
    // zero means an end tag with nothing open.
    if (--FDepth < 0) {
        Refuse(SplitRefusal::Malformed);
        return;
    }
    if (FDepth == 0) {
        FRootClosed = true;
        // Feed took this position at the '<' while the depth was still 1, so it is the start of
        // the root's end tag.
        FLayout.rootEnd = FTagPosition;
    } else if (FDepth == 1) {
        // Back at depth 1, a child of the root has just closed. The container's own children only
        // bring the depth down to 2, so they leave the flag set.
        FInContainer = false;
    }
}

void BoundaryScanner::InstructionDone()
{
    if (!FKeepTag)
        return;
    // TagName skips one character, and the kept text begins after the opening "<?", so a '<' is
    // put in front.
    const std::string withOpen = "<" + FTag;
    const std::string_view target = TagName(withOpen);
    if (target != "xml")
        return;
    // The declaration must be the first thing in the document: at offset 0, or at 3 after a byte
    // order mark, which is what FBomSeen holds.
    if (FTagStart != FBomSeen) {
        Refuse(SplitRefusal::Malformed);
        return;
    }
    std::string_view version, encoding;
    for (const auto &[name, value] : Attributes(FTag)) {
        if (name == "version")
            version = value;
        else if (name == "encoding")
            encoding = value;
    }
    // A declaration without a version leaves this empty and is refused as well.
    if (version != "1.0") {
        Refuse(SplitRefusal::XmlVersion);
        return;
    }
    // Without a named encoding XML means UTF-8, the counter's other mode.
    if (encoding.empty())
        return;
    const std::string upper = text::AsciiUpper(encoding);
    // ASCII belongs here because its bytes mean the same in UTF-8 and count the same.
    static const std::array<const char *, 4> Utf8 {"UTF-8", "UTF8", "US-ASCII", "ASCII"};
    static const std::array<const char *, 6> SingleByte {
        "ISO-8859-1", "ISO-8859-2", "LATIN1", "LATIN2", "WINDOWS-1250", "CP1250"};
    if (std::find(Utf8.begin(), Utf8.end(), upper) != Utf8.end())
        return;
    if (std::find(SingleByte.begin(), SingleByte.end(), upper) != SingleByte.end()) {
        // Here a byte is a whole character, and the UTF-8 rule would lose columns: 0xB1 looks like
        // a continuation byte and would add none. The layout carries the flag on so that PlanPart
        // counts the heads alike.
        FLayout.singleByte = true;
        FCounter.SetSingleByte(true);
        return;
    }
    Refuse(SplitRefusal::Encoding);
}

// A chunk may end anywhere, even within a tag, a quoted value or the byte order mark: what is
// needed to go on is kept in members. Chunks must come in order and without gaps. False means
// refused, and further chunks change nothing.
bool BoundaryScanner::Feed(std::string_view chunk)
{
    const std::size_t n = chunk.size();
    const char *data = chunk.data();
    std::size_t i = 0;
    const auto keep = [this](char c) {
        // Nothing to keep counts as success; false means that the tag outgrew its limit and the
        // scan was refused.
        if (!FKeepTag)
            return true;
        if (FTag.size() >= MaxKeptTag) {
            Refuse(SplitRefusal::Malformed);
            return false;
        }
        FTag.push_back(c);
        return true;
    };
    while (i < n && FState != State::Refused) {
        const char c = data[i];
        switch (FState) {
        case State::Start:
            if (static_cast<unsigned char>(c) == 0xEF) {
                FState = State::Bom;
                FBomSeen = 1;
                ++i;
            } else if (c == '\0' || static_cast<unsigned char>(c) >= 0xFE) {
                Refuse(SplitRefusal::Encoding); // UTF-16 or UTF-32
            } else {
                // The index stays, so the Text state looks at this same character.
                FState = State::Text;
            }
            break;
        case State::Bom:
            // FBomSeen is also the index of the byte expected next: 1, then 2. It ends at 3, the
            // mark's length.
            if (c != "\xEF\xBB\xBF"[FBomSeen]) {
                Refuse(SplitRefusal::Encoding);
                break;
            }
            if (++FBomSeen == 3)
                FState = State::Text;
            ++i;
            break;
        case State::Text:
            // Within the root's children text is free, so the search jumps straight to the next
            // '<'. Above that each character is looked at, as only white space may stand there.
            if (FDepth >= 2) {
                const void *lt = std::memchr(data + i, '<', n - i);
                if (!lt) {
                    i = n;
                    break;
                }
                i = static_cast<std::size_t>(static_cast<const char *>(lt) - data);
            }
            if (data[i] == '<') {
                FTagStart = FBase + i;
                // Only these depths need a place: a child of the root or of the container, or the
                // root's end tag. Bytes passed over elsewhere are counted by the next CountTo.
                if (FDepth == 1 || FDepth == 2)
                    FTagPosition = PositionAt(chunk, i);
                FState = State::Open;
            } else if (!IsSpace(data[i])) {
                if (FDepth == 0)
                    Refuse(SplitRefusal::Malformed);
                else
                    Refuse(data[i] == '&' ? SplitRefusal::EntityReference : SplitRefusal::RootText);
            }
            ++i;
            break;
        case State::Open:
            if (c == '/') {
                FState = State::EndTag;
                ++i;
            } else if (c == '?') {
                FState = State::Instruction;
                // Instructions are kept only until the root starts, where the XML declaration may
                // stand.
                FKeepTag = !FRootSeen;
                FTag.clear();
                // Forgets the '?' that opened the instruction, so that a '>' right after it does
                // not close it.
                FPrev = 0;
                ++i;
            } else if (c == '!') {
                FState = State::Bang;
                FBang.clear();
                ++i;
            } else if (c == '\0') {
                // UTF-16 in little-endian order without a mark starts with '<' and a zero byte,
                // which passes the first check and is caught here.
                Refuse(SplitRefusal::Encoding);
            } else if (FRootClosed || IsSpace(c) || c == '>' || c == '<') {
                // With the root closed, any further start tag would be a second root.
                Refuse(SplitRefusal::Malformed);
            } else {
                // The index stays on the name's first character, which the StartTag state then
                // keeps behind the '<' set here.
                FState = State::StartTag;
                FKeepTag = FDepth <= 2;
                FTag.assign(FKeepTag ? "<" : "");
                FPrev = 0;
            }
            break;
        case State::Bang: {
            // Gathers characters until they equal one of the three openings or can no longer
            // become one: "[CD" waits for more, "[X" is refused.
            FBang.push_back(c);
            ++i;
            static constexpr std::string_view Comment = "--", CData = "[CDATA[",
                                              DocType = "DOCTYPE";
            if (FBang == Comment) {
                FState = State::Comment;
                FRun = 0;
            } else if (FBang == CData) {
                if (FDepth >= 2) {
                    FState = State::CData;
                    FRun = 0;
                } else {
                    Refuse(FDepth == 1 ? SplitRefusal::RootText : SplitRefusal::Malformed);
                }
            } else if (FBang == DocType) {
                Refuse(SplitRefusal::DocumentType);
            } else if (!Comment.starts_with(FBang) && !CData.starts_with(FBang)
                && !DocType.starts_with(FBang)) {
                Refuse(SplitRefusal::Malformed);
            }
            break;
        }
        case State::Comment:
            // Tested before the run is updated, so the '>' sees the dashes just before it. The run
            // starts at 0 after the opening, whose own dashes thus cannot close the comment. CDATA
            // works the same way with ']'.
            if (c == '>' && FRun >= 2)
                FState = State::Text;
            FRun = c == '-' ? FRun + 1 : 0;
            ++i;
            break;
        case State::CData:
            if (c == '>' && FRun >= 2)
                FState = State::Text;
            FRun = c == ']' ? FRun + 1 : 0;
            ++i;
            break;
        case State::Instruction:
            if (c == '>' && FPrev == '?') {
                // Set before the call, because InstructionDone may refuse, and setting Text
                // afterwards would undo that. Start and end tags keep the same order.
                FState = State::Text;
                InstructionDone();
            } else if (FKeepTag && FTag.size() < MaxKeptTag) {
                FTag.push_back(c);
            }
            FPrev = c;
            ++i;
            break;
        case State::StartTag:
            if (!FKeepTag) {
                // Deep start tags are most of the markup: skip to the next character that
                // matters.
                while (i < n && data[i] != '>' && data[i] != '"' && data[i] != '\''
                    && data[i] != '<') {
                    // Must follow along even while skipping: a '/' just before the '>' is what
                    // marks an empty element.
                    FPrev = data[i];
                    ++i;
                }
                if (i == n)
                    break;
            }
            if (data[i] == '"' || data[i] == '\'') {
                // Within quotes a '>' is plain text, so the tag's end is looked for only after the
                // closing quote.
                FQuote = data[i];
                FState = State::Quoted;
            } else if (data[i] == '>') {
                FState = State::Text;
                if (!keep('>'))
                    break;
                StartTagDone(chunk, i + 1, FPrev == '/');
                ++i;
                break;
            } else if (data[i] == '<') {
                Refuse(SplitRefusal::Malformed);
                break;
            }
            if (!keep(data[i]))
                break;
            FPrev = data[i];
            ++i;
            break;
        case State::Quoted: {
            const void *q = std::memchr(data + i, FQuote, n - i);
            // One past the closing quote, or the chunk's end when the quote is still to come; the
            // state then stays Quoted for the next chunk.
            const std::size_t end
                = q ? static_cast<std::size_t>(static_cast<const char *>(q) - data) + 1 : n;
            if (FKeepTag) {
                // Checked before appending, so that a long value is not held first and refused
                // afterwards.
                if (FTag.size() + (end - i) > MaxKeptTag) {
                    Refuse(SplitRefusal::Malformed);
                    break;
                }
                FTag.append(data + i, end - i);
            }
            if (q) {
                FState = State::StartTag;
                // A value ending in a slash, as in a="x/", is followed by its quote, so the tag is
                // not taken for an empty one.
                FPrev = FQuote;
            }
            i = end;
            break;
        }
        case State::EndTag: {
            const void *gt = std::memchr(data + i, '>', n - i);
            if (!gt) {
                i = n;
                break;
            }
            i = static_cast<std::size_t>(static_cast<const char *>(gt) - data) + 1;
            FState = State::Text;
            EndTagDone();
            break;
        }
        case State::Refused:
            break;
        }
    }
    if (FState == State::Refused)
        return false;
    // The chunk's bytes are gone after this call, so they are counted before FBase moves on;
    // CountTo relies on it.
    CountTo(chunk, n);
    FBase += n;
    return true;
}

const DocumentLayout &BoundaryScanner::Finish()
{
    // Chunks taken in full; after a refusal this leaves out the chunk that caused it.
    FLayout.size = FBase;
    if (FState == State::Refused)
        return FLayout;
    // Any state but Text means that the document ended inside a tag, comment or other markup.
    if (!FRootSeen || !FRootClosed || FDepth != 0 || FState != State::Text)
        Refuse(SplitRefusal::Malformed);
    else if (!FHasMembers)
        Refuse(SplitRefusal::NotCollection);
    return FLayout;
}

DocumentLayout ScanDocumentLayout(const std::string &path, std::uint64_t partBytes,
    const std::function<bool(const DocumentLayout &)> &goOn)
{
    // A failed open is not tested here: the overload below answers a negative descriptor with
    // Unreadable.
    const FileDescriptor file(::open(path.c_str(), O_RDONLY | O_CLOEXEC));
    return ScanDocumentLayout(file.Get(), partBytes, goOn);
}

DocumentLayout ScanDocumentLayout(
    int fd, std::uint64_t partBytes, const std::function<bool(const DocumentLayout &)> &goOn)
{
    // Kept apart from the scanner's layout, so that a read error halfway returns nothing of the
    // half-made scan.
    DocumentLayout unreadable;
    unreadable.refusal = SplitRefusal::Unreadable;
    if (fd < 0)
        return unreadable;
    ::posix_fadvise(fd, 0, 0, POSIX_FADV_SEQUENTIAL);
    constexpr std::size_t BufferSize = 1u << 20;
    const auto buffer = std::make_unique<char[]>(BufferSize);
    BoundaryScanner scanner(partBytes);
    for (std::uint64_t offset = 0;;) {
        // Reads at an offset of its own, which leaves the descriptor's file position where the
        // caller had it.
        const ssize_t n = ::pread(fd, buffer.get(), BufferSize, static_cast<off_t>(offset));
        if (n < 0 && errno == EINTR)
            continue;
        if (n < 0)
            return unreadable;
        offset += static_cast<std::uint64_t>(n);
        // The end of the file and a refusal both leave the loop for Finish, which returns a
        // refused layout with its reason.
        if (n == 0 || !scanner.Feed({buffer.get(), static_cast<std::size_t>(n)}))
            break;
        // Asked after each chunk taken, with the boundaries found so far.
        if (goOn && !goOn(scanner.Layout())) {
            // A copy, as the scanner ends with this function. Unlike Refuse, this keeps the
            // boundaries already found.
            DocumentLayout stopped = scanner.Layout();
            stopped.refusal = SplitRefusal::Stopped;
            return stopped;
        }
    }
    return scanner.Finish();
}

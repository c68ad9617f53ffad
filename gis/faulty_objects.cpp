// Finds the objects of a file that hold findings, reading only their bytes.
#include "faulty_objects.h"

#include "document_split.h"
#include "file_descriptor.h"
#include "file_io.h"
#include "member_span.h"

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <fcntl.h>
#include <map>
#include <regex>
#include <unistd.h>

namespace {

// Cuts text to at most limit bytes, not inside a UTF-8 character, marking the cut.
std::string CutText(std::string text, std::size_t limit)
{
    if (text.size() <= limit)
        return text;
    const std::string mark = "\xE2\x80\xA6"; // ellipsis
    // The mark's three bytes count towards the limit, so 1000 leaves 997 for text. A limit below
    // three would wrap around.
    std::size_t end = limit - mark.size();
    // Bytes of the form 10xxxxxx continue a character. Stepping back to one that begins a
    // character drops it whole: if byte 997 is the second of a character, the cut falls at 996.
    while (end > 0 && (static_cast<unsigned char>(text[end]) & 0xC0) == 0x80)
        --end;
    text.resize(end);
    return text + mark;
}

} // namespace

std::string FirstSrsName(int fd)
{
    std::string head;
    // Only the first 64 KiB are searched; a name further on is not found, and a failed read counts
    // as no name.
    if (!ReadFileRange(fd, 0, 64 * 1024, head))
        return {};
    // Compiled once, on first use. The space required before srsName keeps out longer or prefixed
    // attribute names. Group 2 holds a value in double quotes, group 3 one in single quotes.
    static const std::regex srs(R"re(\ssrsName\s*=\s*("([^"]*)"|'([^']*)'))re");
    std::smatch match;
    if (!std::regex_search(head, match, srs))
        return {};
    return match[2].matched ? match[2].str() : match[3].str();
}

namespace {

// The phrases are predicates without a subject, so that they can follow a file's name.
std::string Why(SplitRefusal refusal)
{
    switch (refusal) {
    case SplitRefusal::Unreadable:
        return "cannot be read";
    case SplitRefusal::NotCollection:
        return "is no feature collection";
    case SplitRefusal::Encoding:
        return "is in an encoding whose objects cannot be located";
    case SplitRefusal::XmlVersion:
        return "is XML 1.1, whose objects cannot be located";
    case SplitRefusal::DocumentType:
        return "has a document type, whose declarations leave its objects unlocated";
    case SplitRefusal::EntityReference:
        return "has a reference between its objects, which leaves them unlocated";
    case SplitRefusal::RootText:
        return "has text between its objects, which leaves them unlocated";
    case SplitRefusal::InstanceType:
        return "names an instance type on its root, which leaves its objects unlocated";
    case SplitRefusal::NamespaceReference:
        return "binds a namespace with a reference, which leaves its objects unlocated";
    case SplitRefusal::Malformed:
        return "is not well-formed before its first object";
    case SplitRefusal::None:
    case SplitRefusal::Stopped:
        break;
    }
    return "cannot be scanned";
}

} // namespace

// Scans the file for the bounds of its members, sorts the findings into them, then reads just the
// members that have findings. A failure to locate the members ends the work with a message;
// trouble with one object only leaves a note on it.
FileObjects FindFaultyObjects(const FileFindings &file)
{
    FileObjects result;
    // One descriptor for the scan and the objects' reads: both see the same file.
    const FileDescriptor fd(::open(file.path.c_str(), O_RDONLY | O_CLOEXEC));
    if (fd.Get() < 0) {
        result.located = false;
        result.message = std::string("cannot be read: ") + std::strerror(errno);
        return result;
    }
    // A part size of one byte puts a boundary at the start of every member.
    const DocumentLayout layout = ScanDocumentLayout(fd.Get(), 1);
    // A file that breaks off or turns malformed after its first objects still shows those.
    const bool partial = layout.refusal == SplitRefusal::Malformed && !layout.boundaries.empty();
    // With a partial layout the work goes on; any other refusal means that positions cannot be
    // tied to objects.
    if (layout.refusal != SplitRefusal::None && !partial) {
        result.located = false;
        result.message = Why(layout.refusal);
        return result;
    }
    // The findings of each object, by where its stretch of the file begins.
    std::map<std::uint64_t, std::pair<MemberSpan, std::vector<const ObjectFinding *>>> spans;
    for (const ObjectFinding &finding : file.findings) {
        // A finding outside every member, such as one on the root element, has no object and is
        // passed over. Keying by the first byte gathers the findings of one object and puts the
        // objects in file order.
        if (const auto span = MemberSpanAt(layout, finding.line, finding.column)) {
            auto &entry = spans[span->begin];
            entry.first = *span;
            entry.second.push_back(&finding);
        }
    }
    // Located but with no objects: this is no failure, and the search for a CRS is spared.
    if (spans.empty())
        return result;
    const std::string fileSrs = FirstSrsName(fd.Get());
    std::string bytes;
    for (const auto &[begin, entry] : spans) {
        const auto &[span, findings] = entry;
        FaultyObject faulty;
        faulty.file = file.path;
        // The size is checked before the read, so that a huge object is never loaded. A read that
        // comes up short is treated as a failure, since part of an object could not be parsed
        // reliably.
        if (span.end - span.begin > ObjectBytesLimit)
            faulty.object.note = "the object is too large to be read";
        else if (!ReadFileRange(fd.Get(), span.begin, span.end - span.begin, bytes)
            || bytes.size() != span.end - span.begin)
            faulty.object.note = "the object cannot be read: the file changed or cannot be read";
        else
            faulty.object = ReadMemberObject(bytes, layout.containerName);
        // A member that only refers to a feature elsewhere holds no object.
        if (!faulty.object.found && faulty.object.note.empty())
            continue;
        // The identifier that came with the first finding stands in when the object's own was not
        // read.
        if (faulty.object.gmlId.empty())
            faulty.object.gmlId = findings.front()->feature;
        // The file's CRS is only a fallback: a name on the geometry itself wins.
        if (faulty.object.geometry && faulty.object.srsName.empty())
            faulty.object.srsName = fileSrs;
        faulty.findings = static_cast<std::int64_t>(findings.size());
        faulty.firstLine = findings.front()->line;
        std::vector<std::string> kinds;
        std::string reasons;
        for (const ObjectFinding *f : findings) {
            // The findings need not come sorted by line, hence the minimum.
            faulty.firstLine = std::min(faulty.firstLine, f->line);
            // A linear search keeps the kinds in the order first met; empty ones are left out.
            if (!f->kind.empty() && std::find(kinds.begin(), kinds.end(), f->kind) == kinds.end())
                kinds.push_back(f->kind);
            // Joining stops only once the text is past the limit, so that CutText sees the excess
            // and marks the cut. Reasons of 400 bytes give 400, 803, then 1206 bytes; the rest are
            // skipped and the text is cut to 1000.
            if (reasons.size() <= ReasonsLimit)
                reasons += (reasons.empty() ? "" : " | ") + f->reason;
        }
        for (const std::string &kind : kinds)
            faulty.kinds += (faulty.kinds.empty() ? "" : ", ") + kind;
        faulty.reasons = CutText(std::move(reasons), ReasonsLimit);
        result.objects.push_back(std::move(faulty));
    }
    return result;
}

// Names the feature member of a feature collection that holds each finding of the document.
#include "feature_ids.h"

#include "document_split.h"

#include <algorithm>
#include <fstream>
#include <regex>

namespace {

bool Before(const TextPosition &at, std::int64_t line, std::int64_t column)
{
    return at.line < line || (at.line == line && at.column <= column);
}

// The first gml:id in the start tags that follow offset, within a bounded stretch of the file.
std::string FirstGmlId(std::ifstream &file, std::uint64_t offset, std::uint64_t end)
{
    constexpr std::uint64_t Window = 64 * 1024;
    std::string bytes(static_cast<std::size_t>(std::min(Window, end - offset)), '\0');
    file.clear();
    file.seekg(static_cast<std::streamoff>(offset));
    file.read(bytes.data(), static_cast<std::streamsize>(bytes.size()));
    bytes.resize(static_cast<std::size_t>(file.gcount()));
    static const std::regex id(R"re(\sgml:id\s*=\s*("([^"]*)"|'([^']*)'))re");
    std::smatch match;
    if (!std::regex_search(bytes, match, id))
        return {};
    return match[2].matched ? match[2].str() : match[3].str();
}

} // namespace

void FillFeatureIds(std::vector<ValidationIssue> &issues, const std::string &fileName,
    const std::string &documentSystemId)
{
    const bool any = std::any_of(issues.begin(), issues.end(),
        [&](const ValidationIssue &i) { return i.line > 0 && i.systemId == documentSystemId; });
    if (!any)
        return;
    // A part size of one byte puts a boundary at the start of every member.
    const DocumentLayout layout = ScanDocumentLayout(fileName, 1);
    if (layout.boundaries.empty())
        return;
    std::ifstream file(fileName, std::ios::binary);
    if (!file)
        return;
    const auto &starts = layout.boundaries;
    for (ValidationIssue &issue : issues) {
        if (issue.line <= 0 || issue.systemId != documentSystemId)
            continue;
        if (layout.rootEnd.offset > 0 && Before(layout.rootEnd, issue.line, issue.column))
            continue;
        // The last member that starts at or before the issue.
        const auto after = std::upper_bound(starts.begin(), starts.end(), issue,
            [](const ValidationIssue &i, const SplitBoundary &b) {
                return !Before(b.at, i.line, i.column);
            });
        // Before the first boundary lies the first member (after anything the root holds
        // before its members, which carries no gml:id of a feature).
        if (after == starts.begin()
            && Before(layout.rootContent, issue.line, issue.column) == false)
            continue;
        const std::uint64_t begin
            = after == starts.begin() ? layout.rootContent.offset : std::prev(after)->at.offset;
        const std::uint64_t end = after != starts.end()
            ? after->at.offset
            : (layout.rootEnd.offset > begin ? layout.rootEnd.offset : layout.size);
        if (end > begin)
            issue.feature = FirstGmlId(file, begin, end);
    }
}

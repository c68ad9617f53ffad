// Joins the results of a document's parts into the one a single parse of the whole gives.
#include "part_merge.h"

#include <algorithm>
#include <cstdint>

namespace {

bool Before(std::int64_t lineA, std::int64_t columnA, const TextPosition &b)
{
    return lineA < b.line || (lineA == b.line && columnA < b.column);
}

bool After(std::int64_t lineA, std::int64_t columnA, const TextPosition &b)
{
    return lineA > b.line || (lineA == b.line && columnA > b.column);
}

bool SameIssue(const ValidationIssue &a, const ValidationIssue &b)
{
    return a.line == b.line && a.column == b.column && a.reason == b.reason
        && a.severity == b.severity;
}

} // namespace

bool Merge(const DocumentLayout &layout, const std::vector<DocumentPart> &parts,
    std::vector<PartOutcome> &outcomes, const std::string &systemId, const HeadIdentifierMap &heads,
    ValidationResult &result)
{
    // The sequential parse reports the later of two equal identifiers.
    std::vector<const PartIdentifiers *> ids;
    ids.reserve(outcomes.size());
    for (const PartOutcome &outcome : outcomes)
        ids.push_back(&outcome.ids);
    if (IdentifiersRepeat(parts, ids, heads))
        return false;
    std::vector<ValidationIssue> rootStart; // the first part's issues of the prolog and root
    for (std::size_t k = 0; k < parts.size(); ++k) {
        const DocumentPart &part = parts[k];
        PartOutcome &outcome = outcomes[k];
        if (!outcome.trusted || outcome.unresolved)
            return false;
        std::vector<ValidationIssue> head;
        // Every part repeats the first one's prolog and root start tag, with the same issues.
        const auto headAsFirst = [&] {
            return std::equal(
                head.begin(), head.end(), rootStart.begin(), rootStart.end(), SameIssue);
        };
        for (ValidationIssue &issue : outcome.result.issues) {
            if (issue.systemId != systemId || issue.line <= 0)
                return false;
            if (k == 0
                && !Before(layout.rootContent.line, layout.rootContent.column,
                    {0, issue.line, issue.column}))
                rootStart.push_back(issue);
            const ValidationIssue inPart = issue;
            const PartRegion region = LocateInFile(part, issue.line, issue.column);
            if (region == PartRegion::Tail)
                return false;
            if (region == PartRegion::Head) {
                head.push_back(inPart);
                continue;
            }
            // Past the root's end tag: its content and the document's references, seen whole
            // only by a single parse. Where the end tag starts, the member before it ended.
            if (part.last && After(issue.line, issue.column, layout.rootEnd))
                return false;
            const bool fatal = issue.severity == ValidationIssue::Severity::Fatal;
            result.issues.push_back(std::move(issue));
            if (fatal)
                return k == 0 || headAsFirst();
        }
        if (k > 0 && !headAsFirst())
            return false;
    }
    return true;
}

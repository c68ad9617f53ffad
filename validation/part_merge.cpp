// Joins the results of a document's parts into the one a single parse of the whole gives.
#include "part_merge.h"

#include <algorithm>
#include <cstdint>
#include <string_view>

namespace {

bool Before(std::int64_t lineA, std::int64_t columnA, const TextPosition &b)
{
    return lineA < b.line || (lineA == b.line && columnA < b.column);
}

bool After(std::int64_t lineA, std::int64_t columnA, const TextPosition &b)
{
    return lineA > b.line || (lineA == b.line && columnA > b.column);
}

// A content model's fault stands at the child the model refused, with the path to that child: of
// the root's content (the root's name, then the child) or the container's (the container's
// name, then the child), the parser finds it at their end, which each part has of its own.
bool OfRootOrContainerContent(const DocumentLayout &layout, const ValidationIssue &issue)
{
    if (issue.Allowed().refusedElement.empty())
        return false;
    const std::string &path = issue.path;
    const std::size_t slash = path.find('/');
    if (slash == std::string::npos || path.find('/', slash + 1) != std::string::npos)
        return false;
    const std::string_view owner(path.data(), slash);
    return owner == layout.rootName
        || (!layout.containerName.empty() && owner == layout.containerName);
}

bool SameIssue(const ValidationIssue &a, const ValidationIssue &b)
{
    return a.line == b.line && a.column == b.column && a.reason == b.reason
        && a.severity == b.severity;
}

} // namespace

MergeFacts Merge(const DocumentLayout &layout, const std::vector<DocumentPart> &parts,
    std::vector<PartOutcome> &outcomes, const std::string &systemId, const HeadIdentifierMap &heads,
    ValidationResult &result)
{
    MergeFacts facts;
    std::vector<const PartIdentifiers *> ids;
    ids.reserve(outcomes.size());
    for (const PartOutcome &outcome : outcomes) {
        facts.otherGrammars = facts.otherGrammars || !outcome.trusted;
        facts.identifiersUnread = facts.identifiersUnread || !outcome.identifiersRead;
        facts.unresolvedReference = facts.unresolvedReference || outcome.unresolved;
        facts.findingsUnlisted = facts.findingsUnlisted || outcome.result.unlistedIssues > 0;
        ids.push_back(&outcome.ids);
    }
    if (facts.otherGrammars || facts.identifiersUnread || facts.unresolvedReference
        || facts.findingsUnlisted)
        return facts;
    facts.identifierInTwoParts = IdentifiersRepeat(parts, ids, heads);
    if (facts.identifierInTwoParts)
        return facts;
    std::vector<ValidationIssue> rootStart; // the first part's issues of the prolog and root
    // The findings move over once, into room made for all of them; each part's list goes as
    // soon as it is taken, so that the findings are not held twice.
    std::size_t count = result.issues.size();
    for (const PartOutcome &outcome : outcomes)
        count += outcome.result.issues.size();
    result.issues.reserve(count);
    for (std::size_t k = 0; k < parts.size(); ++k) {
        const DocumentPart &part = parts[k];
        PartOutcome &outcome = outcomes[k];
        std::vector<ValidationIssue> head;
        // Every part repeats the first one's prolog and root start tag, with the same issues.
        const auto headAsFirst = [&] {
            return std::equal(
                head.begin(), head.end(), rootStart.begin(), rootStart.end(), SameIssue);
        };
        for (ValidationIssue &issue : outcome.result.issues) {
            facts.findingElsewhere = issue.systemId != systemId || issue.line <= 0;
            if (facts.findingElsewhere)
                return facts;
            if (k == 0
                && !Before(layout.rootContent.line, layout.rootContent.column,
                    {0, issue.line, issue.column}))
                rootStart.push_back(issue);
            // Of the head, the place stays as the part gave it.
            const PartRegion region = LocateInFile(part, issue.line, issue.column);
            facts.findingInClosingTags = region == PartRegion::Tail;
            if (facts.findingInClosingTags)
                return facts;
            if (region == PartRegion::Head) {
                head.push_back(std::move(issue));
                continue;
            }
            // Where the root's end tag starts, the member before it ended.
            facts.findingOfRootContent
                = (part.last && After(issue.line, issue.column, layout.rootEnd))
                || OfRootOrContainerContent(layout, issue);
            if (facts.findingOfRootContent)
                return facts;
            const bool fatal = issue.severity == ValidationIssue::Severity::Fatal;
            result.issues.push_back(std::move(issue));
            if (fatal) {
                facts.headFindingsDiffer = k > 0 && !headAsFirst();
                return facts;
            }
        }
        facts.headFindingsDiffer = k > 0 && !headAsFirst();
        if (facts.headFindingsDiffer)
            return facts;
        std::vector<ValidationIssue>().swap(outcome.result.issues);
    }
    return facts;
}

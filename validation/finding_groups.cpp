// Findings counted by kind, for a summary of a file that fits on a screen.
#include "finding_groups.h"

#include "finding_reasons.h"
#include "text.h"

#include <algorithm>
#include <map>

std::vector<FindingGroup> GroupFindings(const std::vector<ValidationIssue> &issues)
{
    constexpr std::size_t ShownLines = 3;
    FindingReasons reasons;
    std::vector<FindingGroup> groups;
    std::map<std::pair<std::string, std::string>, std::size_t> index;
    for (const ValidationIssue &issue : issues) {
        std::string reason;
        try {
            reason = reasons.Compose(issue, false);
        } catch (const text::FormatError &) {
            reason = issue.reason;
        }
        const auto [at, added] = index.try_emplace({issue.kind, reason}, groups.size());
        if (added)
            groups.push_back({issue.kind, std::move(reason), 0, {}, {}});
        FindingGroup &group = groups[at->second];
        ++group.count;
        if (!issue.featureType.empty()
            && std::find(group.featureTypes.begin(), group.featureTypes.end(), issue.featureType)
                == group.featureTypes.end())
            group.featureTypes.push_back(issue.featureType);
        if (group.firstLines.size() < ShownLines)
            group.firstLines.push_back(issue.line);
    }
    std::stable_sort(groups.begin(), groups.end(),
        [](const FindingGroup &a, const FindingGroup &b) { return a.count > b.count; });
    return groups;
}

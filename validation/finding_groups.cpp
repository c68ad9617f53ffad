// Findings counted by kind, for a summary of a file that fits on a screen.
#include "finding_groups.h"

#include "finding_reasons.h"
#include "text.h"

#include <algorithm>
#include <map>
#include <numeric>

namespace {

// The groups of count findings, issueAt pointing at each in turn.
FindingGrouping GroupEach(
    std::size_t count, const std::function<void(std::size_t, const ValidationIssue *&)> &issueAt)
{
    constexpr std::size_t ShownLines = 3;
    FindingReasons reasons;
    std::vector<FindingGroup> groups;
    std::vector<std::uint32_t> groupOf;
    groupOf.reserve(count);
    std::map<std::pair<std::string, std::string>, std::uint32_t> index;
    const ValidationIssue *current = nullptr;
    for (std::size_t i = 0; i < count; ++i) {
        // With the callback overload this points at one issue that is overwritten each turn, so
        // whatever outlives the turn has to be copied out of it.
        issueAt(i, current);
        const ValidationIssue &issue = *current;
        std::string reason;
        try {
            reason = reasons.Compose(issue, false);
        } catch (const text::FormatError &) {
            // The full reason stands in when the text cannot be composed, so such findings share a
            // group only when their whole reasons match, values included.
            reason = issue.reason;
        }
        // The proposed index is the place a new group would take and is kept only for a new key,
        // so index and groups must grow together.
        const auto [at, added]
            = index.try_emplace({issue.kind, reason}, static_cast<std::uint32_t>(groups.size()));
        if (added)
            groups.push_back({issue.kind, std::move(reason), 0, {}, {}});
        groupOf.push_back(at->second);
        FindingGroup &group = groups[at->second];
        ++group.count;
        if (!issue.featureType.empty()
            && std::find(group.featureTypes.begin(), group.featureTypes.end(), issue.featureType)
                == group.featureTypes.end())
            group.featureTypes.push_back(issue.featureType);
        if (group.firstLines.size() < ShownLines)
            group.firstLines.push_back(issue.line);
    }
    // Sorted through a permutation, so that each finding's group can follow its place.
    std::vector<std::uint32_t> order(groups.size());
    std::iota(order.begin(), order.end(), 0u);
    // Equal counts keep the order in which they were first met. Counts 2, 5, 5 give the order 1,
    // 2, 0, so placeOf becomes 2, 0, 1 and a finding of group 0 ends up pointing at place 2.
    std::stable_sort(order.begin(), order.end(),
        [&](std::uint32_t a, std::uint32_t b) { return groups[a].count > groups[b].count; });
    std::vector<std::uint32_t> placeOf(groups.size());
    FindingGrouping grouping;
    grouping.groups.reserve(groups.size());
    for (std::uint32_t place = 0; place < order.size(); ++place) {
        placeOf[order[place]] = place;
        grouping.groups.push_back(std::move(groups[order[place]]));
    }
    for (std::uint32_t &group : groupOf)
        group = placeOf[group];
    grouping.groupOf = std::move(groupOf);
    return grouping;
}

} // namespace

std::vector<FindingGroup> GroupFindings(const std::vector<ValidationIssue> &issues)
{
    return GroupEachFinding(issues).groups;
}

FindingGrouping GroupEachFinding(const std::vector<ValidationIssue> &issues)
{
    return GroupEach(
        issues.size(), [&](std::size_t i, const ValidationIssue *&issue) { issue = &issues[i]; });
}

FindingGrouping GroupEachFinding(
    std::size_t count, const std::function<void(std::size_t, ValidationIssue &)> &issueAt)
{
    // One issue is reused for the whole run, so issueAt has to overwrite or clear every field the
    // previous finding may have set.
    ValidationIssue held;
    return GroupEach(count, [&](std::size_t i, const ValidationIssue *&issue) {
        issueAt(i, held);
        issue = &held;
    });
}

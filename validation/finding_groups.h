// Findings counted by kind, for a summary of a file that fits on a screen.
#pragma once

#include "validation_types.h"

#include <cstdint>
#include <functional>
#include <string>
#include <vector>

// Findings of one kind with one reason once the values that vary are left out.
struct FindingGroup
{
    std::string kind; // "" for findings without a kind, grouped by their reason
    std::string reason; // in the interface language, the varying values left out
    std::size_t count = 0;
    std::vector<std::string> featureTypes; // the feature types touched, as first met
    std::vector<std::int64_t> firstLines; // lines of the first three
};

// The groups of a file's findings and the group of each finding.
struct FindingGrouping
{
    std::vector<FindingGroup> groups;
    std::vector<std::uint32_t> groupOf; // per issue, in the issues' order: its index in groups
};

// The groups of a file's findings, the most frequent first (of equal counts, the first met).
std::vector<FindingGroup> GroupFindings(const std::vector<ValidationIssue> &issues);
// The same groups in the same order, with the group that holds each finding.
FindingGrouping GroupEachFinding(const std::vector<ValidationIssue> &issues);
// The same of findings kept elsewhere: issueAt fills in the issue of an index below count (the
// issue it is given held the previous one).
FindingGrouping GroupEachFinding(
    std::size_t count, const std::function<void(std::size_t, ValidationIssue &)> &issueAt);

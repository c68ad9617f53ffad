// Where in a feature collection's bytes lies the member that holds a given place.
#pragma once

#include "document_split.h"

#include <cstdint>
#include <optional>

// Bytes of the member of a feature collection that holds a place: from the start of the member
// (for the first member, from just after the root's start tag, so that anything the root holds
// before its members comes with it) to the start of the next member or the root's end tag.
// layout is a scan with a part size of one byte, which puts a boundary at every member.
struct MemberSpan
{
    std::uint64_t begin = 0;
    std::uint64_t end = 0;
    bool operator==(const MemberSpan &) const = default;
};
std::optional<MemberSpan> MemberSpanAt(
    const DocumentLayout &layout, std::int64_t line, std::int64_t column);

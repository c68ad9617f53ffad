// Where in a feature collection's bytes lies the member that holds a given place.
#include "member_span.h"

#include <algorithm>
#include <iterator>

namespace {

bool Before(const TextPosition &at, std::int64_t line, std::int64_t column)
{
    return at.line < line || (at.line == line && at.column <= column);
}

} // namespace

std::optional<MemberSpan> MemberSpanAt(
    const DocumentLayout &layout, std::int64_t line, std::int64_t column)
{
    // A collection of one member has no boundary; a refused scan may have stopped before any.
    if (line <= 0 || (layout.boundaries.empty() && layout.refusal != SplitRefusal::None))
        return std::nullopt;
    if (layout.rootEnd.offset > 0 && Before(layout.rootEnd, line, column))
        return std::nullopt;
    const auto &starts = layout.boundaries;
    // The last member that starts at or before the place.
    const auto after = std::upper_bound(starts.begin(), starts.end(),
        TextPosition {0, line, column}, [](const TextPosition &place, const SplitBoundary &b) {
            return !Before(b.at, place.line, place.column);
        });
    // Before the first boundary lies the first member (after anything the root holds before
    // its members).
    if (after == starts.begin() && !Before(layout.rootContent, line, column))
        return std::nullopt;
    const std::uint64_t begin
        = after == starts.begin() ? layout.rootContent.offset : std::prev(after)->at.offset;
    const std::uint64_t end = after != starts.end()
        ? after->at.offset
        : (layout.rootEnd.offset > begin ? layout.rootEnd.offset : layout.size);
    if (end <= begin)
        return std::nullopt;
    return MemberSpan {begin, end};
}

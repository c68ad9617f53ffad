// Shares of a set of files chosen by a stable hash of their relative paths.
#include "shard.h"

#include <charconv>

namespace {

// The whole text must be digits: from_chars takes no "+" or leading space, "3x" leaves a rest, and
// 4294967296 is out of range.
bool ParseNumber(std::string_view text, std::uint32_t &value)
{
    const auto [end, ec] = std::from_chars(text.data(), text.data() + text.size(), value);
    return ec == std::errc() && end == text.data() + text.size() && !text.empty();
}

} // namespace

std::optional<Shard> ParseShard(std::string_view text)
{
    const std::size_t slash = text.find('/');
    Shard shard;
    // "2/4" passes; "0/4", "5/4" and "1/2/3" do not.
    if (slash == std::string_view::npos || !ParseNumber(text.substr(0, slash), shard.index)
        || !ParseNumber(text.substr(slash + 1), shard.count) || shard.index < 1
        || shard.index > shard.count)
        return std::nullopt;
    return shard;
}

std::uint32_t ShareOf(std::string_view key, std::uint32_t count)
{
    std::uint64_t hash = 14695981039346656037ull;
    for (const char c : key) {
        // Whether char is signed differs between platforms; without the cast, bytes from 0x80 up
        // would hash differently.
        hash ^= static_cast<unsigned char>(c);
        hash *= 1099511628211ull;
    }
    // A count of 0 is taken as 1, which avoids dividing by zero.
    return static_cast<std::uint32_t>(hash % (count ? count : 1)) + 1;
}

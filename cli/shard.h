// Shares of a set of files, so that machines with the same tree split it without talking.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

struct Shard
{
    std::uint32_t index = 1; // K, from 1 to count
    std::uint32_t count = 1; // N
};

// "K/N" with 1 <= K <= N; nothing for any other text.
std::optional<Shard> ParseShard(std::string_view text);

// Share (1 to count) of a file, from a hash of its key that is the same on every machine and in
// every version: 64-bit FNV-1a of the key's bytes, modulo count, plus 1.
std::uint32_t ShareOf(std::string_view key, std::uint32_t count);

// Finds the words of the schema location attributes in a document's bytes as they stream by.
#include "schema_location_watch.h"

#include <algorithm>
#include <cstring>
#include <string_view>

namespace {

// Common to both attributes' names.
constexpr std::string_view Words = "chemaLocation";

std::string Wide(bool bigEndian)
{
    std::string wide;
    for (const char c : Words) {
        if (bigEndian)
            wide.push_back('\0');
        wide.push_back(c);
        if (!bigEndian)
            wide.push_back('\0');
    }
    return wide;
}

bool Starts(const unsigned char *bytes, std::size_t size, std::string_view prefix)
{
    return size >= prefix.size() && std::memcmp(bytes, prefix.data(), prefix.size()) == 0;
}

} // namespace

void SchemaLocationWatch::Choose(const unsigned char *bytes, std::size_t size)
{
    using namespace std::string_view_literals;
    // Four-byte encodings and EBCDIC, which the parser reads but the watch does not.
    if (Starts(bytes, size, "\0\0\xFE\xFF"sv) || Starts(bytes, size, "\xFF\xFE\0\0"sv)
        || Starts(bytes, size, "\0\0\0<"sv) || Starts(bytes, size, "<\0\0\0"sv)
        || Starts(bytes, size, "\x4C\x6F\xA7\x94"sv))
        FUnreadable = true;
    else if (Starts(bytes, size, "\xFF\xFE"sv) || Starts(bytes, size, "<\0"sv))
        FWords = Wide(false);
    else if (Starts(bytes, size, "\xFE\xFF"sv) || Starts(bytes, size, "\0<"sv))
        FWords = Wide(true);
    else
        FWords = Words;
}

void SchemaLocationWatch::See(const unsigned char *bytes, std::size_t size, std::uint64_t at)
{
    if (size == 0 || FUnreadable)
        return;
    if (FWords.empty()) {
        // The encoding is told from the first four bytes, which may come in smaller reads;
        // they are then looked through as the end of a previous block.
        constexpr std::size_t Told = 4;
        const std::size_t take = std::min(size, Told - FCarry.size());
        FCarry.append(reinterpret_cast<const char *>(bytes), take);
        if (FCarry.size() < Told)
            return;
        Choose(reinterpret_cast<const unsigned char *>(FCarry.data()), FCarry.size());
        if (FUnreadable)
            return;
        FCarryAt = at + take - FCarry.size();
        bytes += take;
        size -= take;
        at += take;
        if (size == 0)
            return;
    }
    const std::size_t length = FWords.size();
    const auto found = [&](std::uint64_t where) {
        FSeen = true;
        FLast = std::max(FLast, where);
    };
    // Words cut by the end of the previous block.
    if (!FCarry.empty()) {
        std::string joint = FCarry;
        joint.append(reinterpret_cast<const char *>(bytes), std::min(size, length - 1));
        const std::size_t pos = joint.rfind(FWords);
        if (pos != std::string::npos)
            found(FCarryAt + pos);
    }
    const unsigned char *from = bytes;
    const unsigned char *end = bytes + size;
    while (const void *hit
        = ::memmem(from, static_cast<std::size_t>(end - from), FWords.data(), length)) {
        const auto *place = static_cast<const unsigned char *>(hit);
        found(at + static_cast<std::uint64_t>(place - bytes));
        from = place + 1;
    }
    const std::size_t keep = std::min(size, length - 1);
    if (keep == size && !FCarry.empty()) {
        FCarry.append(reinterpret_cast<const char *>(bytes), size);
        if (FCarry.size() > length - 1) {
            FCarryAt += FCarry.size() - (length - 1);
            FCarry.erase(0, FCarry.size() - (length - 1));
        }
    } else {
        FCarry.assign(reinterpret_cast<const char *>(end - keep), keep);
        FCarryAt = at + size - keep;
    }
}

bool SchemaLocationWatch::SeenFrom(std::uint64_t offset) const
{
    return FUnreadable || (FSeen && FLast >= offset);
}

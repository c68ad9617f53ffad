// Counts the XML parser's memory and refuses it past a limit.
#include "parser_memory.h"

#include <xercesc/util/OutOfMemoryException.hpp>
#include <xercesc/util/PlatformUtils.hpp>

#include <algorithm>
#include <charconv>
#include <cstdlib>
#include <unistd.h>

namespace xc = XERCES_CPP_NAMESPACE;

namespace {

// Room before each block for its size, keeping the block aligned as malloc's are.
constexpr std::size_t HeaderSize = alignof(std::max_align_t);

} // namespace

ParserMemory::ParserMemory(std::size_t limit)
    : FLimit(limit)
{
}

void *ParserMemory::allocate(XMLSize_t size)
{
    const std::size_t taken = size + HeaderSize;
    const std::size_t allowed = FRefused ? FLimit + FLimit / 4 : FLimit;
    if (taken < size || taken > allowed - std::min(allowed, FUsed)) {
        FRefused = true;
        throw xc::OutOfMemoryException();
    }
    auto *block = static_cast<char *>(std::malloc(taken));
    if (!block)
        throw xc::OutOfMemoryException();
    FUsed += taken;
    *reinterpret_cast<std::size_t *>(block) = taken;
    return block + HeaderSize;
}

void ParserMemory::deallocate(void *p)
{
    if (!p)
        return;
    char *block = static_cast<char *>(p) - HeaderSize;
    FUsed -= *reinterpret_cast<std::size_t *>(block);
    std::free(block);
}

xc::MemoryManager *ParserMemory::getExceptionMemoryManager()
{
    return xc::XMLPlatformUtils::fgMemoryManager;
}

std::optional<std::size_t> ParseMemorySize(const std::string &text)
{
    std::size_t value = 0;
    const char *end = text.data() + text.size();
    const auto [rest, ec] = std::from_chars(text.data(), end, value);
    if (ec != std::errc() || value == 0)
        return std::nullopt;
    int shift = 0;
    if (rest != end) {
        if (rest + 1 != end)
            return std::nullopt;
        switch (*rest) {
        case 'K':
        case 'k':
            shift = 10;
            break;
        case 'M':
        case 'm':
            shift = 20;
            break;
        case 'G':
        case 'g':
            shift = 30;
            break;
        default:
            return std::nullopt;
        }
    }
    if (value > (static_cast<std::size_t>(-1) >> shift))
        return std::nullopt;
    return value << shift;
}

std::size_t DefaultParserMemoryLimit()
{
    static const std::size_t limit = [] {
        constexpr std::size_t TwoGigabytes = std::size_t(2) << 30;
        const long pages = ::sysconf(_SC_PHYS_PAGES);
        const long pageSize = ::sysconf(_SC_PAGESIZE);
        if (pages <= 0 || pageSize <= 0)
            return TwoGigabytes;
        return std::min(
            TwoGigabytes, static_cast<std::size_t>(pages) / 2 * static_cast<std::size_t>(pageSize));
    }();
    return limit;
}

std::string MemorySizeText(std::size_t bytes)
{
    return std::to_string((bytes + (1 << 20) - 1) >> 20) + " MB";
}

// Counts the XML parser's memory and refuses it past a limit.
#include "parser_memory.h"

#include <xercesc/util/OutOfMemoryException.hpp>
#include <xercesc/util/PlatformUtils.hpp>

#include <algorithm>
#include <charconv>
#include <cstdlib>
#include <limits>
#include <new>
#include <unistd.h>

namespace xc = XERCES_CPP_NAMESPACE;

namespace {

// Room before each block for its size, keeping the block aligned as malloc's are.
constexpr std::size_t HeaderSize = alignof(std::max_align_t);
// Blocks given back are kept in steps of this size, up to KeptSizes steps.
constexpr std::size_t SizeStep = 16;
// Bytes of blocks given back that are kept at most: enough for what a parse takes and gives
// back between two elements, small beside the limit.
constexpr std::size_t MaxKeptBytes = std::size_t(64) << 10;
#if defined(__SANITIZE_ADDRESS__)
// Under the address sanitizer every block goes back to malloc, which then sees its use after
// it was given back.
constexpr bool KeepBlocks = false;
#else
constexpr bool KeepBlocks = true;
#endif

} // namespace

ParserMemory::ParserMemory(std::size_t limit)
    : FLimit(limit)
    , FRoom(limit)
{
}

ParserMemory::~ParserMemory()
{
    for (FreeBlock *kept : FKept) {
        while (kept) {
            FreeBlock *next = kept->next;
            std::free(kept);
            kept = next;
        }
    }
}

void *ParserMemory::allocate(XMLSize_t size)
{
    if (size <= KeptSizes * SizeStep - HeaderSize) {
        const std::size_t taken = (size + HeaderSize + SizeStep - 1) & ~(SizeStep - 1);
        FreeBlock *&kept = FKept[taken / SizeStep - 1];
        if (kept && taken <= FRoom) {
            char *block = reinterpret_cast<char *>(kept);
            kept = kept->next;
            FKeptBytes -= taken;
            FRoom -= taken;
            *reinterpret_cast<std::size_t *>(block) = taken;
            return block + HeaderSize;
        }
        return Take(taken);
    }
    if (size > std::numeric_limits<std::size_t>::max() - HeaderSize)
        Refuse();
    return Take(size + HeaderSize);
}

void *ParserMemory::Take(std::size_t taken)
{
    if (taken > FRoom)
        Refuse();
    auto *block = static_cast<char *>(std::malloc(taken));
    if (!block)
        throw xc::OutOfMemoryException();
    FRoom -= taken;
    *reinterpret_cast<std::size_t *>(block) = taken;
    return block + HeaderSize;
}

void ParserMemory::Refuse()
{
    // Once refused, the parser may take a quarter of the limit more while it unwinds.
    if (!FRefused) {
        FRefused = true;
        FRoom += FLimit / 4;
    }
    throw xc::OutOfMemoryException();
}

void ParserMemory::deallocate(void *p)
{
    if (!p)
        return;
    char *block = static_cast<char *>(p) - HeaderSize;
    const std::size_t taken = *reinterpret_cast<std::size_t *>(block);
    FRoom += taken;
    if (KeepBlocks && taken <= KeptSizes * SizeStep && FKeptBytes + taken <= MaxKeptBytes) {
        FreeBlock *&kept = FKept[taken / SizeStep - 1];
        kept = new (block) FreeBlock {kept};
        FKeptBytes += taken;
        return;
    }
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

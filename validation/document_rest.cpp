// The bytes of a document past those held in memory, read once, forward, as the parser asks.
#include "document_rest.h"

#include <algorithm>
#include <cstring>

// Hands out the block already read, then what the read callback delivers, until the source ends,
// fails or is stopped. A failure and a stop both last: later reads answer -1 or 0 without calling
// the source again, and failure is tested first.
DocumentRest::DocumentRest(
    std::string first, std::uint64_t expanded, ReadBlock read, BombCheck bomb)
    : FFirst(std::move(first))
    , FExpanded(expanded)
    , FRead(std::move(read))
    , FBomb(std::move(bomb))
{
}

void DocumentRest::Stop(std::string reason)
{
    // The first reason stands; later ones are dropped.
    if (FStopped.empty())
        FStopped = std::move(reason);
}

std::int64_t DocumentRest::Read(char *block, std::size_t size)
{
    if (!FFailure.empty())
        return -1;
    if (!FStopped.empty())
        return 0;
    if (FFirstTaken < FFirst.size()) {
        const std::size_t n = std::min(size, FFirst.size() - FFirstTaken);
        std::memcpy(block, FFirst.data() + FFirstTaken, n);
        FFirstTaken += n;
        // Frees the memory, which clear() need not do. The size is then 0, so the test above stays
        // false.
        if (FFirstTaken == FFirst.size())
            std::string().swap(FFirst);
        FGiven += n;
        return static_cast<std::int64_t>(n);
    }
    const std::int64_t n = FRead(block, size, FFailure);
    if (n < 0) {
        if (FFailure.empty())
            FFailure = "the document could not be read to its end";
        return -1;
    }
    FExpanded += static_cast<std::uint64_t>(n);
    // The block that trips the check is withheld: it is not counted in FGiven.
    if (std::string reason = FBomb(FExpanded); !reason.empty()) {
        Stop(std::move(reason));
        return 0;
    }
    FGiven += static_cast<std::uint64_t>(n);
    return n;
}

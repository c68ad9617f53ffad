// Tests the parser's counted memory: blocks given back and kept for reuse count as given back,
// and the limit holds for kept blocks as for new ones.
#include "parser_memory.h"

#include <gtest/gtest.h>

#include <xercesc/util/OutOfMemoryException.hpp>

#include <cstdint>
#include <cstring>
#include <random>
#include <vector>

namespace xc = XERCES_CPP_NAMESPACE;

namespace {

struct Block
{
    void *at;
    std::size_t size;
    unsigned char fill;
};

} // namespace

// Random requests of every size class and some past them, given back in random order many
// times over: what is live never passes the limit, so nothing is refused, every block is
// aligned and keeps its bytes until given back, however often its memory was kept and reused.
TEST(ParserMemory, BlocksGivenBackAndTakenAgainCountOnlyWhileLive)
{
    constexpr std::size_t Limit = 1 << 20;
    ParserMemory memory(Limit);
    std::mt19937 random(7);
    std::vector<Block> live;
    std::size_t liveBytes = 0;
    for (int step = 0; step < 200000; ++step) {
        const bool take = live.empty() || (random() % 2 == 0 && liveBytes < Limit / 4);
        if (take) {
            const std::size_t size = random() % 8 == 0 ? 300 + random() % 2000 : random() % 250;
            void *at = memory.allocate(size);
            ASSERT_EQ(reinterpret_cast<std::uintptr_t>(at) % alignof(std::max_align_t), 0u);
            const auto fill = static_cast<unsigned char>(step);
            std::memset(at, fill, size);
            live.push_back({at, size, fill});
            liveBytes += size + 32;
        } else {
            const std::size_t i = random() % live.size();
            const Block block = live[i];
            for (std::size_t k = 0; k < block.size; ++k)
                ASSERT_EQ(static_cast<const unsigned char *>(block.at)[k], block.fill) << step;
            memory.deallocate(block.at);
            live[i] = live.back();
            live.pop_back();
            liveBytes -= block.size + 32;
        }
    }
    for (const Block &block : live)
        memory.deallocate(block.at);
    // All given back: the whole limit can be taken again, less the blocks' headers.
    void *whole = memory.allocate(Limit - 64);
    memory.deallocate(whole);
}

// A request past what is left is refused whether a kept block of its size waits or not; once
// refused, a quarter of the limit more may be taken while the parser unwinds.
TEST(ParserMemory, TheLimitHoldsForKeptBlocksAndGrowsByAQuarterOnceRefused)
{
    constexpr std::size_t Limit = 4096;
    ParserMemory memory(Limit);
    std::vector<void *> small;
    for (int i = 0; i < 8; ++i)
        small.push_back(memory.allocate(100));
    // Kept for reuse, no longer counted.
    memory.deallocate(small.back());
    small.pop_back();
    void *large = memory.allocate(Limit - 8 * 128);
    // One more small block (128 bytes with its header) would pass the limit, though one waits.
    EXPECT_THROW(memory.allocate(100), xc::OutOfMemoryException);
    // Refused once: a quarter more is allowed.
    void *after = nullptr;
    EXPECT_NO_THROW(after = memory.allocate(100));
    EXPECT_THROW(memory.allocate(Limit / 4), xc::OutOfMemoryException);
    memory.deallocate(after);
    memory.deallocate(large);
    for (void *p : small)
        memory.deallocate(p);
    memory.deallocate(nullptr);
}

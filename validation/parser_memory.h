// Memory for the XML parser, counted and refused past a limit.
#pragma once

#include <xercesc/framework/MemoryManager.hpp>

#include <array>
#include <cstddef>
#include <optional>
#include <string>

// The parser's memory of one validation (or of one set of compiled grammars): every block the
// parser takes is counted, and a request that would pass the limit is refused with the
// parser's OutOfMemoryException, long before the machine runs short. Once it has refused,
// the parser may still take a quarter of the limit more while it unwinds and frees what it
// built. Used by one thread at a time: a parser's own, or a pool's, which parsers borrow one
// after another. The parser takes and gives back a great many small blocks (a number's digits,
// a list's items) while it reads: those it gives back are kept, up to a small bound, for the
// next request of their size, so that most of them never reach malloc.
class ParserMemory : public XERCES_CPP_NAMESPACE::MemoryManager
{
public:
    explicit ParserMemory(std::size_t limit);
    ~ParserMemory() override;
    ParserMemory(const ParserMemory &) = delete;
    ParserMemory &operator=(const ParserMemory &) = delete;

    void *allocate(XMLSize_t size) override;
    void deallocate(void *p) override;
    // Exceptions are made with the parser's own manager, so that a refusal can be raised.
    XERCES_CPP_NAMESPACE::MemoryManager *getExceptionMemoryManager() override;

    std::size_t Limit() const { return FLimit; }

private:
    struct FreeBlock
    {
        FreeBlock *next;
    };
    // Blocks given back, by size: the n-th list holds blocks of (n + 1) * 16 bytes with their
    // header.
    static constexpr std::size_t KeptSizes = 16;

    // A block of taken bytes (its header within), new from malloc.
    void *Take(std::size_t taken);
    [[noreturn]] void Refuse();

    std::size_t FLimit;
    std::size_t FRoom; // bytes the parser may still take
    bool FRefused = false;
    std::array<FreeBlock *, KeptSizes> FKept {};
    std::size_t FKeptBytes = 0;
};

// Limit of the parser's memory in a validation whose options set none: the smaller of 2 GB and
// half of the physical memory.
std::size_t DefaultParserMemoryLimit();

// A size in bytes written as a whole number with an optional K, M or G (powers of 1024);
// nullopt for anything else or zero.
std::optional<std::size_t> ParseMemorySize(const std::string &text);

// The size in whole megabytes, for messages: "512 MB".
std::string MemorySizeText(std::size_t bytes);

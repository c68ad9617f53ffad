// Memory for the XML parser, counted and refused past a limit.
#pragma once

#include <xercesc/framework/MemoryManager.hpp>

#include <cstddef>
#include <optional>
#include <string>

// The parser's memory of one validation (or of one set of compiled grammars): every block the
// parser takes is counted, and a request that would pass the limit is refused with the
// parser's OutOfMemoryException, long before the machine runs short. Once it has refused,
// the parser may still take a quarter of the limit more while it unwinds and frees what it
// built. Used by one thread at a time: a parser's own, or a pool's, which parsers borrow one
// after another.
class ParserMemory : public XERCES_CPP_NAMESPACE::MemoryManager
{
public:
    explicit ParserMemory(std::size_t limit);

    void *allocate(XMLSize_t size) override;
    void deallocate(void *p) override;
    // Exceptions are made with the parser's own manager, so that a refusal can be raised.
    XERCES_CPP_NAMESPACE::MemoryManager *getExceptionMemoryManager() override;

    std::size_t Limit() const { return FLimit; }

private:
    std::size_t FLimit;
    std::size_t FUsed = 0;
    bool FRefused = false;
};

// Limit of the parser's memory in a validation whose options set none: the smaller of 2 GB and
// half of the physical memory.
std::size_t DefaultParserMemoryLimit();

// A size in bytes written as a whole number with an optional K, M or G (powers of 1024);
// nullopt for anything else or zero.
std::optional<std::size_t> ParseMemorySize(const std::string &text);

// The size in whole megabytes, for messages: "512 MB".
std::string MemorySizeText(std::size_t bytes);

// Notes where a document's bytes may name a schema location, as they stream to the parser.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>

// Looks through a document's bytes, in the order the parser reads them, for the words of the
// schema location attributes ("schemaLocation", "noNamespaceSchemaLocation"), in the form
// they take in the document's encoding (told from its first bytes: an 8-bit or UTF-8
// encoding, or UTF-16 either way round). A document in any other encoding counts as naming
// them everywhere. Costs a search of each block, nothing per element.
class SchemaLocationWatch
{
public:
    // Looks through the next size bytes of the document, which start at offset at.
    void See(const unsigned char *bytes, std::size_t size, std::uint64_t at);
    // Whether the words may stand at offset or after it.
    bool SeenFrom(std::uint64_t offset) const;

private:
    void Choose(const unsigned char *bytes, std::size_t size);

    std::string FWords; // in the document's encoding; empty until the first bytes are seen
    bool FUnreadable = false;
    bool FSeen = false;
    std::uint64_t FLast = 0; // offset of the last place found
    std::string FCarry; // the last bytes of the previous block, shorter than the words
    std::uint64_t FCarryAt = 0;
};

// The identifiers the parts of a document declare, and whether one is declared in two parts.
#pragma once

#include "document_parts.h"
#include "root_scan.h"
#include "validation_types.h"

#include <xercesc/framework/XMLGrammarPool.hpp>
#include <xercesc/parsers/SAX2XMLReaderImpl.hpp>

#include <cstddef>
#include <functional>
#include <map>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

// Identifiers a part declares, packed one after another (hundreds of thousands in a large file),
// each with its hash, taken on the part's own thread.
class PartIdentifiers
{
public:
    void Add(std::u16string_view id)
    {
        FChars.append(id);
        FEnds.push_back(FChars.size());
        FHashes.push_back(std::hash<std::u16string_view> {}(id));
    }
    std::size_t Size() const { return FEnds.size(); }
    std::u16string_view At(std::size_t i) const
    {
        const std::size_t begin = i == 0 ? 0 : FEnds[i - 1];
        return std::u16string_view(FChars).substr(begin, FEnds[i] - begin);
    }
    std::size_t Hash(std::size_t i) const { return FHashes[i]; }

private:
    std::u16string FChars;
    std::vector<std::size_t> FEnds;
    std::vector<std::size_t> FHashes;
};

// Identifiers declared by each distinct head (the root's own, the container's): a few.
using HeadIdentifierMap = std::map<std::string, std::vector<std::u16string>>;

// Adds the identifiers declared in the document the reader has just parsed to ids, and sets
// unresolved when it refers to one it does not declare. False when the reader's table of
// identifiers cannot be reached.
bool CollectIdentifiers(
    XERCES_CPP_NAMESPACE::SAX2XMLReaderImpl &reader, PartIdentifiers &ids, bool &unresolved);

// Identifiers declared by each distinct head (the root's own, the container's): every part
// repeats them, the first part declares them for the file.
HeadIdentifierMap HeadIdentifiers(const DocumentLayout &layout,
    const std::vector<DocumentPart> &parts, const std::string &systemId,
    const ValidationOptions &options, const RootSchemaLocations &root,
    const std::shared_ptr<XERCES_CPP_NAMESPACE::XMLGrammarPool> &pool);

// Whether an identifier is declared in two parts (ids[k] those of parts[k]), those of the heads
// every part repeats aside.
bool IdentifiersRepeat(const std::vector<DocumentPart> &parts,
    const std::vector<const PartIdentifiers *> &ids, const HeadIdentifierMap &heads);

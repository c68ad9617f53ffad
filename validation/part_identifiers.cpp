// The identifiers the parts of a document declare, and whether one is declared in two parts.
#include "part_identifiers.h"

#include "document_parse.h"
#include "parser_internals.h"
#include "schema_resolver.h"
#include "xerces_text.h"

#include <xercesc/framework/MemBufInputSource.hpp>
#include <xercesc/framework/ValidationContext.hpp>
#include <xercesc/framework/XMLRefInfo.hpp>
#include <xercesc/internal/XMLScanner.hpp>
#include <xercesc/util/RefHashTableOf.hpp>

#include <algorithm>
#include <cstdint>

namespace xc = XERCES_CPP_NAMESPACE;

// Reads the table the parser fills for ID and IDREF values, reached from the reader through its
// scanner and validation context; a null at either step, or no table, gives false and leaves ids
// and unresolved as they were.
bool CollectIdentifiers(xc::SAX2XMLReaderImpl &reader, PartIdentifiers &ids, bool &unresolved)
{
    xc::XMLScanner *scanner = ScannerOf(reader);
    xc::ValidationContext *context = scanner ? scanner->getValidationContext() : nullptr;
    xc::RefHashTableOf<xc::XMLRefInfo> *table = context ? context->getIdRefList() : nullptr;
    if (!table)
        return false;
    xc::RefHashTableOfEnumerator<xc::XMLRefInfo> each(table);
    while (each.hasMoreElements()) {
        const xc::XMLRefInfo &info = each.nextElement();
        // An entry may be both declared and used, so the declaration is tested first: a reference
        // met before its declaration does not count. The flag is only ever raised here, so the
        // caller starts it at false.
        if (info.getDeclared())
            ids.Add(info.getRefName());
        else if (info.getUsed())
            unresolved = true;
    }
    return true;
}

// Parses each distinct head once as a small document of its own, keyed by its text, for
// IdentifiersRepeat to look up.
HeadIdentifierMap HeadIdentifiers(const DocumentLayout &layout,
    const std::vector<DocumentPart> &parts, const std::string &systemId,
    const ValidationOptions &options, const RootSchemaLocations &root,
    const std::shared_ptr<xc::XMLGrammarPool> &pool)
{
    HeadIdentifierMap heads;
    for (const DocumentPart &part : parts) {
        if (part.first || heads.contains(std::string(part.head)))
            continue;
        // A head longer than the offset of the root's content also holds the container's start
        // tag. With that offset at 120, a head of 120 bytes gets the root's end tag alone, one of
        // 150 the container's first.
        const bool inContainer = part.head.size() > layout.rootContent.offset;
        const std::string alone = std::string(part.head)
            + (inContainer ? "</" + layout.containerName + ">" : std::string()) + "</"
            + layout.rootName + ">";
        // With false the source does not adopt the bytes, so alone must outlive the parse.
        xc::MemBufInputSource source(reinterpret_cast<const XMLByte *>(alone.data()), alone.size(),
            XStr(systemId).get(), false);
        ValidationResult result;
        PartIdentifiers declared;
        bool unresolved = false;
        SchemaResolver resolver(options, systemId, result.issues);
        // Only the identifiers of the head are wanted here.
        Parse(source, nullptr, nullptr, systemId, options, root, true, pool, resolver, result,
            [&](xc::SAX2XMLReaderImpl &reader) {
                CollectIdentifiers(reader, declared, unresolved);
            });
        // The entry is made even when the head declares nothing, so that the same head is not
        // parsed again.
        auto &ids = heads[std::string(part.head)];
        for (std::size_t i = 0; i < declared.Size(); ++i)
            ids.emplace_back(declared.At(i));
    }
    return heads;
}

// Sorting the hashes costs far less than a set of all the file's identifiers.
bool IdentifiersRepeat(const std::vector<DocumentPart> &parts,
    const std::vector<const PartIdentifiers *> &ids, const HeadIdentifierMap &heads)
{
    struct Key
    {
        std::size_t hash;
        std::uint32_t part;
        std::uint32_t index;
    };
    std::size_t total = 0;
    for (const PartIdentifiers *part : ids)
        total += part->Size();
    std::vector<Key> keys;
    keys.reserve(total);
    for (std::size_t k = 0; k < parts.size(); ++k) {
        const PartIdentifiers &declared = *ids[k];
        const auto repeated = heads.find(std::string(parts[k].head));
        const auto inHead = [&](std::u16string_view id) {
            return repeated != heads.end()
                && std::find(repeated->second.begin(), repeated->second.end(), id)
                != repeated->second.end();
        };
        for (std::size_t i = 0; i < declared.Size(); ++i) {
            // Copies that come from the head would otherwise match between parts.
            if (inHead(declared.At(i)))
                continue;
            keys.push_back(
                {declared.Hash(i), static_cast<std::uint32_t>(k), static_cast<std::uint32_t>(i)});
        }
    }
    // Equal identifiers have equal hashes, so sorting brings them into one run.
    std::sort(keys.begin(), keys.end(), [](const Key &a, const Key &b) { return a.hash < b.hash; });
    for (std::size_t a = 0; a < keys.size(); ++a) {
        // Only keys within a run are compared: of hashes 5, 9, 9, 12, just the two 9s. The texts
        // decide, since different identifiers can share a hash.
        for (std::size_t b = a + 1; b < keys.size() && keys[b].hash == keys[a].hash; ++b) {
            if (ids[keys[a].part]->At(keys[a].index) == ids[keys[b].part]->At(keys[b].index))
                return true;
        }
    }
    return false;
}

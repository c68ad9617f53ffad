// Schema files packed in an archive beside its documents, held in memory, among which the
// relative schema locations of its members resolve.
#pragma once

#include <cstdint>
#include <map>
#include <set>
#include <string>

struct archive;

// Bytes of packed schemas one archive holds in memory at most; a schema past them is not read.
inline constexpr std::uint64_t MaxPackedSchemaBytes = 64u << 20;

// The schemas (entries ending in ".xsd", any letter case) of one archive, read as it is listed,
// never written to disk. A reference resolves among them by plain path arithmetic inside the
// archive; nothing it names leads out of the archive onto the file system.
class PackedSchemas
{
public:
    // Of the archive named archivePath, as its members' paths name it ("archive!/member").
    explicit PackedSchemas(const std::string &archivePath);

    // While the archive is listed: keeps the entry the archive stands at when it is a schema,
    // named name in the archive. False when its bytes could not be read (a damaged archive).
    bool Take(archive *a, const std::string &name);
    bool Empty() const { return FNames.empty(); }

    // Whether the folder of the member named member holds a packed schema: the member is then
    // validated where it lies, as a file of that folder would be.
    bool FolderHasSchema(const std::string &member) const;

    // Where a relative reference from base (a member's or a packed schema's system identifier)
    // leads inside the archive.
    struct Lookup
    {
        enum class Kind {
            Outside, // base lies outside the archive, or the reference is not relative
            Held, // a packed schema, its bytes held
            TooLarge, // a packed schema past MaxPackedSchemaBytes
            Missing, // no packed schema, or a path leading out of the archive
        };
        Kind kind = Kind::Outside;
        std::string systemId; // "archive!/path/in/archive.xsd"
        const std::string *bytes = nullptr; // of a held schema
    };
    Lookup Find(const std::string &reference, const std::string &base) const;

private:
    std::string FRoot; // "archive!/" as the parser names it
    std::map<std::string, std::string> FHeld; // path in the archive, bytes
    std::set<std::string> FNames; // of every packed schema, held or not
    std::uint64_t FHeldBytes = 0;
};

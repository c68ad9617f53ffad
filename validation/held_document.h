// Documents that are no file of their own (a member of an archive, standard input), held in
// memory so that they are validated as a file is, or streamed past a bound.
#pragma once

#include "document_rest.h"
#include "file_descriptor.h"
#include "packed_schemas.h"

#include <atomic>
#include <condition_variable>
#include <cstdint>
#include <memory>
#include <mutex>
#include <string>
#include <vector>

struct archive;

// The bytes of a document in an anonymous file in memory (never on disk), or why they are not.
// A document longer than the bound has its first bytes held and the rest streamed.
struct HeldDocument
{
    std::shared_ptr<const FileDescriptor> memory; // null when the bytes could not be held
    std::string failure; // why not: a damaged archive, a read that failed
    // The document expands like an archive bomb: a finding of the document, not a fault of
    // reading it.
    bool tooLarge = false;
    // The bytes after the held ones, for a document past the bound: read once, as it is
    // validated; null when the document is held whole.
    std::shared_ptr<DocumentRest> rest;
    // Path under which the held bytes are opened and read like a file.
    std::string ReadPath() const;
};

// Bytes one held document may take: a quarter of the machine's memory, at most 4 GiB; a
// longer one is validated as it streams by.
std::uint64_t HeldDocumentLimit();
// The least bound: the held bytes of a streamed document hold at least its start, which is
// read again when a schema its root names cannot be read.
inline constexpr std::uint64_t LeastHeldBytes = 1u << 20;
// A member that has expanded past this many bytes may not stand at more than
// MaxExpansionRatio times the packed bytes read for it: beyond, it is an archive bomb.
inline constexpr std::uint64_t ExpansionCheckedFrom = 64ull << 20;
inline constexpr std::uint64_t MaxExpansionRatio = 200;

// Whether name is that of an archive whose members are validated: .zip, .7z, .tar, .tar.gz,
// .tgz, .tar.bz2, .tar.xz, or a single compressed document .gml.gz or .xml.gz (any letter case).
bool IsArchiveName(const std::string &name);

struct ArchiveMember
{
    std::string name; // path inside the archive, its bytes as stored
    std::uint64_t index = 0; // place among the archive's entries
    std::uint64_t size = 0; // expanded size as the archive states it; 0 when unknown
};

struct ArchiveListing
{
    std::vector<ArchiveMember> members; // the .gml and .xml members, in the archive's order
    std::string failure; // why the archive could not be read to its end
    // The schemas packed beside the members, held as the archive is listed; null when it holds
    // none.
    std::shared_ptr<const PackedSchemas> schemas;
};

// The members of an archive that are validated, read without expanding them to disk.
ArchiveListing ListArchive(const std::string &archivePath);

// The name of a member as the reports give it: "archive.zip!/path/in/archive.gml".
std::string MemberPath(const std::string &archivePath, const std::string &member);

// Expands the members of one archive into memory reading the archive forward, once: an
// archive that can only be read from its start (a compressed tar, a solid 7z) is not read
// again for each member. Shared by the validations of one archive's members, from any threads.
class ArchiveReader
{
public:
    // The members that will be asked for, each once: the listing's, or some of them; and the
    // schemas packed beside them (the listing's).
    ArchiveReader(std::string archivePath, const std::vector<ArchiveMember> &members,
        std::shared_ptr<const PackedSchemas> schemas = nullptr);
    ~ArchiveReader();
    ArchiveReader(const ArchiveReader &) = delete;
    ArchiveReader &operator=(const ArchiveReader &) = delete;

    // Expands one of the members into memory, streaming, up to limit bytes (at least
    // LeastHeldBytes); the rest of a longer one is left to stream from this reader's place in
    // the archive, which goes with it. Stops at an archive bomb. A member asked for before
    // those that precede it in the archive waits for them to be taken, so every member given
    // to the constructor must be asked for once (cancel ends the wait, and the member's turn);
    // one asked for again, or out of the list, has the archive read anew from its start.
    HeldDocument Hold(const ArchiveMember &member, std::uint64_t limit,
        const std::atomic<bool> *cancel = nullptr);
    // How many times the archive has been opened and read from its start.
    unsigned Opens() const;
    const std::shared_ptr<const PackedSchemas> &Schemas() const { return FSchemas; }

private:
    struct Closer
    {
        void operator()(archive *a) const;
    };

    const std::string FPath;
    const std::shared_ptr<const PackedSchemas> FSchemas;
    std::vector<std::uint64_t> FIndexes; // of the members to be asked for, ascending
    mutable std::mutex FLock;
    std::condition_variable FTurn;
    std::size_t FTaken = 0; // members of FIndexes taken, from the first on
    std::vector<bool> FDone; // of each of FIndexes
    std::unique_ptr<archive, Closer> FArchive; // open, before the entry FEntry
    std::uint64_t FEntry = 0;
    unsigned FOpens = 0;
};

// Expands one member into memory, streaming, from an archive read from its start, as
// ArchiveReader::Hold does.
HeldDocument HoldArchiveMember(const std::string &archivePath, const ArchiveMember &member,
    std::uint64_t limit, const std::atomic<bool> *cancel = nullptr);

// Reads fd (standard input) into memory, up to limit bytes (at least LeastHeldBytes); the rest
// of a longer document is left to stream from fd.
HeldDocument HoldStream(int fd, std::uint64_t limit);

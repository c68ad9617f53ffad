// Documents that are no file of their own, held in memory so that they are validated as a file is.
#include "held_document.h"

#include "lang.h"
#include "text.h"

#include <archive.h>
#include <archive_entry.h>

#include <algorithm>
#include <cerrno>
#include <chrono>
#include <cstring>
#include <functional>
#include <sys/mman.h>
#include <unistd.h>

namespace {

bool EndsWith(const std::string &lower, const char *suffix)
{
    const std::size_t n = std::strlen(suffix);
    return lower.size() > n && lower.compare(lower.size() - n, n, suffix) == 0;
}

std::string Lower(const std::string &name)
{
    std::string lower = name;
    std::transform(lower.begin(), lower.end(), lower.begin(),
        [](unsigned char c) { return static_cast<char>(c >= 'A' && c <= 'Z' ? c + 32 : c); });
    return lower;
}

// A single document compressed on its own: read as the one member, named without ".gz".
bool IsCompressedDocument(const std::string &lower)
{
    return EndsWith(lower, ".gml.gz") || EndsWith(lower, ".xml.gz");
}

bool IsCheckedMember(const std::string &name)
{
    const std::string lower = Lower(name);
    return EndsWith(lower, ".gml") || EndsWith(lower, ".xml");
}

std::string BaseName(const std::string &path)
{
    const std::size_t slash = path.rfind('/');
    return slash == std::string::npos ? path : path.substr(slash + 1);
}

struct ArchiveCloser
{
    void operator()(archive *a) const { archive_read_free(a); }
};
using ArchivePtr = std::unique_ptr<archive, ArchiveCloser>;

// An archive open for reading from its start, in every format and filter libarchive knows; a
// compressed document is read as its single member.
ArchivePtr OpenArchive(const std::string &archivePath, std::string &failure)
{
    ArchivePtr a(archive_read_new());
    if (!a) {
        failure = std::strerror(ENOMEM);
        return nullptr;
    }
    archive_read_support_filter_all(a.get());
    if (IsCompressedDocument(Lower(archivePath)))
        archive_read_support_format_raw(a.get());
    else
        archive_read_support_format_all(a.get());
    if (archive_read_open_filename(a.get(), archivePath.c_str(), 1 << 16) != ARCHIVE_OK) {
        failure = archive_error_string(a.get()) ? archive_error_string(a.get())
                                                : std::strerror(archive_errno(a.get()));
        return nullptr;
    }
    return a;
}

std::string ErrorOf(archive *a)
{
    const char *text = archive_error_string(a);
    return text ? text : "the archive is damaged";
}

// The name of an entry: its path as stored, or for a compressed document its own name
// without ".gz".
std::string EntryName(archive_entry *entry, const std::string &archivePath)
{
    if (IsCompressedDocument(Lower(archivePath))) {
        const std::string base = BaseName(archivePath);
        return base.substr(0, base.size() - 3);
    }
    const char *name = archive_entry_pathname(entry);
    return name ? name : std::string();
}

std::string SizeText(std::uint64_t bytes)
{
    return std::to_string(bytes >> 20) + " MiB";
}

// An anonymous file in memory, closed on exec.
std::shared_ptr<FileDescriptor> MemoryFile(std::string &failure)
{
    const int fd = ::memfd_create("brimwick-document", MFD_CLOEXEC);
    if (fd < 0)
        failure = std::strerror(errno);
    return fd < 0 ? nullptr : std::make_shared<FileDescriptor>(fd);
}

// Makes the rest of a document that goes on past its held bytes, from the block read past them
// and the document's bytes read up to and with it.
using RestMaker = std::function<std::shared_ptr<DocumentRest>(std::string, std::uint64_t)>;

// Reads a document a block at a time into memory, up to limit bytes (at least LeastHeldBytes).
// read gives the bytes of a block, 0 at the end, or -1 with the reason set; bomb, given the
// bytes so far, gives a reason to stop expanding, or nothing. Of a longer document the bytes up
// to the limit are held, and makeRest streams the others.
HeldDocument HoldBlocks(std::uint64_t limit, const DocumentRest::ReadBlock &read,
    const DocumentRest::BombCheck &bomb, const RestMaker &makeRest)
{
    HeldDocument held;
    std::shared_ptr<FileDescriptor> file = MemoryFile(held.failure);
    if (!file)
        return held;
    limit = std::max(limit, LeastHeldBytes);
    std::uint64_t total = 0;
    std::vector<char> block(1 << 16);
    for (std::int64_t n; (n = read(block.data(), block.size(), held.failure)) != 0;) {
        if (n < 0)
            return held;
        total += static_cast<std::uint64_t>(n);
        held.failure = bomb(total);
        if (!held.failure.empty()) {
            held.tooLarge = true;
            return held;
        }
        if (total > limit) {
            held.rest = makeRest(std::string(block.data(), static_cast<std::size_t>(n)), total);
            break;
        }
        if (!WriteAll(file->Get(), block.data(), static_cast<std::size_t>(n))) {
            held.failure = std::strerror(errno ? errno : ENOSPC);
            return held;
        }
    }
    held.memory = std::move(file);
    return held;
}

// Reads a block of the archive's current entry.
std::int64_t ReadEntryData(archive *a, char *block, std::size_t size, std::string &failure)
{
    const la_ssize_t n = archive_read_data(a, block, size);
    if (n < 0)
        failure = ErrorOf(a);
    return n < 0 ? -1 : n;
}

// Why the current entry, expanded to the given bytes from those read of the archive past
// packedBefore, is not expanded further: it stands at more than MaxExpansionRatio times them.
std::string BombReason(archive *a, la_int64_t packedBefore, std::uint64_t expanded)
{
    const auto packed = static_cast<std::uint64_t>(
        std::max<la_int64_t>(1, archive_filter_bytes(a, -1) - packedBefore));
    if (expanded <= ExpansionCheckedFrom || expanded / packed <= MaxExpansionRatio)
        return std::string();
    return text::Format(TranslateMsg("msgArchiveBomb",
                            "Element archiwum rozpakowuje się do ponad %s z %s bajtów (ponad "
                            "%s razy więcej): to bomba archiwalna; nie rozpakowano go dalej."),
        {SizeText(expanded), std::to_string(packed), std::to_string(MaxExpansionRatio)});
}

// Moves to the archive's next entry: false at its end, or with failure set when it is damaged.
bool NextEntry(archive *a, archive_entry *&entry, std::string &failure)
{
    const int status = archive_read_next_header(a, &entry);
    if (status == ARCHIVE_EOF)
        return false;
    if (status < ARCHIVE_WARN) {
        failure = ErrorOf(a);
        return false;
    }
    return true;
}

} // namespace

std::string HeldDocument::ReadPath() const
{
    return memory ? "/proc/self/fd/" + std::to_string(memory->Get()) : std::string();
}

std::uint64_t HeldDocumentLimit()
{
    const long pages = ::sysconf(_SC_PHYS_PAGES);
    const long pageSize = ::sysconf(_SC_PAGESIZE);
    constexpr std::uint64_t Cap = 4ull << 30;
    if (pages <= 0 || pageSize <= 0)
        return 1ull << 30;
    return std::min(
        Cap, static_cast<std::uint64_t>(pages) * static_cast<std::uint64_t>(pageSize) / 4);
}

bool IsArchiveName(const std::string &name)
{
    const std::string lower = Lower(name);
    for (const char *suffix :
        {".zip", ".7z", ".tar", ".tar.gz", ".tgz", ".tar.bz2", ".tar.xz", ".gml.gz", ".xml.gz"}) {
        if (EndsWith(lower, suffix))
            return true;
    }
    return false;
}

std::string MemberPath(const std::string &archivePath, const std::string &member)
{
    return archivePath + "!/" + member;
}

ArchiveListing ListArchive(const std::string &archivePath)
{
    ArchiveListing listing;
    ArchivePtr a = OpenArchive(archivePath, listing.failure);
    if (!a)
        return listing;
    auto schemas = std::make_shared<PackedSchemas>(archivePath);
    archive_entry *entry = nullptr;
    for (std::uint64_t index = 0; NextEntry(a.get(), entry, listing.failure); ++index) {
        const std::string name = EntryName(entry, archivePath);
        if (archive_entry_filetype(entry) != AE_IFREG)
            continue;
        if (IsCheckedMember(name)) {
            listing.members.push_back({name, index,
                archive_entry_size_is_set(entry)
                    ? static_cast<std::uint64_t>(std::max<la_int64_t>(0, archive_entry_size(entry)))
                    : 0});
        } else if (!schemas->Take(a.get(), name)) {
            listing.failure = ErrorOf(a.get());
            break;
        }
    }
    if (!schemas->Empty())
        listing.schemas = std::move(schemas);
    return listing;
}

void ArchiveReader::Closer::operator()(archive *a) const
{
    archive_read_free(a);
}

ArchiveReader::ArchiveReader(std::string archivePath, const std::vector<ArchiveMember> &members,
    std::shared_ptr<const PackedSchemas> schemas)
    : FPath(std::move(archivePath))
    , FSchemas(std::move(schemas))
{
    for (const ArchiveMember &member : members)
        FIndexes.push_back(member.index);
    std::sort(FIndexes.begin(), FIndexes.end());
    FIndexes.erase(std::unique(FIndexes.begin(), FIndexes.end()), FIndexes.end());
    FDone.assign(FIndexes.size(), false);
}

ArchiveReader::~ArchiveReader() = default;

unsigned ArchiveReader::Opens() const
{
    std::lock_guard guard(FLock);
    return FOpens;
}

HeldDocument ArchiveReader::Hold(
    const ArchiveMember &member, std::uint64_t limit, const std::atomic<bool> *cancel)
{
    std::unique_lock guard(FLock);
    const auto at = std::lower_bound(FIndexes.begin(), FIndexes.end(), member.index);
    const bool listed = at != FIndexes.end() && *at == member.index;
    const auto ordinal = static_cast<std::size_t>(at - FIndexes.begin());
    // Whatever happens below, the member's turn is over: the members after it go on.
    struct TurnEnd
    {
        ArchiveReader &reader;
        bool listed;
        std::size_t ordinal;
        ~TurnEnd()
        {
            if (!listed)
                return;
            reader.FDone[ordinal] = true;
            while (reader.FTaken < reader.FDone.size() && reader.FDone[reader.FTaken])
                ++reader.FTaken;
            reader.FTurn.notify_all();
        }
    } turnEnd {*this, listed, ordinal};

    HeldDocument held;
    // Its turn comes once the members before it are taken; a cancel ends the wait.
    while (listed && !FDone[ordinal] && FTaken < ordinal) {
        if (cancel && cancel->load(std::memory_order_relaxed)) {
            held.failure = "cancelled";
            return held;
        }
        FTurn.wait_for(guard, std::chrono::milliseconds(50));
    }
    if (!FArchive || member.index < FEntry) {
        FArchive.reset(OpenArchive(FPath, held.failure).release());
        FEntry = 0;
        ++FOpens;
        if (!FArchive)
            return held;
    }
    archive *a = FArchive.get();
    archive_entry *entry = nullptr;
    for (; FEntry <= member.index; ++FEntry) {
        if (!NextEntry(a, entry, held.failure)) {
            if (held.failure.empty())
                held.failure = "the member is no longer in the archive";
            FArchive.reset();
            return held;
        }
    }
    const la_int64_t packedBefore = archive_filter_bytes(a, -1);
    bool damaged = false;
    const auto read = [&](char *block, std::size_t size, std::string &failure) -> std::int64_t {
        if (cancel && cancel->load(std::memory_order_relaxed)) {
            failure = "cancelled";
            return -1;
        }
        const std::int64_t n = ReadEntryData(a, block, size, failure);
        damaged = n < 0;
        return n;
    };
    const auto bomb = [&](std::uint64_t expanded) { return BombReason(a, packedBefore, expanded); };
    // The rest of a member past the bound streams from where the archive stands, which goes
    // with it; a later member has the archive read anew.
    const auto makeRest = [&](std::string first, std::uint64_t expanded) {
        const std::shared_ptr<archive> owned(FArchive.release(), Closer {});
        return std::make_shared<DocumentRest>(
            std::move(first), expanded,
            [owned](char *block, std::size_t size, std::string &failure) {
                return ReadEntryData(owned.get(), block, size, failure);
            },
            [owned, packedBefore](std::uint64_t expanded) {
                return BombReason(owned.get(), packedBefore, expanded);
            });
    };
    // A member stated to be longer than the bound holds only its start.
    held = HoldBlocks(member.size > std::max(limit, LeastHeldBytes) ? LeastHeldBytes : limit, read,
        bomb, makeRest);
    // A read that failed leaves the archive where it cannot go on from.
    if (damaged)
        FArchive.reset();
    return held;
}

HeldDocument HoldArchiveMember(const std::string &archivePath, const ArchiveMember &member,
    std::uint64_t limit, const std::atomic<bool> *cancel)
{
    return ArchiveReader(archivePath, {member}).Hold(member, limit, cancel);
}

HeldDocument HoldStream(int fd, std::uint64_t limit)
{
    const auto read = [fd](char *block, std::size_t size, std::string &failure) -> std::int64_t {
        ssize_t n;
        do
            n = ::read(fd, block, size);
        while (n < 0 && errno == EINTR);
        if (n < 0)
            failure = std::strerror(errno);
        return n < 0 ? -1 : n;
    };
    const auto noBomb = [](std::uint64_t) { return std::string(); };
    return HoldBlocks(limit, read, noBomb, [&](std::string first, std::uint64_t expanded) {
        return std::make_shared<DocumentRest>(std::move(first), expanded, read, noBomb);
    });
}

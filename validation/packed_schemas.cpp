// Schema files packed in an archive beside its documents, held in memory, among which the
// relative schema locations of its members resolve.
#include "packed_schemas.h"

#include "validator.h"

#include <archive.h>

#include <algorithm>
#include <optional>
#include <vector>

namespace {

bool IsSchemaName(const std::string &name)
{
    if (name.size() < 4)
        return false;
    std::string suffix = name.substr(name.size() - 4);
    std::transform(suffix.begin(), suffix.end(), suffix.begin(),
        [](unsigned char c) { return static_cast<char>(c >= 'A' && c <= 'Z' ? c + 32 : c); });
    return suffix == ".xsd";
}

// A path inside the archive with "." and empty segments dropped and "dir/.." folded; nothing
// when it leads above the archive's root.
std::optional<std::string> Folded(const std::string &path)
{
    std::vector<std::string> parts;
    std::size_t pos = 0;
    while (pos <= path.size()) {
        std::size_t next = path.find('/', pos);
        if (next == std::string::npos)
            next = path.size();
        const std::string part = path.substr(pos, next - pos);
        if (part == "..") {
            if (parts.empty())
                return std::nullopt;
            parts.pop_back();
        } else if (!part.empty() && part != ".") {
            parts.push_back(part);
        }
        pos = next + 1;
    }
    std::string out;
    for (const std::string &part : parts)
        out += (out.empty() ? "" : "/") + part;
    return out;
}

std::string FolderOf(const std::string &path)
{
    const std::size_t slash = path.rfind('/');
    return slash == std::string::npos ? std::string() : path.substr(0, slash + 1);
}

} // namespace

PackedSchemas::PackedSchemas(const std::string &archivePath)
    : FRoot(ParserSystemId(archivePath + "!/"))
{
}

bool PackedSchemas::Take(archive *a, const std::string &name)
{
    // A name that leads out of the archive (an absolute path, "..") is no place a reference
    // inside it can reach.
    if (!IsSchemaName(name) || name.starts_with('/'))
        return true;
    const std::optional<std::string> path = Folded(name);
    if (!path || path->empty() || !FNames.insert(*path).second)
        return true;
    std::string bytes;
    char block[1 << 16];
    for (la_ssize_t n; (n = archive_read_data(a, block, sizeof block)) != 0;) {
        if (n < 0)
            return false;
        // Past the bound the schema is named, not held: a schema that large is no delivery's.
        if (FHeldBytes + bytes.size() + static_cast<std::uint64_t>(n) > MaxPackedSchemaBytes)
            return true;
        bytes.append(block, static_cast<std::size_t>(n));
    }
    FHeldBytes += bytes.size();
    FHeld.emplace(*path, std::move(bytes));
    return true;
}

bool PackedSchemas::FolderHasSchema(const std::string &member) const
{
    const std::optional<std::string> path = Folded(member);
    if (!path)
        return false;
    const std::string folder = FolderOf(*path);
    for (auto it = FNames.lower_bound(folder); it != FNames.end() && it->starts_with(folder);
         ++it) {
        if (it->find('/', folder.size()) == std::string::npos)
            return true;
    }
    return false;
}

PackedSchemas::Lookup PackedSchemas::Find(
    const std::string &reference, const std::string &base) const
{
    Lookup found;
    // Relative: no scheme before the first slash, not from the root.
    const std::size_t colon = reference.find(':');
    if (reference.empty() || reference.front() == '/'
        || (colon != std::string::npos && colon < reference.find('/')) || !base.starts_with(FRoot))
        return found;
    const std::string joined = FolderOf(base.substr(FRoot.size())) + reference;
    const std::optional<std::string> path = Folded(joined);
    found.kind = Lookup::Kind::Missing;
    found.systemId = FRoot + (path ? *path : joined);
    if (!path || !FNames.contains(*path))
        return found;
    const auto held = FHeld.find(*path);
    found.kind = held == FHeld.end() ? Lookup::Kind::TooLarge : Lookup::Kind::Held;
    found.bytes = held == FHeld.end() ? nullptr : &held->second;
    return found;
}

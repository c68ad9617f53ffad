// The installed schemas that stand in for those a document does not name.
#include "installed_schemas.h"

#include "schema_catalog.h"

#include <sys/stat.h>

namespace {

// Namespaces of the parser's own attributes and of the xml: prefix, which no document's
// elements are in.
bool IsReservedNamespace(const std::string &ns)
{
    return ns == "http://www.w3.org/2001/XMLSchema-instance"
        || ns == "http://www.w3.org/XML/1998/namespace" || ns == "http://www.w3.org/2000/xmlns/";
}

// The check follows symbolic links, so a link to a regular file passes, while a directory, a
// dangling link or a path that cannot be examined does not.
bool IsRegularFile(const std::string &path)
{
    struct stat st
    {
    };
    return ::stat(path.c_str(), &st) == 0 && S_ISREG(st.st_mode);
}

} // namespace

void UseInstalledSchemas(RootSchemaLocations &root, const std::string &schemasPath)
{
    // Returning here leaves both the pairs and root.installed as they were.
    if (!root.usable || root.NamesSchema() || root.namespaces.empty())
        return;
    const std::shared_ptr<const SchemaCatalog> catalog
        = SchemaCatalog::Load(CatalogChain(schemasPath));
    if (!catalog)
        return;
    for (const std::string &ns : root.namespaces) {
        if (IsReservedNamespace(ns))
            continue;
        const std::optional<std::string> path = catalog->Resolve(ns);
        if (path && !path->empty() && path->front() == '/' && IsRegularFile(*path))
            root.pairs.emplace_back(ns, FileAddressOf(*path));
    }
    root.installed = !root.pairs.empty();
}

std::string FileAddressOf(const std::string &path)
{
    static const char Hex[] = "0123456789ABCDEF";
    std::string address = "file://";
    for (const char c : path) {
        // Taken as unsigned, a byte from 0x80 up gives table indexes of 0 to 15; a negative char
        // would index before Hex. A space (0x20) becomes %20, and a percent sign (0x25) becomes
        // %25.
        const auto byte = static_cast<unsigned char>(c);
        const bool plain = (byte >= 'a' && byte <= 'z') || (byte >= 'A' && byte <= 'Z')
            || (byte >= '0' && byte <= '9') || c == '/' || c == '-' || c == '.' || c == '_'
            || c == '~' || c == '+';
        if (plain) {
            address += c;
        } else {
            address += '%';
            address += Hex[byte >> 4];
            address += Hex[byte & 0x0F];
        }
    }
    return address;
}

std::string ExternalSchemaLocations(const RootSchemaLocations &root)
{
    std::string list;
    for (const auto &[ns, location] : root.pairs) {
        if (!list.empty())
            list += ' ';
        // Namespaces and locations alternate, split by single spaces, so a space inside either
        // would shift every pair after it.
        list += ns + ' ' + location;
    }
    return list;
}

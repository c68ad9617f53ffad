// The catalog of installed schemas, and how schema references resolve.
#include "schema_catalog.h"

#include "shfolders.h"
#include "text.h"

#include <libxml/catalog.h>
#include <libxml/parser.h>
#include <libxml/uri.h>
#include <libxml/xmlmemory.h>

#include <algorithm>
#include <cstdlib>
#include <map>
#include <mutex>
#include <vector>

#include <sys/stat.h>

struct SchemaCatalog::Impl
{
    std::vector<xmlCatalogPtr> catalogs;
    mutable std::mutex lock;
    ~Impl()
    {
        for (xmlCatalogPtr catalog : catalogs)
            xmlFreeCatalog(catalog);
    }
};

namespace {

struct XmlCharDeleter
{
    void operator()(xmlChar *p) const { xmlFree(p); }
};
using XmlString = std::unique_ptr<xmlChar, XmlCharDeleter>;

const xmlChar *X(const std::string &s)
{
    return reinterpret_cast<const xmlChar *>(s.c_str());
}

std::string S(const xmlChar *s)
{
    return s ? std::string(reinterpret_cast<const char *>(s)) : std::string();
}

// A file: URI as a plain local path; other URIs unchanged.
std::string UriToLocalPath(const std::string &uri)
{
    if (!text::StartsWith(uri, "file:"))
        return uri;
    std::string rest = uri.substr(5);
    if (text::StartsWith(rest, "//"))
        rest = rest.substr(2);
    if (!rest.empty() && rest.front() != '/') {
        // "file://host/path": drop the host.
        const auto slash = rest.find('/');
        rest = slash == std::string::npos ? std::string() : rest.substr(slash);
    }
    char *unescaped = xmlURIUnescapeString(rest.c_str(), 0, nullptr);
    if (!unescaped)
        return rest;
    const XmlString owner(reinterpret_cast<xmlChar *>(unescaped));
    return std::string(unescaped);
}

} // namespace

SchemaCatalog::SchemaCatalog(std::unique_ptr<Impl> impl)
    : FImpl(std::move(impl))
{
}

SchemaCatalog::~SchemaCatalog() = default;

std::shared_ptr<const SchemaCatalog> SchemaCatalog::Load(
    const std::vector<std::string> &catalogPaths)
{
    static std::mutex cacheLock;
    static std::map<std::vector<std::string>, std::weak_ptr<const SchemaCatalog>> cache;
    std::lock_guard guard(cacheLock);
    if (auto found = cache[catalogPaths].lock())
        return found;
    xmlInitParser();
    auto impl = std::make_unique<Impl>();
    for (const std::string &path : catalogPaths) {
        struct stat st
        {
        };
        // libxml2 would name a missing file on standard error; a folder is no catalog.
        if (::stat(path.c_str(), &st) != 0 || !S_ISREG(st.st_mode))
            continue;
        xmlCatalogPtr catalog = xmlLoadACatalog(path.c_str());
        if (!catalog)
            continue;
        impl->catalogs.push_back(catalog);
    }
    if (impl->catalogs.empty())
        return nullptr;
    std::shared_ptr<const SchemaCatalog> catalog(new SchemaCatalog(std::move(impl)));
    cache[catalogPaths] = catalog;
    return catalog;
}

std::vector<std::string> CatalogChain(const std::string &schemasPath)
{
    const std::string name = "/Fernhale/Brimwick/catalog.xml";
    std::vector<std::string> chain;
    if (const std::string user = UserBrimwickFolder(); !user.empty())
        chain.push_back(user + "/catalog.xml");
    const char *dirs = std::getenv("XDG_DATA_DIRS");
    const std::string list = dirs && *dirs ? dirs : "/usr/local/share:/usr/share";
    for (std::size_t from = 0; from <= list.size();) {
        const std::size_t to = std::min(list.find(':', from), list.size());
        const std::string folder = list.substr(from, to - from);
        // Relative entries are invalid in the base-directory convention and are skipped.
        if (!folder.empty() && folder.front() == '/')
            chain.push_back(folder + name);
        from = to + 1;
    }
    if (!schemasPath.empty())
        chain.push_back(schemasPath + "catalog.xml");
    return chain;
}

std::optional<std::string> SchemaCatalog::Resolve(const std::string &addressOrNamespace) const
{
    if (addressOrNamespace.empty())
        return std::nullopt;
    std::lock_guard guard(FImpl->lock);
    for (xmlCatalogPtr catalog : FImpl->catalogs) {
        XmlString found(xmlACatalogResolveURI(catalog, X(addressOrNamespace)));
        if (!found)
            found.reset(xmlACatalogResolveSystem(catalog, X(addressOrNamespace)));
        if (found)
            return UriToLocalPath(S(found.get()));
    }
    return std::nullopt;
}

bool IsRemoteAddress(const std::string &location)
{
    const std::string up = text::AsciiUpper(location.substr(0, 8));
    return text::StartsWith(up, "HTTP://") || text::StartsWith(up, "HTTPS://")
        || text::StartsWith(up, "FTP://");
}

std::string LocalPathOfAddress(const std::string &address)
{
    return text::StartsWith(address, "file://") ? ResolveReference(address, {}) : address;
}

std::string ResolveReference(const std::string &reference, const std::string &base)
{
    if (reference.empty())
        return reference;
    if (!reference.empty() && reference.front() == '/')
        return reference;
    if (!base.empty() && base.front() == '/' && reference.find(':') == std::string::npos) {
        // Local base and a relative reference: plain path arithmetic, no URI escaping.
        std::string dir = base.substr(0, base.find_last_of('/') + 1);
        std::string joined = dir + reference;
        // Fold "./" and "dir/../" so that error messages name clean paths.
        std::string out;
        std::size_t pos = 0;
        std::vector<std::string> parts;
        while (pos <= joined.size()) {
            auto next = joined.find('/', pos);
            if (next == std::string::npos)
                next = joined.size();
            const std::string part = joined.substr(pos, next - pos);
            if (part == "..") {
                if (!parts.empty() && !parts.back().empty())
                    parts.pop_back();
            } else if (part != "." && !(part.empty() && !parts.empty())) {
                parts.push_back(part);
            }
            pos = next + 1;
        }
        for (std::size_t i = 0; i < parts.size(); ++i)
            out += (i ? "/" : "") + parts[i];
        return out.empty() || out.front() != '/' ? "/" + out : out;
    }
    XmlString built(xmlBuildURI(X(reference), X(base)));
    if (!built)
        return reference;
    return UriToLocalPath(S(built.get()));
}

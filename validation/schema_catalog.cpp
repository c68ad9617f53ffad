// The catalog of installed schemas, and how schema references resolve.
#include "schema_catalog.h"

#include "text.h"

#include <libxml/catalog.h>
#include <libxml/parser.h>
#include <libxml/uri.h>
#include <libxml/xmlmemory.h>

#include <map>
#include <mutex>
#include <vector>

struct SchemaCatalog::Impl
{
    xmlCatalogPtr catalog = nullptr;
    mutable std::mutex lock;
    ~Impl()
    {
        if (catalog)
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

std::shared_ptr<const SchemaCatalog> SchemaCatalog::Load(const std::string &catalogPath)
{
    static std::mutex cacheLock;
    static std::map<std::string, std::weak_ptr<const SchemaCatalog>> cache;
    std::lock_guard guard(cacheLock);
    if (auto found = cache[catalogPath].lock())
        return found;
    xmlInitParser();
    auto impl = std::make_unique<Impl>();
    impl->catalog = xmlLoadACatalog(catalogPath.c_str());
    if (!impl->catalog)
        return nullptr;
    std::shared_ptr<const SchemaCatalog> catalog(new SchemaCatalog(std::move(impl)));
    cache[catalogPath] = catalog;
    return catalog;
}

std::optional<std::string> SchemaCatalog::Resolve(const std::string &addressOrNamespace) const
{
    if (addressOrNamespace.empty())
        return std::nullopt;
    std::lock_guard guard(FImpl->lock);
    XmlString found(xmlACatalogResolveURI(FImpl->catalog, X(addressOrNamespace)));
    if (!found)
        found.reset(xmlACatalogResolveSystem(FImpl->catalog, X(addressOrNamespace)));
    if (!found)
        return std::nullopt;
    return UriToLocalPath(S(found.get()));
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

// The catalog of installed schemas, and how schema references resolve.
#pragma once

#include <memory>
#include <optional>
#include <string>
#include <vector>

// The OASIS XML catalogs that map schema addresses and namespaces to local files, read with
// libxml2's catalog resolver and consulted in order: the first that has an entry decides.
// Thread-safe once loaded: lookups only read them.
class SchemaCatalog
{
public:
    // Missing or unreadable catalogs are left out; nullptr when none loads. Loaded catalogs
    // are shared per list of paths. libxml2 keeps each catalog file it parsed for the rest of
    // the process, so a change to one shows at the program's next start.
    static std::shared_ptr<const SchemaCatalog> Load(const std::vector<std::string> &catalogPaths);
    ~SchemaCatalog();
    SchemaCatalog(const SchemaCatalog &) = delete;
    SchemaCatalog &operator=(const SchemaCatalog &) = delete;

    // Local path of the copy of an absolute schema address or namespace name.
    std::optional<std::string> Resolve(const std::string &addressOrNamespace) const;

    struct Impl;

private:
    explicit SchemaCatalog(std::unique_ptr<Impl> impl);
    std::unique_ptr<Impl> FImpl;
};

// The catalogs to consult, in their order: the user's ($XDG_DATA_HOME/Fernhale/Brimwick/
// catalog.xml, else ~/.local/share/...), the site's (Fernhale/Brimwick/catalog.xml in each
// folder of $XDG_DATA_DIRS, else /usr/local/share and /usr/share), then the installed one,
// "catalog.xml" in the schemas folder (none when schemasPath is empty). The user's and the
// site's let schema sets and entries be added without editing the installed files.
std::vector<std::string> CatalogChain(const std::string &schemasPath);

// Resolves a reference against a base (a local path or an absolute URI). A local result is
// a plain path; anything else stays a URI.
std::string ResolveReference(const std::string &reference, const std::string &base);
// A file:// address as a local path; any other address or path as it is.
std::string LocalPathOfAddress(const std::string &address);
// True for an http:, https: or ftp: address.
bool IsRemoteAddress(const std::string &location);

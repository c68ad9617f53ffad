// The catalog of installed schemas, and how schema references resolve.
#pragma once

#include <memory>
#include <optional>
#include <string>

// OASIS XML catalog of the installed schemas, read with libxml2's catalog resolver.
// Thread-safe once loaded: lookups only read it.
class SchemaCatalog
{
public:
    // A missing or unreadable catalog gives nullptr. Loaded catalogs are shared per path.
    static std::shared_ptr<const SchemaCatalog> Load(const std::string &catalogPath);
    ~SchemaCatalog();
    SchemaCatalog(const SchemaCatalog &) = delete;
    SchemaCatalog &operator=(const SchemaCatalog &) = delete;

    // Local path of the installed copy of an absolute schema address or namespace name.
    std::optional<std::string> Resolve(const std::string &addressOrNamespace) const;

    struct Impl;

private:
    explicit SchemaCatalog(std::unique_ptr<Impl> impl);
    std::unique_ptr<Impl> FImpl;
};

// Resolves a reference against a base (a local path or an absolute URI). A local result is
// a plain path; anything else stays a URI.
std::string ResolveReference(const std::string &reference, const std::string &base);
// A file:// address as a local path; any other address or path as it is.
std::string LocalPathOfAddress(const std::string &address);
// True for an http:, https: or ftp: address.
bool IsRemoteAddress(const std::string &location);

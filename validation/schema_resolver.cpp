// Finds the schemas and external entities the parser asks for: catalog, namespace, location.
#include "schema_resolver.h"

#include "file_source.h"
#include "schema_fetch.h"
#include "text.h"
#include "xerces_text.h"

#include <xercesc/framework/MemBufInputSource.hpp>
#include <xercesc/util/XMLResourceIdentifier.hpp>

#include <unistd.h>

namespace xc = XERCES_CPP_NAMESPACE;

SchemaResolver::SchemaResolver(const ValidationOptions &options, std::string documentSystemId,
    std::vector<ValidationIssue> &issues)
    : FDocumentSystemId(std::move(documentSystemId))
    , FIssues(issues)
    , FDeadline(
          std::chrono::steady_clock::now() + std::chrono::seconds(options.remoteTimeoutSeconds))
{
    if (!options.schemasPath.empty()) {
        FCatalog = SchemaCatalog::Load(options.schemasPath + "catalog.xml");
        FSchemasRoot = options.schemasPath;
    }
}

xc::InputSource *SchemaResolver::resolveEntity(xc::XMLResourceIdentifier *identifier)
{
    ++FCalls;
    std::string base = U8(identifier->getBaseURI());
    if (base.empty())
        base = FDocumentSystemId;
    const Resolution where
        = Resolve(U8(identifier->getSystemId()), U8(identifier->getNameSpace()), base);
    if (where.remote)
        return Remote(where.location);
    if (where.location.empty())
        return nullptr;
    return Local(where.location);
}

SchemaResolver::Resolution SchemaResolver::Resolve(
    const std::string &location, const std::string &ns, const std::string &base) const
{
    if (FCatalog) {
        if (IsRemoteAddress(location) || text::StartsWith(location, "urn:")) {
            if (auto local = FCatalog->Resolve(location))
                return {*local};
        }
        if (location.empty()) {
            if (auto local = FCatalog->Resolve(ns))
                return {*local};
            return {};
        }
    }
    if (location.empty())
        return {};
    const std::string resolved = ResolveReference(location, base);
    if (IsRemoteAddress(resolved)) {
        if (FCatalog) {
            if (auto local = FCatalog->Resolve(resolved))
                return {*local};
        }
        return {resolved, true};
    }
    if (FCatalog && !ns.empty() && text::StartsWith(resolved, FSchemasRoot)
        && ::access(resolved.c_str(), F_OK) != 0) {
        if (auto local = FCatalog->Resolve(ns))
            return {*local};
    }
    return {resolved};
}

void SchemaResolver::DropRepeatedFetchFailures(std::vector<ValidationIssue> &issues) const
{
    std::erase_if(issues, [this](const ValidationIssue &issue) {
        for (const std::string &address : FFailedRemote) {
            if (issue.reason == "unable to open primary document entity '" + address + "'")
                return true;
        }
        return false;
    });
}

xc::InputSource *SchemaResolver::Local(const std::string &path)
{
    FLocalFiles.push_back(path);
    return std::make_unique<FileInputSource>(path, path).release();
}

xc::InputSource *SchemaResolver::Remote(const std::string &address)
{
    FFetchedRemote = true;
    SchemaFetchResult fetched = FetchSchemaDocument(address, FDeadline);
    if (fetched.ok) {
        FBodies.push_back(std::make_unique<std::string>(std::move(fetched.body)));
        const std::string &kept = *FBodies.back();
        return std::make_unique<xc::MemBufInputSource>(
            reinterpret_cast<const XMLByte *>(kept.data()), kept.size(), XStr(address).get(), false)
            .release();
    }
    FFailedRemote.push_back(address);
    ValidationIssue issue;
    issue.severity = ValidationIssue::Severity::Error;
    issue.reason = "unable to fetch the schema document '" + address + "': " + fetched.failure;
    issue.systemId = address;
    FIssues.push_back(std::move(issue));
    // The parser goes on without the schema; the reason above says why it is missing.
    return std::make_unique<UnavailableInputSource>(address).release();
}

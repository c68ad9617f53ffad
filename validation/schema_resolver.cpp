// Finds the schemas and external entities the parser asks for: catalog, namespace, location.
#include "schema_resolver.h"

#include "file_source.h"
#include "schema_fetch.h"
#include "text.h"
#include "xerces_text.h"

#include <xercesc/framework/MemBufInputSource.hpp>
#include <xercesc/sax/Locator.hpp>
#include <xercesc/util/XMLResourceIdentifier.hpp>

#include <sys/stat.h>
#include <unistd.h>

namespace xc = XERCES_CPP_NAMESPACE;

SchemaResolver::SchemaResolver(const ValidationOptions &options, std::string documentSystemId,
    std::vector<ValidationIssue> &issues)
    : FDocumentSystemId(std::move(documentSystemId))
    , FIssues(issues)
    , FDeadline(
          std::chrono::steady_clock::now() + std::chrono::seconds(options.remoteTimeoutSeconds))
    , FAllowNetwork(options.allowNetwork)
    , FPacked(options.packedSchemas)
{
    FCatalog = SchemaCatalog::Load(CatalogChain(options.schemasPath));
}

xc::InputSource *SchemaResolver::resolveEntity(xc::XMLResourceIdentifier *identifier)
{
    ++FCalls;
    const std::string systemId = U8(identifier->getSystemId());
    if (identifier->getResourceIdentifierType() == xc::XMLResourceIdentifier::ExternalEntity) {
        const auto entity = FExternalEntities.find(systemId);
        if (entity != FExternalEntities.end()) {
            ValidationIssue issue;
            issue.severity = ValidationIssue::Severity::Error;
            issue.reason = "the external entity '" + entity->second + "' ('" + systemId
                + "') is not loaded: external entities are not read";
            if (const xc::Locator *at = identifier->getLocator()) {
                issue.line = static_cast<std::int64_t>(at->getLineNumber());
                issue.column = static_cast<std::int64_t>(at->getColumnNumber());
                issue.systemId = U8(at->getSystemId());
            }
            FIssues.push_back(std::move(issue));
            // An empty text in its place: the parse goes on with the rest of the document.
            return std::make_unique<xc::MemBufInputSource>(
                reinterpret_cast<const XMLByte *>(""), 0, identifier->getSystemId(), false)
                .release();
        }
    }
    std::string base = U8(identifier->getBaseURI());
    if (base.empty())
        base = FDocumentSystemId;
    const Resolution where = Resolve(systemId, U8(identifier->getNameSpace()), base);
    if (identifier->getResourceIdentifierType() == xc::XMLResourceIdentifier::SchemaGrammar)
        FLastSchema = where.location;
    if (where.remote)
        return Remote(where.location);
    if (where.packed != PackedSchemas::Lookup::Kind::Outside)
        return Packed(where);
    if (where.location.empty())
        return nullptr;
    // An external entity other than those the document declares: its document type.
    if (identifier->getResourceIdentifierType() == xc::XMLResourceIdentifier::ExternalEntity)
        FDocumentTypes.push_back(where.location);
    return Local(where.location);
}

void SchemaResolver::externalEntityDecl(
    const XMLCh *const name, const XMLCh *const, const XMLCh *const systemId)
{
    FExternalEntities.emplace(U8(systemId), U8(name));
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
    if (FPacked) {
        using Kind = PackedSchemas::Lookup::Kind;
        const PackedSchemas::Lookup packed = FPacked->Find(location, base);
        if (packed.kind == Kind::Missing && FCatalog && !ns.empty()) {
            if (auto local = FCatalog->Resolve(ns))
                return {*local};
        }
        if (packed.kind != Kind::Outside)
            return {packed.systemId, false, packed.kind, packed.bytes};
    }
    const std::string resolved = ResolveReference(location, base);
    if (IsRemoteAddress(resolved)) {
        if (FCatalog) {
            if (auto local = FCatalog->Resolve(resolved))
                return {*local};
        }
        return {resolved, true};
    }
    // A schema file that is not there, wherever the document lies (a file moved out of the
    // folder of its schemas), is the installed schema of its namespace.
    if (FCatalog && !ns.empty() && ::access(resolved.c_str(), F_OK) != 0) {
        if (auto local = FCatalog->Resolve(ns))
            return {*local};
    }
    return {resolved};
}

void SchemaResolver::DropRepeatedFetchFailures(std::vector<ValidationIssue> &issues) const
{
    std::erase_if(issues, [this](const ValidationIssue &issue) {
        for (const std::string &address : FUnavailable) {
            if (issue.reason == "unable to open primary document entity '" + address + "'")
                return true;
        }
        return false;
    });
}

xc::InputSource *SchemaResolver::Local(const std::string &path)
{
    // A device, a FIFO or a socket could block or never end; a folder holds no schema.
    struct stat st
    {
    };
    if (::stat(path.c_str(), &st) == 0 && !S_ISREG(st.st_mode)) {
        ValidationIssue issue;
        issue.severity = ValidationIssue::Severity::Error;
        issue.reason = "the schema location '" + path + "' is not a regular file";
        issue.systemId = path;
        return Refused(path, std::move(issue));
    }
    FLocalFiles.push_back(path);
    return std::make_unique<FileInputSource>(path, path, nullptr, true).release();
}

xc::InputSource *SchemaResolver::Packed(const Resolution &where)
{
    if (where.packedBytes) {
        return std::make_unique<xc::MemBufInputSource>(
            reinterpret_cast<const XMLByte *>(where.packedBytes->data()), where.packedBytes->size(),
            XStr(where.location).get(), false)
            .release();
    }
    if (where.packed == PackedSchemas::Lookup::Kind::TooLarge) {
        ValidationIssue issue;
        issue.severity = ValidationIssue::Severity::Error;
        issue.reason = "the schema '" + where.location + "' is packed larger than "
            + std::to_string(MaxPackedSchemaBytes >> 20) + " MiB and is not read";
        issue.systemId = where.location;
        return Refused(where.location, std::move(issue));
    }
    // Not in the archive: the parser says that it cannot be opened, as of a missing file.
    return std::make_unique<UnavailableInputSource>(where.location).release();
}

xc::InputSource *SchemaResolver::Refused(const std::string &systemId, ValidationIssue issue)
{
    FUnavailable.push_back(systemId);
    FIssues.push_back(std::move(issue));
    // The parser goes on without the schema; the issue says why it is missing.
    return std::make_unique<UnavailableInputSource>(systemId).release();
}

xc::InputSource *SchemaResolver::Remote(const std::string &address)
{
    FFetchedRemote = true;
    auto body = FBodies.find(address);
    auto failure = FFetchFailures.find(address);
    if (body == FBodies.end() && failure == FFetchFailures.end()) {
        SchemaFetchResult fetched;
        if (FAllowNetwork)
            fetched = FetchSchemaDocument(address, FDeadline);
        else
            fetched.failure = "the network is not to be used";
        if (fetched.ok)
            body = FBodies.emplace(address, std::make_unique<std::string>(std::move(fetched.body)))
                       .first;
        else
            failure = FFetchFailures.emplace(address, fetched.failure).first;
    }
    if (body != FBodies.end()) {
        const std::string &kept = *body->second;
        return std::make_unique<xc::MemBufInputSource>(
            reinterpret_cast<const XMLByte *>(kept.data()), kept.size(), XStr(address).get(), false)
            .release();
    }
    ValidationIssue issue;
    issue.severity = ValidationIssue::Severity::Error;
    issue.reason = "unable to fetch the schema document '" + address + "': " + failure->second;
    issue.systemId = address;
    return Refused(address, std::move(issue));
}

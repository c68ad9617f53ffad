// Finds the schemas and external entities the parser asks for.
#pragma once

#include "packed_schemas.h"
#include "schema_catalog.h"
#include "validation_types.h"

#include <xercesc/sax2/DeclHandler.hpp>
#include <xercesc/util/XMLEntityResolver.hpp>

#include <chrono>
#include <map>
#include <memory>
#include <string>
#include <vector>

// One resolver serves every parse of one document: a remote schema is fetched once.
// Finds the schemas and document types the parser asks for: installed copies first (through
// the catalog), then the location as it stands, and for a file that does not exist the
// installed schema of its namespace; a relative location inside an archive resolves among the
// schemas packed in it, and for one not packed there the installed schema of its namespace (it
// never leads onto the file system); a remote location is fetched within the time left of the
// validation's allowance. Only regular files are read: any other file named as a schema is an
// issue and never opened. External entities that the document declares (general and
// parameter) are never read: each use is an issue naming the entity, and it stands for no
// text; set the resolver as the reader's declaration handler so that it learns them.
class SchemaResolver : public XERCES_CPP_NAMESPACE::XMLEntityResolver,
                       public XERCES_CPP_NAMESPACE::DeclHandler
{
public:
    // A failed fetch of a remote schema is added to issues with its reason.
    SchemaResolver(const ValidationOptions &options, std::string documentSystemId,
        std::vector<ValidationIssue> &issues);

    XERCES_CPP_NAMESPACE::InputSource *resolveEntity(
        XERCES_CPP_NAMESPACE::XMLResourceIdentifier *identifier) override;

    // Where a schema or entity reference leads: an installed or local file, or a remote
    // address when remote is set; an empty location when there is nothing to read.
    struct Resolution
    {
        std::string location;
        bool remote = false;
        // A location inside the archive the document is packed in: never a file on disk.
        PackedSchemas::Lookup::Kind packed = PackedSchemas::Lookup::Kind::Outside;
        const std::string *packedBytes = nullptr; // of a packed schema held in memory
    };
    Resolution Resolve(
        const std::string &location, const std::string &ns, const std::string &base) const;

    void externalEntityDecl(
        const XMLCh *const name, const XMLCh *const publicId, const XMLCh *const systemId) override;
    void elementDecl(const XMLCh *const, const XMLCh *const) override { }
    void attributeDecl(const XMLCh *const, const XMLCh *const, const XMLCh *const,
        const XMLCh *const, const XMLCh *const) override
    {
    }
    void internalEntityDecl(const XMLCh *const, const XMLCh *const) override { }

    // Number of references the parser has asked for.
    unsigned Calls() const { return FCalls; }
    // Whether a remote schema was fetched (or tried).
    bool FetchedRemote() const { return FFetchedRemote; }
    // Drops the parser's own note that a schema could not be opened where the list already
    // says why (a failed fetch, a schema location that is not a regular file).
    void DropRepeatedFetchFailures(std::vector<ValidationIssue> &issues) const;
    // Every local file handed to the parser so far.
    const std::vector<std::string> &LocalFiles() const { return FLocalFiles; }
    // The local files among them that the parser read as the document type the document names.
    const std::vector<std::string> &DocumentTypes() const { return FDocumentTypes; }
    // The schema most recently asked for by a schema location of the document, as resolved;
    // empty before any.
    const std::string &LastSchema() const { return FLastSchema; }

private:
    XERCES_CPP_NAMESPACE::InputSource *Local(const std::string &path);
    XERCES_CPP_NAMESPACE::InputSource *Remote(const std::string &address);
    XERCES_CPP_NAMESPACE::InputSource *Refused(const std::string &systemId, ValidationIssue issue);
    XERCES_CPP_NAMESPACE::InputSource *Packed(const Resolution &where);

    std::string FDocumentSystemId;
    std::vector<ValidationIssue> &FIssues;
    std::chrono::steady_clock::time_point FDeadline;
    bool FAllowNetwork;
    std::shared_ptr<const SchemaCatalog> FCatalog;
    std::shared_ptr<const PackedSchemas> FPacked;
    std::map<std::string, std::unique_ptr<std::string>> FBodies; // fetched, by address
    std::map<std::string, std::string> FFetchFailures; // address, reason
    std::vector<std::string> FLocalFiles;
    std::vector<std::string> FDocumentTypes;
    std::vector<std::string> FUnavailable; // schemas whose reason is already an issue
    std::map<std::string, std::string> FExternalEntities; // system identifier, first name
    std::string FLastSchema;
    unsigned FCalls = 0;
    bool FFetchedRemote = false;
};

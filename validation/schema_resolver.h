// Finds the schemas and external entities the parser asks for.
#pragma once

#include "schema_catalog.h"
#include "validator.h"

#include <xercesc/util/XMLEntityResolver.hpp>

#include <chrono>
#include <memory>
#include <string>
#include <vector>

// Finds the schemas and external entities the parser asks for: installed copies first
// (through the catalog), then the location as it stands; a remote location is fetched
// within the time left of the validation's allowance.
class SchemaResolver : public XERCES_CPP_NAMESPACE::XMLEntityResolver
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
    };
    Resolution Resolve(
        const std::string &location, const std::string &ns, const std::string &base) const;

    // Number of references the parser has asked for.
    unsigned Calls() const { return FCalls; }
    // Whether a remote schema was fetched (or tried).
    bool FetchedRemote() const { return FFetchedRemote; }
    // Drops the parser's own note that a schema could not be opened where the fetch of that
    // schema already stands in the list with its reason.
    void DropRepeatedFetchFailures(std::vector<ValidationIssue> &issues) const;
    // Every local file handed to the parser so far.
    const std::vector<std::string> &LocalFiles() const { return FLocalFiles; }

private:
    XERCES_CPP_NAMESPACE::InputSource *Local(const std::string &path);
    XERCES_CPP_NAMESPACE::InputSource *Remote(const std::string &address);

    std::string FDocumentSystemId;
    std::vector<ValidationIssue> &FIssues;
    std::chrono::steady_clock::time_point FDeadline;
    std::shared_ptr<const SchemaCatalog> FCatalog;
    std::string FSchemasRoot;
    std::vector<std::unique_ptr<std::string>> FBodies;
    std::vector<std::string> FLocalFiles;
    std::vector<std::string> FFailedRemote;
    unsigned FCalls = 0;
    bool FFetchedRemote = false;
};

// Reads the schema locations named on a document's root element, without validating.
#pragma once

#include <cstdint>
#include <string>
#include <utility>
#include <vector>

// Schema locations named on the root element of a document.
struct RootSchemaLocations
{
    bool usable = false; // the document's start could be read and has no document type
    std::vector<std::pair<std::string, std::string>> pairs; // namespace, location
    std::string noNamespace;
    // Bytes of the document up to the end of the root's start tag.
    std::uint64_t contentOffset = 0;
    // The root's own namespace, then those its start tag declares, each once.
    std::vector<std::string> namespaces;
    // The pairs are the installed schemas of the document's namespaces, standing in for the
    // schemas a root that names none does not name (UseInstalledSchemas): the parser is given
    // them as if the root named them.
    bool installed = false;

    // The root names a schema, or installed ones stand in: such a document is validated with
    // validation always on.
    bool NamesSchema() const { return usable && (!pairs.empty() || !noNamespace.empty()); }
};

// Reads the document up to its root element's start. A document type, a list of schema
// locations of odd length or a start that is not well formed gives an unusable result.
RootSchemaLocations ScanRoot(const std::string &fileName, const std::string &systemId);
// The same for the regular file open as fd, read at its offsets from the start.
RootSchemaLocations ScanRoot(int fd, const std::string &systemId);

// Whether the regular file at path is a schema document: its root element is xs:schema in the
// XML Schema namespace.
bool IsSchemaDocument(const std::string &path);

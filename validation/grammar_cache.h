// Schemas compiled once and shared by the later validations of this process.
#pragma once

#include "root_scan.h"
#include "validation_types.h"

#include <xercesc/framework/XMLGrammarPool.hpp>

#include <memory>
#include <string>

// The process's cache lives from the first parser session to the end of the last.
void OpenProcessGrammars();
void CloseProcessGrammars();

// The grammars for a document whose root names the given schemas from the process's cache, or
// null when it is to be validated without them (no cache, a first document of its schemas,
// schemas the cache cannot hold).
std::shared_ptr<XERCES_CPP_NAMESPACE::XMLGrammarPool> CachedPoolFor(
    const RootSchemaLocations &root, const std::string &systemId, const ValidationOptions &options);

// Joins the results of a document's parts into the one a single parse of the whole gives.
#pragma once

#include "document_parts.h"
#include "part_identifiers.h"
#include "parts_rules.h"
#include "validation_types.h"

#include <string>
#include <vector>

struct PartOutcome
{
    ValidationResult result; // places in the part
    bool trusted = false; // parsed to its end with the shared grammars alone
    bool identifiersRead = false; // the parser's table of its identifiers was reached
    bool unresolved = false; // refers to an identifier it does not declare
    PartIdentifiers ids; // identifiers it declares
};

// Joins the parts' results into result, up to the first fact that keeps the document whole
// (result is then to be discarded); gives the facts found.
MergeFacts Merge(const DocumentLayout &layout, const std::vector<DocumentPart> &parts,
    std::vector<PartOutcome> &outcomes, const std::string &systemId, const HeadIdentifierMap &heads,
    ValidationResult &result);

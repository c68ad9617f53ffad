// Whether the compiled content model of a collection's root lets its members be validated apart.
#pragma once

#include "document_split.h"

#include <xercesc/framework/XMLGrammarPool.hpp>

#include <string>

// Checks the grammar the document is validated with against what validation in parts takes for
// granted about the root's content; gives the rule that does not hold ("" when all hold).
//
// A part is the root (or the container) holding a run of the file's members: the first part
// holds what stands before the members and its first members, the last part its last members
// and what stands after them, every other part members only. The root's content is checked as a
// whole at the root's end tag, so the parts show every error of the file's root content when
// the content model accepts the file's children exactly when it accepts each part's: the rules
// below make this so (each member's own content is validated in its part like in the file).
std::string RootContentModelRuleBroken(
    XERCES_CPP_NAMESPACE::XMLGrammarPool &pool, const DocumentLayout &layout);

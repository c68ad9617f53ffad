// What the compiled grammar allowed where a finding arose.
#pragma once

#include "validation_types.h"

#include <xercesc/framework/XMLElementDecl.hpp>
#include <xercesc/internal/XMLScanner.hpp>
#include <xercesc/util/QName.hpp>

#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <string>

// Reads the type and what it allows from the grammars of one parse. Each description is read
// once and shared by the findings it stands for: a value's by its type, a content model's by
// the element, the children before the fault and the names of the elements it allows.
class ExpectedLookup
{
public:
    using Description = std::shared_ptr<const ValidationIssue::Expected>;
    // Prefix of a namespace as the document writes it ("" for the default namespace), if known.
    using PrefixOf = std::function<std::optional<std::string>(unsigned int uriId)>;

    // The type of the element's simple content, or of its attribute when one is named: its
    // name, enumeration, pattern and limits. Null when the grammar gives no type there.
    Description ForValue(
        const XERCES_CPP_NAMESPACE::XMLElementDecl *decl, const std::string &attribute);
    // The type of the element's content, the elements its content model allows after the
    // children that it accepts, the child it refuses and the elements missing before that one
    // (children as the scanner keeps them). refusedAt, when given, receives the refused child's
    // index, or childCount when the content ended too soon.
    Description ForContent(const XERCES_CPP_NAMESPACE::XMLElementDecl *decl,
        XERCES_CPP_NAMESPACE::QName *const *children, std::size_t childCount,
        XERCES_CPP_NAMESPACE::XMLScanner &scanner, const PrefixOf &prefixOf,
        std::size_t *refusedAt = nullptr);

private:
    struct Content
    {
        Description description;
        std::size_t refusedAt = 0;
    };
    std::map<const void *, Description> FTypes;
    std::map<std::pair<const void *, std::u16string>, Content> FContents;
};

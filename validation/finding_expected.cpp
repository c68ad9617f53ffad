// What the compiled grammar allowed where a finding arose.
#include "finding_expected.h"

#include "parser_internals.h"
#include "xerces_text.h"

#include <xercesc/framework/XMLContentModel.hpp>
#include <xercesc/util/KVStringPair.hpp>
#include <xercesc/util/RefHashTableOf.hpp>
#include <xercesc/util/XMLString.hpp>
#include <xercesc/validators/common/ContentSpecNode.hpp>
#include <xercesc/validators/common/GrammarResolver.hpp>
#include <xercesc/validators/datatype/DatatypeValidator.hpp>
#include <xercesc/validators/schema/ComplexTypeInfo.hpp>
#include <xercesc/validators/schema/SchemaAttDef.hpp>
#include <xercesc/validators/schema/SchemaAttDefList.hpp>
#include <xercesc/validators/schema/SchemaElementDecl.hpp>
#include <xercesc/validators/schema/SchemaSymbols.hpp>

#include <set>
#include <vector>

namespace xc = XERCES_CPP_NAMESPACE;

namespace {

constexpr std::size_t MostValues = 20;

// The limits in the order a reader expects them.
const char *const LimitNames[] = {"length", "minLength", "maxLength", "minInclusive",
    "minExclusive", "maxInclusive", "maxExclusive", "totalDigits", "fractionDigits"};

const xc::SchemaElementDecl *SchemaDecl(const xc::XMLElementDecl *decl)
{
    if (!decl || decl->getObjectType() != xc::XMLElementDecl::Schema)
        return nullptr;
    return static_cast<const xc::SchemaElementDecl *>(decl);
}

ValidationIssue::Expected Describe(const xc::DatatypeValidator *type)
{
    ValidationIssue::Expected expected;
    std::map<std::string, std::string> limits;
    bool enumerated = false;
    for (const xc::DatatypeValidator *t = type; t; t = t->getBaseValidator()) {
        if (expected.typeName.empty() && !t->getAnonymous() && t->getTypeLocalName())
            expected.typeName = U8(t->getTypeLocalName());
        if (!enumerated) {
            if (const auto *values = const_cast<xc::DatatypeValidator *>(t)->getEnumString()) {
                enumerated = true;
                expected.enumerationCount = values->size();
                for (XMLSize_t i = 0; i < values->size() && i < MostValues; ++i)
                    expected.enumeration.push_back(U8(values->elementAt(i)));
            }
        }
        // The built-in types' own facets (an integer's pattern, say) are the type's name; the
        // most basic one's pattern tells a value that is not of that type at all.
        const bool builtIn
            = xc::XMLString::equals(t->getTypeUri(), xc::SchemaSymbols::fgURI_SCHEMAFORSCHEMA);
        xc::RefHashTableOf<xc::KVStringPair> *facets = t->getFacets();
        if (builtIn) {
            const xc::KVStringPair *pattern
                = facets ? facets->get(xc::SchemaSymbols::fgELT_PATTERN) : nullptr;
            if (pattern && t->getTypeLocalName()) {
                expected.builtInType = U8(t->getTypeLocalName());
                expected.builtInPattern = U8(pattern->getValue());
            }
        } else if (facets) {
            xc::RefHashTableOfEnumerator<xc::KVStringPair> each(facets);
            while (each.hasMoreElements()) {
                const xc::KVStringPair &facet = each.nextElement();
                limits.emplace(U8(facet.getKey()), U8(facet.getValue()));
            }
        }
    }
    if (const auto pattern = limits.find("pattern"); pattern != limits.end())
        expected.pattern = pattern->second;
    for (const char *name : LimitNames) {
        const auto limit = limits.find(name);
        if (limit == limits.end())
            continue;
        if (!expected.limits.empty())
            expected.limits += "; ";
        expected.limits += std::string(name) + "=" + limit->second;
    }
    return expected;
}

const xc::DatatypeValidator *TypeOf(const xc::SchemaElementDecl &decl, const std::string &attribute)
{
    if (attribute.empty()) {
        if (const xc::DatatypeValidator *type = decl.getDatatypeValidator())
            return type;
        const xc::ComplexTypeInfo *complex = decl.getComplexTypeInfo();
        return complex ? complex->getDatatypeValidator() : nullptr;
    }
    const std::size_t colon = attribute.find(':');
    const std::string local = colon == std::string::npos ? attribute : attribute.substr(colon + 1);
    xc::XMLAttDefList &list = decl.getAttDefList();
    for (XMLSize_t i = 0; i < list.getAttDefCount(); ++i) {
        const auto &def = static_cast<const xc::SchemaAttDef &>(list.getAttDef(i));
        if (def.getAttName() && U8(def.getAttName()->getLocalPart()) == local)
            return def.getDatatypeValidator();
    }
    return nullptr;
}

void CollectLeaves(const xc::ContentSpecNode *node, std::vector<const xc::QName *> &leaves)
{
    if (!node)
        return;
    if (node->getType() == xc::ContentSpecNode::Leaf) {
        if (const xc::QName *name = node->getElement();
            name && name->getLocalPart() && *name->getLocalPart())
            leaves.push_back(name);
        return;
    }
    CollectLeaves(node->getFirst(), leaves);
    CollectLeaves(node->getSecond(), leaves);
}

} // namespace

ExpectedLookup::Description ExpectedLookup::ForValue(
    const xc::XMLElementDecl *decl, const std::string &attribute)
{
    const xc::SchemaElementDecl *schemaDecl = SchemaDecl(decl);
    if (!schemaDecl)
        return nullptr;
    const xc::DatatypeValidator *type = TypeOf(*schemaDecl, attribute);
    if (!type)
        return nullptr;
    Description &known = FTypes[type];
    if (!known)
        known = std::make_shared<const ValidationIssue::Expected>(Describe(type));
    return known;
}

ExpectedLookup::Description ExpectedLookup::ForContent(const xc::XMLElementDecl *decl,
    xc::QName *const *children, std::size_t childCount, xc::XMLScanner &scanner,
    const PrefixOf &prefixOf)
{
    const xc::SchemaElementDecl *schemaDecl = SchemaDecl(decl);
    if (!schemaDecl)
        return nullptr;
    const xc::ComplexTypeInfo *complex = schemaDecl->getComplexTypeInfo();
    if (!complex)
        return nullptr;
    ValidationIssue::Expected expected;
    if (!complex->getAnonymous() && complex->getTypeLocalName())
        expected.typeName = U8(complex->getTypeLocalName());
    xc::XMLContentModel *model = const_cast<xc::SchemaElementDecl *>(schemaDecl)->getContentModel();
    xc::GrammarResolver *resolver = GrammarResolverOf(scanner);
    if (!model || !resolver)
        return std::make_shared<const ValidationIssue::Expected>(std::move(expected));
    // The elements the model names, as the document writes them.
    const auto nameOf = [&prefixOf](const xc::QName &name) {
        const std::optional<std::string> known = prefixOf(name.getURI());
        const std::string prefix = known ? *known : U8(name.getPrefix());
        return (prefix.empty() ? std::string() : prefix + ":") + U8(name.getLocalPart());
    };
    std::vector<const xc::QName *> leaves;
    CollectLeaves(complex->getContentSpec(), leaves);
    std::vector<std::pair<const xc::QName *, std::string>> named;
    std::set<std::string> seen;
    for (const xc::QName *leaf : leaves) {
        std::string name = nameOf(*leaf);
        if (seen.insert(name).second)
            named.emplace_back(leaf, std::move(name));
    }
    // What the model allows depends on the element, the children before the fault and those
    // names only.
    std::u16string key;
    for (std::size_t i = 0; i < childCount; ++i) {
        key += static_cast<char16_t>(children[i]->getURI() & 0xFFFF);
        key += static_cast<char16_t>(children[i]->getURI() >> 16);
        key += children[i]->getLocalPart();
        key += u'\0';
    }
    key += u'\1';
    for (const auto &[leaf, name] : named) {
        key += std::u16string(name.begin(), name.end());
        key += u'\0';
    }
    Description &known = FContents[{decl, std::move(key)}];
    if (known)
        return known;

    const unsigned int empty = scanner.getEmptyNamespaceId();
    std::vector<xc::QName *> trial(children, children + childCount);
    XMLSize_t failing = childCount;
    if (model->validateContentSpecial(trial.data(), trial.size(), empty, resolver,
            resolver->getStringPool(), &failing, scanner.getMemoryManager()))
        failing = childCount;
    if (failing < childCount)
        expected.refusedElement = nameOf(*children[failing]);
    trial.resize(std::min<std::size_t>(failing, childCount));
    for (const auto &[leaf, name] : named) {
        trial.push_back(const_cast<xc::QName *>(leaf));
        XMLSize_t at = 0;
        const bool whole = model->validateContentSpecial(trial.data(), trial.size(), empty,
            resolver, resolver->getStringPool(), &at, scanner.getMemoryManager());
        trial.pop_back();
        if (whole || at >= trial.size() + 1)
            expected.allowedElements.push_back(name);
    }
    known = std::make_shared<const ValidationIssue::Expected>(std::move(expected));
    return known;
}

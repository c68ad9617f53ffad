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

#include <algorithm>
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

// Tries sequences of children on a compiled content model.
class ContentTrial
{
public:
    ContentTrial(xc::XMLContentModel &model, xc::GrammarResolver &resolver, xc::XMLScanner &scanner)
        : FModel(model)
        , FResolver(resolver)
        , FScanner(scanner)
    {
    }

    // Index of the first child the model refuses; the count of children when it takes them all
    // (as the whole content or the start of it).
    std::size_t FirstRefused(std::vector<xc::QName *> &children)
    {
        FSteps += children.size() + 1;
        XMLSize_t failing = children.size();
        if (FModel.validateContentSpecial(children.data(), children.size(),
                FScanner.getEmptyNamespaceId(), &FResolver, FResolver.getStringPool(), &failing,
                FScanner.getMemoryManager()))
            return children.size();
        return std::min<std::size_t>(failing, children.size());
    }

    // Whether the model takes children followed by next as the start of its content.
    bool TakesWith(std::vector<xc::QName *> &children, xc::QName *next)
    {
        children.push_back(next);
        const bool takes = FirstRefused(children) == children.size();
        children.pop_back();
        return takes;
    }

    // Children tried so far, each counted once per try: the work done.
    std::size_t Steps() const { return FSteps; }

private:
    xc::XMLContentModel &FModel;
    xc::GrammarResolver &FResolver;
    xc::XMLScanner &FScanner;
    std::size_t FSteps = 0;
};

// The search for missing elements gives up past this many children tried (a content of very
// many children before the fault, or a model of many optional elements).
constexpr std::size_t MostTrialSteps = 4'000'000;

// The fewest of the model's elements (indexes into leaves), in their order, that put between
// the accepted children and the refused one let the model take it: the required elements left
// out before it. A search by length, the model's own order first among equals; empty when no
// elements would do or the search passes its bound. Sequences after which the model allows the
// same elements are taken for one: what may follow them is the same.
std::vector<std::size_t> MissingBefore(ContentTrial &trial,
    const std::vector<xc::QName *> &accepted, xc::QName *refused,
    const std::vector<xc::QName *> &leaves)
{
    std::vector<std::vector<std::size_t>> level {{}};
    std::set<std::vector<bool>> states;
    std::vector<xc::QName *> children;
    while (!level.empty()) {
        std::vector<std::vector<std::size_t>> next;
        for (const std::vector<std::size_t> &added : level) {
            children = accepted;
            for (const std::size_t leaf : added)
                children.push_back(leaves[leaf]);
            std::vector<bool> allowed(leaves.size());
            for (std::size_t leaf = 0; leaf < leaves.size(); ++leaf)
                allowed[leaf] = trial.TakesWith(children, leaves[leaf]);
            if (trial.Steps() > MostTrialSteps)
                return {};
            if (!states.insert(allowed).second)
                continue;
            for (std::size_t leaf = 0; leaf < leaves.size(); ++leaf) {
                if (!allowed[leaf])
                    continue;
                children.push_back(leaves[leaf]);
                const bool found = trial.TakesWith(children, refused);
                children.pop_back();
                next.push_back(added);
                next.back().push_back(leaf);
                if (found)
                    return next.back();
            }
        }
        level = std::move(next);
    }
    return {};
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
    const PrefixOf &prefixOf, std::size_t *refusedAt)
{
    if (refusedAt)
        *refusedAt = childCount;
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
    std::vector<xc::QName *> named;
    std::vector<std::string> names;
    std::set<std::string> seen;
    for (const xc::QName *leaf : leaves) {
        std::string name = nameOf(*leaf);
        if (seen.insert(name).second) {
            named.push_back(const_cast<xc::QName *>(leaf));
            names.push_back(std::move(name));
        }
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
    for (const std::string &name : names) {
        key += std::u16string(name.begin(), name.end());
        key += u'\0';
    }
    Content &known = FContents[{decl, std::move(key)}];
    if (!known.description) {
        ContentTrial trial(*model, *resolver, scanner);
        std::vector<xc::QName *> accepted(children, children + childCount);
        const std::size_t failing = trial.FirstRefused(accepted);
        known.refusedAt = failing;
        accepted.resize(failing);
        if (failing < childCount) {
            expected.refusedElement = nameOf(*children[failing]);
            for (const std::size_t leaf : MissingBefore(trial, accepted, children[failing], named))
                expected.missingElements.push_back(names[leaf]);
        }
        for (std::size_t i = 0; i < named.size(); ++i) {
            if (trial.TakesWith(accepted, named[i]))
                expected.allowedElements.push_back(names[i]);
        }
        known.description = std::make_shared<const ValidationIssue::Expected>(std::move(expected));
    }
    if (refusedAt)
        *refusedAt = known.refusedAt;
    return known.description;
}

// Whether the compiled content model of a collection's root lets its members be validated apart.
#include "root_content_model.h"

#include "xerces_text.h"

#include <xercesc/framework/XMLGrammarPool.hpp>
#include <xercesc/util/StringPool.hpp>
#include <xercesc/validators/common/ContentSpecNode.hpp>
#include <xercesc/validators/schema/ComplexTypeInfo.hpp>
#include <xercesc/validators/schema/SchemaElementDecl.hpp>
#include <xercesc/validators/schema/SchemaGrammar.hpp>

#include <vector>

namespace xc = XERCES_CPP_NAMESPACE;

namespace {

using Node = xc::ContentSpecNode;

constexpr int Unbounded = -1;

bool IsSequence(const Node &node)
{
    return node.getType() == Node::Sequence || node.getType() == Node::ModelGroupSequence;
}

bool IsChoice(const Node &node)
{
    return node.getType() == Node::Choice || node.getType() == Node::ModelGroupChoice;
}

bool IsWildcard(const Node &node)
{
    const int type = node.getType() & 0x0f;
    return type == Node::Any || type == Node::Any_Other || type == Node::Any_NS;
}

bool Once(const Node &node)
{
    return node.getMinOccurs() == 1 && node.getMaxOccurs() == 1;
}

// The particles of a content model in their order, sequences that do not repeat opened up.
void Flatten(const Node *node, std::vector<const Node *> &items)
{
    if (!node)
        return;
    if (IsSequence(*node) && node->getMaxOccurs() == 1 && node->getMinOccurs() == 1) {
        Flatten(node->getFirst(), items);
        Flatten(node->getSecond(), items);
        return;
    }
    items.push_back(node);
}

// Whether a particle may match no element at all.
bool Emptiable(const Node *node)
{
    if (!node || node->getMinOccurs() == 0)
        return true;
    switch (node->getType()) {
    case Node::ZeroOrOne:
    case Node::ZeroOrMore:
        return true;
    case Node::OneOrMore:
        return Emptiable(node->getFirst());
    case Node::Sequence:
    case Node::ModelGroupSequence:
    case Node::All:
        return Emptiable(node->getFirst()) && Emptiable(node->getSecond());
    case Node::Choice:
    case Node::ModelGroupChoice:
        return Emptiable(node->getFirst()) || Emptiable(node->getSecond());
    default:
        return false;
    }
}

bool HoldsWildcard(const Node *node)
{
    if (!node)
        return false;
    return IsWildcard(*node) || HoldsWildcard(node->getFirst()) || HoldsWildcard(node->getSecond());
}

// Whether, its own occurrence aside, a particle matches exactly one element each time: an
// element, a wildcard, or a choice (or a one-item sequence) of such particles that occur once.
bool MatchesOneElement(const Node *node)
{
    if (!node)
        return false;
    if (node->getType() == Node::Leaf || IsWildcard(*node))
        return true;
    const auto once
        = [](const Node *child) { return child && Once(*child) && MatchesOneElement(child); };
    if (IsChoice(*node))
        return once(node->getFirst()) && (!node->getSecond() || once(node->getSecond()));
    if (IsSequence(*node))
        return !node->getSecond() && once(node->getFirst());
    return false;
}

class ContentModelCheck
{
public:
    ContentModelCheck(xc::XMLGrammarPool &pool, const DocumentLayout &layout)
        : FPool(pool)
        , FLayout(layout)
    {
    }

    std::string Run()
    {
        const xc::SchemaElementDecl *root
            = GlobalDecl(FLayout.rootNamespace, Local(FLayout.rootName));
        if (!root)
            return "the root element is not declared";
        const xc::ComplexTypeInfo *type = root->getComplexTypeInfo();
        // Only element content: the scan has seen nothing but white space between the root's
        // children, which such a content model ignores.
        if (!type || type->getContentType() != xc::SchemaElementDecl::Children
            || !type->getContentSpec())
            return "the root's content is not of elements only";
        // Nothing but the member's own particle may take a member: an element the member stands
        // in for (a substitution group head) is ruled out with the member's declaration below.
        if (HoldsWildcard(type->getContentSpec()))
            return "the root's content model holds a wildcard";
        // Keys and uniqueness over the members would span the parts.
        if (root->getIdentityConstraintCount() > 0)
            return "the root has identity constraints";
        std::vector<const Node *> items;
        Flatten(type->getContentSpec(), items);
        for (const auto &[ns, local] : FLayout.memberElements) {
            if (const std::string why = CheckRun(items, ns, local, true, nullptr); !why.empty())
                return why;
        }
        if (!FLayout.containerName.empty()) {
            // A part of the container's children holds the container once, where the file does.
            const Node *particle = nullptr;
            if (const std::string why = CheckRun(items, FLayout.containerNamespace,
                    Local(FLayout.containerName), false, &particle);
                !why.empty())
                return why;
            return CheckContainer(*particle);
        }
        return {};
    }

private:
    static std::string_view Local(std::string_view name)
    {
        const std::size_t colon = name.find(':');
        return colon == std::string_view::npos ? name : name.substr(colon + 1);
    }

    const xc::SchemaElementDecl *GlobalDecl(const std::string &ns, std::string_view local) const
    {
        auto grammars = FPool.getGrammarEnumerator();
        while (grammars.hasMoreElements()) {
            xc::Grammar &grammar = grammars.nextElement();
            if (grammar.getGrammarType() != xc::Grammar::SchemaGrammarType
                || U8(grammar.getTargetNamespace()) != ns)
                continue;
            auto decls = static_cast<xc::SchemaGrammar &>(grammar).getElemEnumerator();
            while (decls.hasMoreElements()) {
                const xc::SchemaElementDecl &decl = decls.nextElement();
                if (decl.getEnclosingScope() == xc::Grammar::TOP_LEVEL_SCOPE
                    && U8(decl.getBaseName()) == local)
                    return &decl;
            }
        }
        return nullptr;
    }

    bool Names(const Node &leaf, const std::string &ns, std::string_view local) const
    {
        const xc::QName *name = leaf.getElement();
        return name && U8(name->getLocalPart()) == local
            && U8(FPool.getURIStringPool()->getValueForId(name->getURI())) == ns;
    }

    // Each assumption about the particle of the element that the parts cut between (a member),
    // or that each part holds once (the container), with the rule that checks it.
    std::string CheckRun(const std::vector<const Node *> &items, const std::string &ns,
        std::string_view local, bool repeats, const Node **found) const
    {
        std::size_t at = items.size();
        for (std::size_t i = 0; i < items.size(); ++i) {
            const Node &item = *items[i];
            if (item.getType() == Node::Leaf && Names(item, ns, local)) {
                // One particle takes the element wherever it stands in a part, so that after it
                // the content model is in one state, the one it is in the file at the cut.
                if (at != items.size())
                    return "the member's element has more than one particle";
                at = i;
            }
        }
        if (at == items.size())
            return "the member's element is not a particle of the root's own sequence";
        // Nowhere else: not inside a choice or a repeated group of the root's content.
        std::size_t named = 0;
        CountNamed(items, ns, local, named);
        if (named != 1)
            return "the member's element stands in another particle too";
        const Node &particle = *items[at];
        const auto *decl = dynamic_cast<const xc::SchemaElementDecl *>(particle.getElementDecl());
        if (!decl)
            return "the member's particle has no declaration";
        // An element that stands in for another could be taken by the head's particle too.
        if (decl->getSubstitutionGroupElem())
            return "the member's element stands in for another element";
        // Every part holds at least one member (or one container), and a run of members may be as
        // long as the file makes it.
        if (particle.getMinOccurs() > 1)
            return "the member's particle needs more than one";
        if (repeats && particle.getMaxOccurs() != Unbounded)
            return "the member's particle does not repeat without bound";
        // A part after the first starts with its member: nothing the file holds before the members
        // may be needed.
        for (std::size_t i = 0; i < at; ++i) {
            if (!Emptiable(items[i]))
                return "a particle before the members is required";
        }
        // A part before the last ends with its member: nothing after them may be needed.
        for (std::size_t i = at + 1; i < items.size(); ++i) {
            if (!Emptiable(items[i]))
                return "a particle after the members is required";
        }
        if (found)
            *found = &particle;
        return {};
    }

    void CountNamed(const std::vector<const Node *> &items, const std::string &ns,
        std::string_view local, std::size_t &named) const
    {
        std::vector<const Node *> open(items.begin(), items.end());
        while (!open.empty()) {
            const Node *node = open.back();
            open.pop_back();
            if (!node)
                continue;
            if (node->getType() == Node::Leaf && Names(*node, ns, local))
                ++named;
            open.push_back(node->getFirst());
            open.push_back(node->getSecond());
        }
    }

    // The container's children are cut between any two of them: its content model must take
    // any run of them as it takes each child alone.
    std::string CheckContainer(const Node &container) const
    {
        const auto *decl = dynamic_cast<const xc::SchemaElementDecl *>(container.getElementDecl());
        const xc::ComplexTypeInfo *type = decl->getComplexTypeInfo();
        if (!type || type->getContentType() != xc::SchemaElementDecl::Children
            || !type->getContentSpec())
            return "the container's content is not of elements only";
        if (decl->getIdentityConstraintCount() > 0)
            return "the container has identity constraints";
        std::vector<const Node *> items;
        Flatten(type->getContentSpec(), items);
        if (items.size() != 1)
            return "the container's content is not one particle";
        const Node &particle = *items.front();
        if (particle.getMinOccurs() > 1 || particle.getMaxOccurs() != Unbounded)
            return "the container's particle does not repeat from one without bound";
        if (!MatchesOneElement(&particle))
            return "the container's particle takes more than one element at a time";
        return {};
    }

    xc::XMLGrammarPool &FPool;
    const DocumentLayout &FLayout;
};

} // namespace

std::string RootContentModelRuleBroken(xc::XMLGrammarPool &pool, const DocumentLayout &layout)
{
    return ContentModelCheck(pool, layout).Run();
}

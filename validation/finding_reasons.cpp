// Reasons of findings composed in the interface language from their kinds and values.
#include "finding_reasons.h"

#include "finding_kinds.h"
#include "lang.h"
#include "text.h"

#include <string_view>

namespace {

// The texts kinds share with their family when they have none of their own.
struct Family
{
    const char *prefix;
    const char *key;
    std::string (*text)();
};
const Family Families[] = {
    {"XMLExcepts.VALUE_", "msgReason_Value",
        [] {
            return TranslateMsg(
                "msgReason_Value", "{subject}: wartość „{0}” jest niepoprawna{oftype}.");
        }},
    {"XMLExcepts.DateTime_", "msgReason_DateTime",
        [] {
            return TranslateMsg("msgReason_DateTime",
                "{subject}: „{0}” nie jest poprawną datą ani czasem{oftype}.");
        }},
    {"XMLExcepts.XMLNUM_", "msgReason_Number",
        [] {
            return TranslateMsg("msgReason_Number", "{subject}: wartość jest niepoprawna{oftype}.");
        }},
};

// The texts of a value that misses the pattern of a built-in type, and so is not of that type
// at all, rather than the built-in pattern, which means little to a reader.
struct BuiltIn
{
    const char *type;
    const char *key;
    const char *polish;
};
const BuiltIn BuiltIns[] = {
    {"integer", "msgReason_NotAnInteger",
        "{subject}: wartość „{0}” nie jest liczbą całkowitą (typ {type})."},
    {"language", "msgReason_NotALanguage",
        "{subject}: wartość „{0}” nie jest poprawnym kodem języka (typ {type})."},
};

// The texts of a content whose required elements were left out before the child it refused:
// one of them, or several.
struct Missing
{
    const char *key;
    const char *polish;
};
const Missing MissingOne = {"msgReason_MissingElementBefore",
    "Element {element}: brakuje wymaganego elementu {missing} przed {refused}."};
const Missing MissingMany = {"msgReason_MissingElementsBefore",
    "Element {element}: brakuje wymaganych elementów {missing} przed {refused}."};

// What stands for a value left out.
constexpr std::string_view Elided = "…";

std::string LastStep(const std::string &path)
{
    const std::size_t slash = path.rfind('/');
    return slash == std::string::npos ? path : path.substr(slash + 1);
}

std::string WithoutLastStep(const std::string &path)
{
    const std::size_t slash = path.rfind('/');
    return slash == std::string::npos ? std::string() : path.substr(0, slash);
}

std::string LocalPart(const std::string &name)
{
    const std::size_t colon = name.find(':');
    return colon == std::string::npos ? name : name.substr(colon + 1);
}

std::string Joined(const std::vector<std::string> &items)
{
    std::string all;
    for (const std::string &item : items) {
        if (!all.empty())
            all += ", ";
        all += item;
    }
    return all;
}

// Whether a value of a message varies from one finding of its kind to the next: a quoted one,
// or the value itself and its measured length or digits in a value's message. Names of
// elements and attributes, facets and limits stay.
bool Varies(std::string_view kind, std::size_t index, std::string_view before)
{
    if (before.ends_with("„") || before.ends_with("'") || before.ends_with("\""))
        return true;
    for (const Family &family : Families) {
        if (kind.starts_with(family.prefix)) {
            return index == 0
                || (index == 1
                    && (kind.ends_with("Len") || kind.ends_with("totalDigit")
                        || kind.ends_with("fractDigit")));
        }
    }
    return false;
}

} // namespace

const std::string &FindingReasons::Text(const std::string &key, const char *polish)
{
    auto known = FTexts.find(key);
    if (known == FTexts.end())
        known = FTexts.emplace(key, TranslateMsg(key, polish)).first;
    return known->second;
}

void FindingReasons::LoadCommonTexts()
{
    if (FCommonLoaded)
        return;
    FCommonLoaded = true;
    FSubjectElement = TranslateMsg("msgReasonSubjectElement", "Element %s");
    FSubjectAttribute = TranslateMsg("msgReasonSubjectAttribute", "Atrybut %s elementu %s");
    FOfType = TranslateMsg("msgReasonOfType", "typu %s");
    FMoreValues = TranslateMsg("msgReasonMoreValues", "%s i %s innych");
    FNoElements = TranslateMsg("msgReasonNoElements", "żaden element");
}

std::vector<std::string> FindingReasonKeys()
{
    std::vector<std::string> keys;
    for (const FindingKind &kind : FindingKinds()) {
        if (kind.polish)
            keys.push_back(FindingReasonKey(kind.name));
    }
    for (const Family &family : Families)
        keys.push_back(family.key);
    for (const BuiltIn &builtIn : BuiltIns)
        keys.push_back(builtIn.key);
    keys.push_back(MissingOne.key);
    keys.push_back(MissingMany.key);
    return keys;
}

std::string FindingReasons::Compose(const ValidationIssue &issue, bool withValues)
{
    if (issue.kind.empty())
        return issue.reason;
    std::string kindName = issue.kind;
    std::string element = LastStep(issue.path);
    const ValidationIssue::Expected &expected = issue.Allowed();
    // The parser names the refused child by its local name only; an empty element checked
    // for its content is named as the element refused in it.
    std::string refused = issue.parameters.empty() ? std::string() : issue.parameters.front();
    const std::string *found = nullptr;
    if (kindName == "XMLValid.ElementNotValidForContent") {
        if (!expected.refusedElement.empty()) {
            refused = expected.refusedElement;
            // The finding stands at the refused child: the content is its parent's.
            if (element == refused)
                element = LastStep(WithoutLastStep(issue.path));
            if (!expected.missingElements.empty()) {
                const Missing &missing
                    = expected.missingElements.size() == 1 ? MissingOne : MissingMany;
                found = &Text(missing.key, missing.polish);
            }
        } else if (refused == element || refused == LocalPart(element)) {
            kindName = "XMLValid.NotEnoughElemsForCM";
        }
    }
    const FindingKind *kind = FindFindingKind(kindName);
    // A value that misses the pattern of its built-in type is not of that type at all.
    if (!found && kindName == "XMLExcepts.VALUE_NotMatch_Pattern" && issue.parameters.size() > 1
        && !expected.builtInPattern.empty() && issue.parameters[1] == expected.builtInPattern) {
        for (const BuiltIn &builtIn : BuiltIns) {
            if (expected.builtInType == builtIn.type)
                found = &Text(builtIn.key, builtIn.polish);
        }
    }
    if (!found && kind && kind->polish) {
        auto known = FKindTexts.find(kind);
        if (known == FKindTexts.end())
            known
                = FKindTexts.emplace(kind, &Text(FindingReasonKey(kind->name), kind->polish)).first;
        found = known->second;
    }
    if (!found) {
        for (const Family &family : Families) {
            if (kindName.starts_with(family.prefix)) {
                auto known = FTexts.find(family.key);
                if (known == FTexts.end())
                    known = FTexts.emplace(family.key, family.text()).first;
                found = &known->second;
            }
        }
    }
    if (!found)
        return issue.parserReason.empty() ? issue.reason : issue.parserReason;
    LoadCommonTexts();

    std::string subject = issue.attribute.empty()
        ? text::Format(FSubjectElement, {element})
        : text::Format(FSubjectAttribute, {issue.attribute, element});
    std::string values;
    if (!expected.enumeration.empty()) {
        values = Joined(expected.enumeration);
        if (expected.enumerationCount > expected.enumeration.size())
            values = text::Format(FMoreValues,
                {values, std::to_string(expected.enumerationCount - expected.enumeration.size())});
        values = " (" + values + ")";
    }
    const std::string ofType = expected.typeName.empty()
        ? std::string()
        : " " + text::Format(FOfType, {expected.typeName});
    const std::string elements
        = expected.allowedElements.empty() ? FNoElements : Joined(expected.allowedElements);

    const std::string &pattern = *found;
    std::string out;
    out.reserve(pattern.size() + 64);
    for (std::size_t i = 0; i < pattern.size(); ++i) {
        const std::size_t close = pattern[i] == '{' ? pattern.find('}', i) : std::string::npos;
        if (close == std::string::npos) {
            out += pattern[i];
            continue;
        }
        const std::string_view name(pattern.data() + i + 1, close - i - 1);
        if (name.size() == 1 && name[0] >= '0' && name[0] <= '9') {
            const auto index = static_cast<std::size_t>(name[0] - '0');
            if (!withValues && Varies(kindName, index, out))
                out += Elided;
            else if (index < issue.parameters.size())
                out += issue.parameters[index];
        } else if (name == "element") {
            out += element;
        } else if (name == "refused") {
            out += refused;
        } else if (name == "attribute") {
            out += issue.attribute;
        } else if (name == "subject") {
            out += subject;
        } else if (name == "oftype") {
            out += ofType;
        } else if (name == "type") {
            out += expected.typeName;
        } else if (name == "values") {
            out += values;
        } else if (name == "elements") {
            out += elements;
        } else if (name == "missing") {
            out += Joined(expected.missingElements);
        } else {
            out.append(pattern, i, close - i + 1); // not ours: kept as written
        }
        i = close;
    }
    return out;
}

void ComposeReasons(std::vector<ValidationIssue> &issues)
{
    FindingReasons reasons;
    for (ValidationIssue &issue : issues) {
        try {
            issue.reason = reasons.Compose(issue);
        } catch (const text::FormatError &) {
            // A language file's text that does not fit its values: the parser's text stands.
        }
    }
}

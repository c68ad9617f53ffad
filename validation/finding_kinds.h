// The kinds of finding the parser reports, and the values it put into each one's text.
#pragma once

#include <string>
#include <string_view>
#include <vector>

// Where a parser message comes from: its catalogue of well-formedness and schema errors, of
// validity errors, or of exceptions (datatype values, files, encodings).
enum class FindingDomain { Xml, Validity, Exception };

struct FindingKind
{
    FindingDomain domain;
    unsigned code;
    const char *name; // "XMLValid.NotEnumValue": stable across languages and parser versions
    // The reason in Polish, with the values put in by ComposeReason; null where the kind shares
    // the text of its family or keeps the parser's own text.
    const char *polish = nullptr;
    // Which of the message's values names an attribute; -1 when none does.
    int attributeParameter = -1;
};

// Key of a kind's reason in the language files: "msgReason_XMLValid_NotEnumValue".
std::string FindingReasonKey(const std::string &kindName);

// Every kind the parser can report for an instance document, in one table.
const std::vector<FindingKind> &FindingKinds();

// The kind of a code, or null for one the table does not know.
const FindingKind *FindFindingKind(FindingDomain domain, unsigned code);

// The kind of a name, or null for one the table does not know.
const FindingKind *FindFindingKind(std::string_view name);

// Name of a kind the table may not know: "XMLValid.17" then.
std::string FindingKindName(FindingDomain domain, unsigned code);

// The values the parser put into text, read back from the template of its message, in the
// template's order ({0}, {1}...); empty when the text does not follow the template.
std::vector<std::string> MessageParameters(
    FindingDomain domain, unsigned code, std::string_view text);

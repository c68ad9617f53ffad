// Reasons of findings composed in the interface language from their kinds and values.
#pragma once

#include "validation_types.h"

#include <map>
#include <string>
#include <unordered_map>
#include <vector>

struct FindingKind;

// Composes reasons with the texts of the current language file, each read once.
class FindingReasons
{
public:
    // The reason of an issue in the interface language, naming its element and, for a value,
    // its type and what the type allows. withValues false leaves out what varies from one
    // finding of a kind to the next (the values the parser quotes) and keeps the rest. An issue
    // whose kind has no text keeps the parser's own text.
    std::string Compose(const ValidationIssue &issue, bool withValues = true);

private:
    const std::string &Text(const std::string &key, const char *polish);
    void LoadCommonTexts();

    std::map<std::string, std::string> FTexts;
    std::unordered_map<const FindingKind *, const std::string *> FKindTexts; // into FTexts
    bool FCommonLoaded = false;
    std::string FSubjectElement, FSubjectAttribute, FOfType, FMoreValues, FNoElements;
};

// Keys of the kinds' and their families' reasons in the language files.
std::vector<std::string> FindingReasonKeys();

// Sets the reason of every issue that has a kind to its composed text.
void ComposeReasons(std::vector<ValidationIssue> &issues);

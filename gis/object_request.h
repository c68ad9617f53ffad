// What the terminal program hands to the export of faulty objects: each file and its findings.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

// One finding, by its place in the file and what it says.
struct ObjectFinding
{
    std::int64_t line = 0; // from 1, as the parser counts
    std::int64_t column = 0;
    std::string kind; // stable kind of the finding; may be empty
    std::string reason; // composed in the interface language
    std::string feature; // gml:id of its object, when the validation named it
};

struct FileFindings
{
    std::string path;
    std::vector<ObjectFinding> findings; // in the parser's order
};

// The request as a JSON document, and back; reading gives nullopt (and why) for a text that is
// no such request.
std::string WriteObjectRequest(const std::vector<FileFindings> &files);
std::optional<std::vector<FileFindings>> ReadObjectRequest(
    std::string_view json, std::string &error);

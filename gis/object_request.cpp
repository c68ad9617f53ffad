// What the terminal program hands to the export of faulty objects: each file and its findings.
#include "object_request.h"

#include <nlohmann/json.hpp>

std::string WriteObjectRequest(const std::vector<FileFindings> &files)
{
    nlohmann::json list = nlohmann::json::array();
    for (const FileFindings &file : files) {
        nlohmann::json findings = nlohmann::json::array();
        for (const ObjectFinding &f : file.findings) {
            findings.push_back({{"line", f.line}, {"column", f.column}, {"kind", f.kind},
                {"reason", f.reason}, {"feature", f.feature}});
        }
        list.push_back({{"path", file.path}, {"findings", std::move(findings)}});
    }
    // Texts that are no valid UTF-8 (a path in another encoding) are carried with the bad bytes
    // replaced rather than refused.
    return nlohmann::json {{"files", std::move(list)}}.dump(
        -1, ' ', false, nlohmann::json::error_handler_t::replace);
}

std::optional<std::vector<FileFindings>> ReadObjectRequest(
    std::string_view json, std::string &error)
{
    try {
        const nlohmann::json document = nlohmann::json::parse(json);
        std::vector<FileFindings> files;
        for (const nlohmann::json &file : document.at("files")) {
            FileFindings entry;
            entry.path = file.at("path").get<std::string>();
            for (const nlohmann::json &f : file.at("findings")) {
                entry.findings.push_back({f.at("line").get<std::int64_t>(),
                    f.at("column").get<std::int64_t>(), f.value("kind", std::string()),
                    f.value("reason", std::string()), f.value("feature", std::string())});
            }
            files.push_back(std::move(entry));
        }
        return files;
    } catch (const nlohmann::json::exception &e) {
        error = e.what();
        return std::nullopt;
    }
}

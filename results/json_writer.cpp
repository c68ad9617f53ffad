// The results of a run as one JSON document, written a file at a time.
#include "json_writer.h"

#include "app_identity.h"
#include "block_output.h"
#include "text.h"

#include <QByteArray>

#include <nlohmann/json.hpp>

#include <ostream>
#include <string>

namespace {

using json = nlohmann::ordered_json;

// Text that is not UTF-8 (a line of a file in another encoding) is written with U+FFFD.
std::string Dump(const json &value)
{
    return value.dump(-1, ' ', false, json::error_handler_t::replace);
}

// One entry of the files array, written and flushed at once. A path that is not UTF-8 is
// shown with U+FFFD in "path"; "pathBytes" keeps its exact bytes (base64) so that a tool can
// find the file again.
void AddPathBytes(json &entry, const std::string &path)
{
    if (!text::IsValidUtf8(path)) {
        entry["pathBytes"]
            = QByteArray(path.data(), static_cast<qsizetype>(path.size())).toBase64().toStdString();
    }
}

void WriteEntry(std::ostream &out, bool &first, json entry, const std::string &path)
{
    AddPathBytes(entry, path);
    out << (first ? "\n" : ",\n") << Dump(entry);
    first = false;
    out.flush();
}

const char *StatusName(ValidationStatus status)
{
    switch (status) {
    case ValidationStatus::ParserUnavailable:
        return "parserUnavailable";
    case ValidationStatus::FileNotLoaded:
        return "fileNotLoaded";
    case ValidationStatus::Cancelled:
        return "cancelled";
    case ValidationStatus::Completed:
        break;
    }
    return "completed";
}

// Every finding makes the verdict negative: a parser's warning is an error here.
const char *SeverityName(ValidationIssue::Severity severity)
{
    return severity == ValidationIssue::Severity::Fatal ? "fatal" : "error";
}

const char *ProblemName(TargetProblem problem)
{
    return problem == TargetProblem::Missing ? "missing" : "unreadable";
}

// The object's identifier, or null where the data model gives none.
json ObjectIdJson(const ValidationIssue::ObjectId &id)
{
    if (id == ValidationIssue::ObjectId {})
        return nullptr;
    return {{"namespace", id.namespaceName}, {"localId", id.localId}, {"versionId", id.versionId}};
}

// What the grammar allowed, or null where nothing is known.
json ExpectedJson(const ValidationIssue::Expected &expected)
{
    if (expected == ValidationIssue::Expected {})
        return nullptr;
    return {{"typeName", expected.typeName}, {"enumeration", expected.enumeration},
        {"enumerationCount", expected.enumerationCount}, {"pattern", expected.pattern},
        {"limits", expected.limits}, {"allowedElements", expected.allowedElements},
        {"missingElements", expected.missingElements}};
}

} // namespace

JsonWriter::JsonWriter(const std::string &schemasPath, std::ostream &out)
    : FOut(out)
{
    // The document is framed here so that each file is written as soon as it is done.
    FOut << "{\"software\":" << Dump(AppNameVer()) << ",\"schemasFolder\":" << Dump(schemasPath)
         << ",\"files\":[";
}

void JsonWriter::File(const CheckedFile &file)
{
    if (!file.result) {
        const json entry
            = {{"path", file.path}, {"valid", false}, {"status", ProblemName(file.problem)},
                {"reason", file.problemReason}, {"schemaSet", nullptr}, {"seconds", 0},
                {"findings", json::array()}, {"unlistedFindings", 0}};
        WriteEntry(FOut, FFirst, entry, file.path);
        return;
    }
    const ValidationResult &result = *file.result;
    // The file's fields, then its findings one by one as each is made, so that the findings
    // of a large file are never held a second time.
    // installedSchemas: the installed schemas that stood in for those the file names not.
    json entry = {{"path", file.path}, {"valid", file.valid}, {"status", StatusName(result.status)},
        {"schemaSet", file.schemaSet.empty() ? json(nullptr) : json(file.schemaSet)},
        {"installedSchemas", result.installedSchemas}, {"seconds", file.seconds}};
    AddPathBytes(entry, file.path);
    std::string fields = Dump(entry);
    fields.pop_back(); // the closing brace
    BlockOutput out(FOut, BlockOutput::Conversion::None);
    out.Write(FFirst ? "\n" : ",\n");
    out.Write(fields);
    out.Write(",\"findings\":[");
    bool first = true;
    const auto write = [&](const json &finding) {
        out.Write(first ? "" : ",");
        out.Write(Dump(finding));
        first = false;
    };
    if (result.status != ValidationStatus::Completed) {
        write({{"file", file.path}, {"line", 0}, {"column", 0}, {"severity", "fatal"},
            {"reason", StatusText(result)}, {"source", ""}});
    }
    for (const ValidationIssue &issue : result.issues) {
        json finding = {{"file", IssueFile(file, issue)}, {"line", issue.line},
            {"column", issue.column}, {"severity", SeverityName(issue.severity)},
            {"reason", issue.reason}, {"source", issue.sourceText}, {"kind", issue.kind},
            {"parameters", issue.parameters}, {"parserReason", issue.parserReason},
            {"path", issue.path}, {"attribute", issue.attribute},
            {"featureType", issue.featureType}, {"objectId", ObjectIdJson(issue.objectId)},
            {"expected", ExpectedJson(issue.Allowed())}};
        if (!issue.feature.empty())
            finding["feature"] = issue.feature;
        write(finding);
    }
    out.Write("],\"unlistedFindings\":" + std::to_string(result.unlistedIssues) + "}");
    out.Flush();
    FFirst = false;
}

void JsonWriter::End(std::size_t valid, std::size_t invalid, std::size_t failed, double seconds)
{
    FOut << "\n],\"valid\":" << valid << ",\"invalid\":" << invalid << ",\"failed\":" << failed
         << ",\"seconds\":" << Dump(seconds) << "}\n";
    FOut.flush();
}

// Choice of the output format.
#include "output_format.h"

#include "gnu_writer.h"
#include "json_writer.h"
#include "junit_writer.h"
#include "summary_writer.h"

// Turns a format's name into its value, and that value into the writer that produces it. Names
// must match exactly, so "JSON" or an empty name gives nothing.
std::optional<OutputFormat> ParseOutputFormat(std::string_view name)
{
    if (name == "text")
        return OutputFormat::Text;
    if (name == "gnu")
        return OutputFormat::Gnu;
    if (name == "json")
        return OutputFormat::Json;
    if (name == "junit")
        return OutputFormat::Junit;
    if (name == "summary")
        return OutputFormat::Summary;
    return std::nullopt;
}

std::unique_ptr<ResultWriter> MakeResultWriter(
    OutputFormat format, const std::string &schemasPath, std::ostream &out)
{
    switch (format) {
    case OutputFormat::Gnu:
        return std::make_unique<GnuWriter>(out);
    case OutputFormat::Json:
        // Only the JSON writer is given the schemas folder.
        return std::make_unique<JsonWriter>(schemasPath, out);
    case OutputFormat::Junit:
        return std::make_unique<JunitWriter>(out);
    case OutputFormat::Summary:
        return std::make_unique<SummaryWriter>(out);
    // Text has no writer here: the caller gets null and must test for it before use.
    case OutputFormat::Text:
        break;
    }
    return nullptr;
}

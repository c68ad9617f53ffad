// Formats in which brimwick-check writes its results for other tools to read.
#pragma once

#include "result_writer.h"

#include <iosfwd>
#include <memory>
#include <optional>
#include <string>
#include <string_view>

enum class OutputFormat { Text, Gnu, Json, Junit, Summary };

// "text", "gnu", "json", "junit" or "summary"; nothing for any other name.
std::optional<OutputFormat> ParseOutputFormat(std::string_view name);

// A writer of the gnu, json, junit or summary format; schemasPath is the installed schemas folder.
std::unique_ptr<ResultWriter> MakeResultWriter(
    OutputFormat format, const std::string &schemasPath, std::ostream &out);

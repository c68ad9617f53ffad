// The results of a run as one JSON document, written a file at a time.
#pragma once

#include "result_writer.h"

#include <string>

// {"software", "schemasFolder", "files": [{"path", "valid", "status", "schemaSet", "seconds",
// "findings": [{"file", "line", "column", "severity", "reason", "source", ...}],
// "unlistedFindings"}], "valid", "invalid", "seconds"}; unlistedFindings counts the findings
// past the listed ones.
class JsonWriter : public ResultWriter
{
public:
    JsonWriter(const std::string &schemasPath, std::ostream &out);
    void File(const CheckedFile &file) override;
    void End(std::size_t valid, std::size_t invalid, std::size_t failed, double seconds) override;

private:
    std::ostream &FOut;
    bool FFirst = true;
};

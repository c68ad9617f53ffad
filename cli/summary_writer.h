// A summary of each file that fits on a screen: its verdict and its findings counted by kind.
#pragma once

#include "result_writer.h"

// For each file its result line, the number of its findings, and a line per group of findings
// (most frequent first): count, feature types touched, reason without the varying values, and
// the lines of the first three.
class SummaryWriter : public ResultWriter
{
public:
    explicit SummaryWriter(std::ostream &out)
        : FOut(out)
    {
    }
    void File(const CheckedFile &file) override;
    void End(std::size_t, std::size_t, std::size_t, double) override { }

private:
    std::ostream &FOut;
};

// The results of a run as JUnit XML, the form CI systems show test results in.
#pragma once

#include "result_writer.h"

// <testsuites> holding for each file a <testsuite> of one <testcase>, with a <failure> that
// lists the findings of an invalid file; written a file at a time.
class JunitWriter : public ResultWriter
{
public:
    explicit JunitWriter(std::ostream &out);
    void File(const CheckedFile &file) override;
    void End(std::size_t valid, std::size_t invalid, double seconds) override;

private:
    std::ostream &FOut;
};

// The results of a run as JUnit XML, the form CI systems show test results in.
#pragma once

#include "result_writer.h"

#include <cstdio>
#include <memory>

// <testsuites> with the run's totals, holding for each file a <testsuite> of one <testcase>
// (with its start time, host and time), with a <failure> that lists the findings of an
// invalid file or an <error> for a file that could not be read. The suites wait in an
// unnamed temporary file until the totals are known, so that nothing large stays in memory.
class JunitWriter : public ResultWriter
{
public:
    explicit JunitWriter(std::ostream &out);
    void File(const CheckedFile &file) override;
    void End(std::size_t valid, std::size_t invalid, std::size_t failed, double seconds) override;

private:
    struct FileCloser
    {
        void operator()(std::FILE *file) const { std::fclose(file); }
    };
    std::ostream &FOut;
    std::unique_ptr<std::FILE, FileCloser> FSuites;
    std::string FHost;
    std::size_t FTests = 0;
    std::size_t FFailures = 0;
    std::size_t FErrors = 0;
};

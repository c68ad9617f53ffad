// Findings as compilers write them, one line each, for editors and CI to jump to.
#pragma once

#include "result_writer.h"

// "FILE:LINE:COLUMN: error: REASON" per finding ("fatal error:" for a fatal one), then the
// file's result line; names as the reports show them.
class GnuWriter : public ResultWriter
{
public:
    explicit GnuWriter(std::ostream &out)
        : FOut(out)
    {
    }
    void File(const CheckedFile &file) override;
    void End(std::size_t, std::size_t, std::size_t, double) override { }

private:
    std::ostream &FOut;
};

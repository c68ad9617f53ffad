// Text written to a stream a block at a time, as it is composed, converted on the way.
#include "block_output.h"

#include "text.h"

#include <ostream>

namespace {

constexpr std::size_t BlockSize = 1 << 20;

} // namespace

BlockOutput::BlockOutput(std::ostream &out, Conversion conversion)
    : FOut(out)
    , FConversion(conversion)
{
}

void BlockOutput::Write(std::string_view piece)
{
    FBlock += piece;
    if (FBlock.size() < BlockSize)
        return;
    // A block ends after a line break, so that neither a CR LF pair nor a character is cut.
    const std::size_t lineEnd = FBlock.rfind('\n');
    if (lineEnd != std::string::npos)
        Pass(lineEnd + 1);
}

void BlockOutput::Flush()
{
    Pass(FBlock.size());
    FOut.flush();
}

void BlockOutput::Pass(std::size_t end)
{
    std::string_view text(FBlock.data(), end);
    std::string lf;
    if (FConversion == Conversion::LocaleLf) {
        lf.reserve(text.size());
        std::size_t line = 0;
        for (std::size_t crlf; (crlf = text.find("\r\n", line)) != std::string_view::npos;
             line = crlf + 2)
            lf.append(text, line, crlf - line).push_back('\n');
        lf.append(text.substr(line));
        text = lf;
    }
    if (FConversion == Conversion::None)
        FOut << text;
    else
        FOut << text::ToLocaleCharset(text);
    FBlock.erase(0, end);
}

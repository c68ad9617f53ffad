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
    // A block may end anywhere but inside a character or a CR LF pair, which its conversion
    // must see whole: a text of one long line (json) is passed on as well as one of many.
    std::size_t end = FBlock.size();
    if (FConversion != Conversion::None) {
        std::size_t lead = end;
        while (lead > 0 && lead + 4 > end && (FBlock[lead - 1] & 0xC0) == 0x80)
            --lead;
        if (lead > 0 && (FBlock[lead - 1] & 0x80) != 0) {
            const auto first = static_cast<unsigned char>(FBlock[lead - 1]);
            const std::size_t length = first >= 0xF0 ? 4 : first >= 0xE0 ? 3 : 2;
            if (end - (lead - 1) < length)
                end = lead - 1;
        }
        if (end > 0 && FBlock[end - 1] == '\r')
            --end;
    }
    Pass(end);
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

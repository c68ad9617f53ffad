// Text written to a stream a block at a time, as it is composed, converted on the way.
#pragma once

#include <iosfwd>
#include <string>
#include <string_view>

// Gathers the pieces of a long text and writes them a block of about a megabyte at a time,
// so that neither the text nor a converted copy of it is ever held whole.
class BlockOutput
{
public:
    enum class Conversion {
        None, // as composed (UTF-8)
        Locale, // to the locale's character set
        LocaleLf, // to the locale's character set, CR LF line breaks as LF
    };
    BlockOutput(std::ostream &out, Conversion conversion);
    BlockOutput(const BlockOutput &) = delete;
    BlockOutput &operator=(const BlockOutput &) = delete;
    void Write(std::string_view piece);
    // Writes everything gathered so far and flushes the stream; the writer ends with it.
    void Flush();

private:
    void Pass(std::size_t end);

    std::ostream &FOut;
    Conversion FConversion;
    std::string FBlock;
};

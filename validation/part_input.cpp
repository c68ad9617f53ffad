// Feeds the parser one part of a document: its head, its bytes in the file, then its tail.
#include "part_input.h"

#include "xerces_text.h"

#include <xercesc/util/BinInputStream.hpp>
#include <xercesc/util/PlatformUtils.hpp>

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <memory>
#include <string_view>
#include <unistd.h>

namespace xc = XERCES_CPP_NAMESPACE;

namespace {

// A part's head, the file's bytes from begin to end (read at their offsets, so that threads
// share one descriptor), then its tail; every byte goes by the watch. Cancel is seen from the
// second read on, as in the file's own stream.
class PartStream : public xc::BinInputStream
{
public:
    PartStream(int fd, const DocumentPart &part, const ValidationOptions &options,
        SchemaLocationWatch &watch, EncodingGuard &guard)
        : FFd(fd)
        , FPart(part)
        , FOptions(options)
        , FWatch(watch)
        , FGuard(guard)
    {
    }
    XMLFilePos curPos() const override { return FPos; }
    XMLSize_t readBytes(XMLByte *const toFill, const XMLSize_t maxToRead) override
    {
        if (FReads++ > 0 && FOptions.cancel && FOptions.cancel->load(std::memory_order_relaxed))
            throw ValidationCancelled {};
        const XMLFilePos at = FPos;
        XMLSize_t n = Read(toFill, maxToRead);
        if (n > 0) {
            // Bytes held back are read again at their place.
            const std::size_t passed = FGuard.Pass(toFill, n);
            FPos -= n - passed;
            n = passed;
        }
        FWatch.See(toFill, n, at);
        return n;
    }
    const XMLCh *getContentType() const override { return nullptr; }

private:
    XMLSize_t Read(XMLByte *const toFill, const XMLSize_t maxToRead)
    {
        const std::uint64_t headSize = FPart.head.size();
        const std::uint64_t bodySize = FPart.end - FPart.begin;
        if (FPos < headSize)
            return Copy(FPart.head, FPos, toFill, maxToRead);
        if (FPos < headSize + bodySize) {
            const std::uint64_t at = FPos - headSize;
            const auto wanted
                = static_cast<std::size_t>(std::min<std::uint64_t>(maxToRead, bodySize - at));
            ssize_t n;
            do {
                n = ::pread(FFd, toFill, wanted, static_cast<off_t>(FPart.begin + at));
            } while (n < 0 && errno == EINTR);
            if (n <= 0) // an error, or the file has shrunk since it was scanned
                ThrowXML(xc::XMLPlatformUtilsException, xc::XMLExcepts::File_CouldNotReadFromFile);
            FPos += static_cast<XMLFilePos>(n);
            if (FOptions.bytesRead)
                FOptions.bytesRead->fetch_add(static_cast<std::uint64_t>(n));
            return static_cast<XMLSize_t>(n);
        }
        return Copy(FPart.tail, FPos - headSize - bodySize, toFill, maxToRead);
    }

    XMLSize_t Copy(std::string_view from, std::uint64_t at, XMLByte *to, XMLSize_t most)
    {
        if (at >= from.size())
            return 0;
        const auto n = static_cast<std::size_t>(std::min<std::uint64_t>(most, from.size() - at));
        std::memcpy(to, from.data() + at, n);
        FPos += static_cast<XMLFilePos>(n);
        return n;
    }

    int FFd;
    const DocumentPart &FPart;
    const ValidationOptions &FOptions;
    SchemaLocationWatch &FWatch;
    EncodingGuard &FGuard;
    XMLFilePos FPos = 0;
    std::uint64_t FReads = 0;
};

} // namespace

PartInputSource::PartInputSource(int fd, const DocumentPart &part, const ValidationOptions &options,
    const std::string &systemId, SchemaLocationWatch &watch, EncodingGuard &guard)
    : FFd(fd)
    , FPart(part)
    , FOptions(options)
    , FWatch(watch)
    , FGuard(guard)
{
    setSystemId(XStr(systemId).get());
}

xc::BinInputStream *PartInputSource::makeStream() const
{
    // The parser takes ownership of the stream it asked for.
    return std::make_unique<PartStream>(FFd, FPart, FOptions, FWatch, FGuard).release();
}

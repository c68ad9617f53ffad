// Reads local files for the parser in large blocks, with progress and cancel.
#include "file_source.h"

#include "lang.h"
#include "xerces_text.h"

#include <xercesc/util/BinInputStream.hpp>
#include <xercesc/util/PlatformUtils.hpp>

#include <algorithm>
#include <cerrno>
#include <cstdint>
#include <cstring>
#include <fcntl.h>
#include <memory>
#include <string>
#include <sys/stat.h>
#include <unistd.h>

namespace xc = XERCES_CPP_NAMESPACE;

namespace {

// Reads a local file in large blocks, counting the bytes for progress, showing them to the
// watch, and stopping when the validation is cancelled. A descriptor it owns is read from where
// it stands and closed at the end; one it borrows is read at offsets from the start.
class FileStream : public xc::BinInputStream
{
public:
    FileStream(int fd, bool owned, const ValidationOptions *options, SchemaLocationWatch *watch,
        EncodingGuard *guard, DocumentRest *rest = nullptr, StreamedSourceLines *lines = nullptr)
        : FFd(fd)
        , FOwned(owned)
        , FOptions(options)
        , FWatch(watch)
        , FGuard(guard)
        , FRest(rest)
        , FLines(lines)
    {
        ::posix_fadvise(FFd, 0, 0, POSIX_FADV_SEQUENTIAL);
    }
    ~FileStream() override
    {
        if (FOwned)
            ::close(FFd);
    }

    XMLFilePos curPos() const override { return FPos; }
    XMLSize_t readBytes(XMLByte *const toFill, const XMLSize_t maxToRead) override
    {
        if (FReads++ > 0 && FOptions && FOptions->cancel
            && FOptions->cancel->load(std::memory_order_relaxed))
            throw ValidationCancelled {};
        ssize_t n;
        if (!FHeldBack.empty()) {
            n = static_cast<ssize_t>(std::min(FHeldBack.size(), std::size_t {maxToRead}));
            std::memcpy(toFill, FHeldBack.data(), static_cast<std::size_t>(n));
            FHeldBack.erase(0, static_cast<std::size_t>(n));
        } else {
            do {
                n = FOwned ? ::read(FFd, toFill, maxToRead)
                           : ::pread(FFd, toFill, maxToRead, static_cast<off_t>(FPos));
            } while (n < 0 && errno == EINTR);
            if (n == 0 && FRest)
                n = ReadRest(toFill, maxToRead);
            if (FLines && n > 0)
                FLines->See(toFill, static_cast<std::size_t>(n));
        }
        if (n < 0)
            ThrowXML(xc::XMLPlatformUtilsException, xc::XMLExcepts::File_CouldNotReadFromFile);
        if (FGuard && n > 0) {
            const std::size_t passed = FGuard->Pass(toFill, static_cast<std::size_t>(n));
            FHeldBack.insert(0, reinterpret_cast<const char *>(toFill) + passed,
                static_cast<std::size_t>(n) - passed);
            n = static_cast<ssize_t>(passed);
        }
        if (FWatch)
            FWatch->See(toFill, static_cast<std::size_t>(n), FPos);
        FPos += static_cast<XMLFilePos>(n);
        if (FOptions && FOptions->bytesRead)
            FOptions->bytesRead->store(FPos, std::memory_order_relaxed);
        return static_cast<XMLSize_t>(n);
    }
    const XMLCh *getContentType() const override { return nullptr; }

private:
    // The bytes past the file's end, from the document's rest: those that follow the ones
    // this stream has read of it, or none when they are gone.
    ssize_t ReadRest(XMLByte *toFill, XMLSize_t maxToRead)
    {
        if (FRestRead != FRest->Given()) {
            FRest->Stop(TranslateMsg("msgStreamReadOnce",
                "Dokument czytany strumieniowo nie może zostać przeczytany ponownie; dalszej "
                "części pliku nie sprawdzono."));
            return 0;
        }
        const std::int64_t n = FRest->Read(reinterpret_cast<char *>(toFill), maxToRead);
        if (n > 0)
            FRestRead += static_cast<std::uint64_t>(n);
        return static_cast<ssize_t>(n);
    }

    int FFd;
    bool FOwned;
    XMLFilePos FPos = 0;
    std::uint64_t FReads = 0;
    const ValidationOptions *FOptions;
    SchemaLocationWatch *FWatch;
    EncodingGuard *FGuard;
    DocumentRest *FRest; // the document's bytes past the file's end
    std::uint64_t FRestRead = 0; // of them, by this stream
    StreamedSourceLines *FLines;
    std::string FHeldBack; // read, and held back by the guard for the next read
};

} // namespace

FileInputSource::FileInputSource(std::string path, const std::string &systemId,
    const ValidationOptions *options, bool regularOnly, SchemaLocationWatch *watch,
    EncodingGuard *guard)
    : FPath(std::move(path))
    , FOptions(options)
    , FRegularOnly(regularOnly)
    , FWatch(watch)
    , FGuard(guard)
{
    setSystemId(XStr(systemId).get());
}

FileInputSource::FileInputSource(int fd, const std::string &systemId,
    const ValidationOptions *options, SchemaLocationWatch *watch, EncodingGuard *guard,
    DocumentRest *rest, StreamedSourceLines *lines)
    : FOptions(options)
    , FRegularOnly(true)
    , FWatch(watch)
    , FFd(fd)
    , FGuard(guard)
    , FRest(rest)
    , FLines(lines)
{
    setSystemId(XStr(systemId).get());
}

xc::BinInputStream *FileInputSource::makeStream() const
{
    if (FPath.empty()) {
        // The parser takes ownership of the stream it asked for.
        return FFd < 0
            ? nullptr
            : std::make_unique<FileStream>(FFd, false, FOptions, FWatch, FGuard, FRest, FLines)
                  .release();
    }
    const int fd = ::open(FPath.c_str(), O_RDONLY | O_CLOEXEC | (FRegularOnly ? O_NONBLOCK : 0));
    if (fd < 0)
        return nullptr;
    struct stat st
    {
    };
    if (::fstat(fd, &st) != 0 || S_ISDIR(st.st_mode) || (FRegularOnly && !S_ISREG(st.st_mode))) {
        ::close(fd);
        return nullptr;
    }
    // The parser takes ownership of the stream it asked for.
    return std::make_unique<FileStream>(fd, true, FOptions, FWatch, FGuard).release();
}

UnavailableInputSource::UnavailableInputSource(const std::string &systemId)
{
    setSystemId(XStr(systemId).get());
}

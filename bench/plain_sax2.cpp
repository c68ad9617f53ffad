// Validates documents with Xerces-C SAX2 alone, with the features brimwick-check turns on and
// nothing of its own on top: the baseline against which brimwick-check's own cost is measured.
//
//   plain-sax2 [--dynamic] [--map PREFIX=REPLACEMENT]... [--free-lists] FILE...
//
// Schema validation with full checking, namespaces, multiple imports, identity constraints and
// the documents' schemaLocation hints; no content handler. An error handler prints each error
// as "file:line:column: message" and the count at the end. --map rewrites schema addresses that
// start with PREFIX (the documents' own remote addresses onto a local copy). --dynamic validates
// only documents that name a grammar, as the earlier validation mode did. --free-lists hands
// Xerces a memory manager that keeps freed small blocks for reuse, to measure against malloc.
// Exits 0 when every document is valid, 1 when errors were found, 2 on bad use.

#include <xercesc/framework/LocalFileInputSource.hpp>
#include <xercesc/framework/MemoryManager.hpp>
#include <xercesc/parsers/SAX2XMLReaderImpl.hpp>
#include <xercesc/sax/ErrorHandler.hpp>
#include <xercesc/sax/SAXParseException.hpp>
#include <xercesc/util/PlatformUtils.hpp>
#include <xercesc/util/SecurityManager.hpp>
#include <xercesc/util/TransService.hpp>
#include <xercesc/util/XMLEntityResolver.hpp>
#include <xercesc/util/XMLResourceIdentifier.hpp>
#include <xercesc/util/XMLUni.hpp>

#include <array>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <memory>
#include <new>
#include <string>
#include <utility>
#include <vector>

namespace xc = XERCES_CPP_NAMESPACE;

namespace {

std::string U8(const XMLCh *s)
{
    if (!s || !*s)
        return {};
    xc::TranscodeToStr utf8(s, "UTF-8");
    return std::string(reinterpret_cast<const char *>(utf8.str()), utf8.length());
}

// Small blocks go back onto a list per size class and are handed out again without malloc;
// one thread only, as this program parses on one.
class FreeListMemoryManager : public xc::MemoryManager
{
public:
    ~FreeListMemoryManager() override
    {
        for (Block *head : FLists) {
            while (head) {
                Block *next = head->next;
                std::free(head);
                head = next;
            }
        }
    }
    xc::MemoryManager *getExceptionMemoryManager() override { return this; }
    void *allocate(XMLSize_t size) override
    {
        const std::size_t cls = (size + Granule - 1) / Granule;
        void *raw;
        if (cls < Classes && FLists[cls]) {
            Block *block = FLists[cls];
            FLists[cls] = block->next;
            raw = block;
        } else {
            raw = std::malloc(Header + (cls < Classes ? cls * Granule : size));
            if (!raw)
                throw std::bad_alloc();
        }
        *static_cast<std::size_t *>(raw) = cls;
        return static_cast<char *>(raw) + Header;
    }
    void deallocate(void *p) override
    {
        if (!p)
            return;
        void *raw = static_cast<char *>(p) - Header;
        const std::size_t cls = *static_cast<std::size_t *>(raw);
        if (cls >= Classes) {
            std::free(raw);
            return;
        }
        auto *block = static_cast<Block *>(raw);
        block->next = FLists[cls];
        FLists[cls] = block;
    }

private:
    struct Block
    {
        Block *next;
    };
    static constexpr std::size_t Header = 16;
    static constexpr std::size_t Granule = 16;
    static constexpr std::size_t Classes = 33; // up to 512 bytes
    std::array<Block *, Classes> FLists {};
};

class Resolver : public xc::XMLEntityResolver
{
public:
    explicit Resolver(std::vector<std::pair<std::string, std::string>> maps)
        : FMaps(std::move(maps))
    {
    }
    xc::InputSource *resolveEntity(xc::XMLResourceIdentifier *identifier) override
    {
        const std::string location = U8(identifier->getSystemId());
        for (const auto &[prefix, replacement] : FMaps) {
            if (location.compare(0, prefix.size(), prefix) == 0) {
                const std::string path = replacement + location.substr(prefix.size());
                const xc::TranscodeFromStr wide(
                    reinterpret_cast<const XMLByte *>(path.data()), path.size(), "UTF-8");
                // The parser owns the source it asked for.
                return std::make_unique<xc::LocalFileInputSource>(wide.str()).release();
            }
        }
        return nullptr; // the parser's own resolution
    }

private:
    std::vector<std::pair<std::string, std::string>> FMaps;
};

class Errors : public xc::ErrorHandler
{
public:
    void warning(const xc::SAXParseException &) override { }
    void error(const xc::SAXParseException &e) override { Print(e); }
    void fatalError(const xc::SAXParseException &e) override { Print(e); }
    void resetErrors() override { }
    unsigned long count = 0;

private:
    void Print(const xc::SAXParseException &e)
    {
        ++count;
        std::printf("%s:%llu:%llu: %s\n", U8(e.getSystemId()).c_str(),
            static_cast<unsigned long long>(e.getLineNumber()),
            static_cast<unsigned long long>(e.getColumnNumber()), U8(e.getMessage()).c_str());
    }
};

int Run(const std::vector<std::string> &files, bool dynamic,
    const std::vector<std::pair<std::string, std::string>> &maps)
{
    xc::SAX2XMLReaderImpl reader;
    reader.setFeature(xc::XMLUni::fgSAX2CoreNameSpaces, true);
    reader.setFeature(xc::XMLUni::fgSAX2CoreValidation, true);
    reader.setFeature(xc::XMLUni::fgXercesDynamic, dynamic);
    reader.setFeature(xc::XMLUni::fgXercesSchema, true);
    reader.setFeature(xc::XMLUni::fgXercesSchemaFullChecking, true);
    reader.setFeature(xc::XMLUni::fgXercesHandleMultipleImports, true);
    reader.setFeature(xc::XMLUni::fgXercesIdentityConstraintChecking, true);
    reader.setFeature(xc::XMLUni::fgXercesContinueAfterFatalError, false);
    xc::SecurityManager security;
    reader.setProperty(xc::XMLUni::fgXercesSecurityManager, &security);
    Errors errors;
    Resolver resolver(maps);
    reader.setErrorHandler(&errors);
    reader.setXMLEntityResolver(&resolver);
    for (const std::string &file : files) {
        try {
            reader.parse(file.c_str());
        } catch (const xc::SAXParseException &) {
            // Printed by the error handler.
        } catch (const xc::XMLException &e) {
            ++errors.count;
            std::printf("%s: %s\n", file.c_str(), U8(e.getMessage()).c_str());
        }
    }
    std::fprintf(stderr, "errors: %lu\n", errors.count);
    return errors.count == 0 ? 0 : 1;
}

} // namespace

int main(int argc, char **argv)
{
    bool dynamic = false;
    bool freeLists = false;
    std::vector<std::pair<std::string, std::string>> maps;
    std::vector<std::string> files;
    for (int i = 1; i < argc; ++i) {
        const std::string arg = argv[i];
        if (arg == "--dynamic") {
            dynamic = true;
        } else if (arg == "--free-lists") {
            freeLists = true;
        } else if (arg == "--map" && i + 1 < argc) {
            const std::string map = argv[++i];
            const std::size_t eq = map.find('=');
            if (eq == std::string::npos) {
                std::fputs("plain-sax2: --map takes PREFIX=REPLACEMENT\n", stderr);
                return 2;
            }
            maps.emplace_back(map.substr(0, eq), map.substr(eq + 1));
        } else if (!arg.empty() && arg[0] != '-') {
            files.push_back(arg);
        } else {
            std::fputs("usage: plain-sax2 [--dynamic] [--map PREFIX=REPLACEMENT]... "
                       "[--free-lists] FILE...\n",
                stderr);
            return 2;
        }
    }
    if (files.empty()) {
        std::fputs("plain-sax2: no file\n", stderr);
        return 2;
    }
    const auto manager = freeLists ? std::make_unique<FreeListMemoryManager>() : nullptr;
    try {
        xc::XMLPlatformUtils::Initialize(
            xc::XMLUni::fgXercescDefaultLocale, nullptr, nullptr, manager.get());
    } catch (const xc::XMLException &e) {
        std::fprintf(stderr, "plain-sax2: %s\n", U8(e.getMessage()).c_str());
        return 2;
    }
    const int rc = Run(files, dynamic, maps);
    xc::XMLPlatformUtils::Terminate();
    return rc;
}

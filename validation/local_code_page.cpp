// The parser's conversion of its text to the local code page, without its process-wide lock.
#include "local_code_page.h"

#include "debug_log.h"

#include <xercesc/util/XMLDouble.hpp>
#include <xercesc/util/XMLString.hpp>

#include <atomic>
#include <dlfcn.h>
#include <mutex>

namespace xc = XERCES_CPP_NAMESPACE;

// Xerces-C converts every xs:double and xs:float value (the coordinates of a GML file: most of
// its bytes) to the local code page before reading it as a number, through one converter
// shared by the whole process under one lock. Parsers on several threads then queue on that
// lock and pass the converter between cores for every number. This definition takes the
// place of the library's for the whole program (the library calls it through its symbol
// table): ASCII text that fits becomes the same bytes in every ASCII-based code page, so it is
// copied as is; anything else goes to the library's own conversion.
//
// The definition reaches the parser only when the program exports it and the library calls it
// through its symbol table: not when Xerces-C was built with -Bsymbolic-functions, link-time
// optimisation or -fno-semantic-interposition, nor when it is linked in statically (the build
// refuses that). The programs link this file whole, whether or not anything names it; the
// first session checks with a number converted by the library itself.

namespace {

using Transcode = bool (*)(const XMLCh *, char *, XMLSize_t, xc::MemoryManager *);

// Per thread, so that counting costs parsers on several threads nothing.
thread_local std::uint64_t Conversions = 0;

Transcode Ours()
{
    return static_cast<Transcode>(&xc::XMLString::transcode);
}

// The symbol name under which the program exports the definition below; null when it does not.
const char *ExportedName()
{
    Dl_info info {};
    if (::dladdr(reinterpret_cast<void *>(Ours()), &info) == 0 || !info.dli_sname
        || info.dli_saddr != reinterpret_cast<void *>(Ours()))
        return nullptr;
    return info.dli_sname;
}

// The library's definition: the next one after this program's.
Transcode Library()
{
    static const Transcode library = []() -> Transcode {
        const char *name = ExportedName();
        return name ? reinterpret_cast<Transcode>(::dlsym(RTLD_NEXT, name)) : nullptr;
    }();
    return library;
}

} // namespace

bool xc::XMLString::transcode(const XMLCh *const toTranscode, char *const toFill,
    const XMLSize_t maxChars, MemoryManager *const manager)
{
    ++Conversions;
    XMLSize_t n = 0;
    if (toTranscode) {
        while (n < maxChars && toTranscode[n] != 0 && toTranscode[n] < 0x80)
            ++n;
    }
    if (!toTranscode || toTranscode[n] == 0) {
        for (XMLSize_t i = 0; i < n; ++i)
            toFill[i] = static_cast<char>(toTranscode[i]);
        toFill[n] = '\0';
        return true;
    }
    const Transcode library = Library();
    return library && library(toTranscode, toFill, maxChars, manager);
}

namespace {

std::atomic<bool> Reached = false;

// Whether the library's own reading of a number converts it through the definition above.
bool CheckReached()
{
    Library();
    const std::uint64_t before = Conversions;
    try {
        const xc::XMLDouble number(u"1.5", xc::XMLPlatformUtils::fgMemoryManager);
    } catch (...) { // the library could not read the number: nothing is known to have reached us
        return false;
    }
    return Conversions != before && Library() && Library() != Ours();
}

} // namespace

void PrepareLocalCodePage()
{
    static std::once_flag once;
    std::call_once(once, [] {
        Reached = CheckReached();
        if (!Reached)
            DebugLog("Warning: the XML parser's numbers are converted by Xerces-C's own "
                     "local code page conversion, under its process-wide lock; parsers on "
                     "several threads take turns on it");
    });
}

bool LocalCodePageWithoutLock()
{
    return Reached;
}

std::uint64_t LocalCodePageConversions()
{
    return Conversions;
}

// The parser's conversion of its text to the local code page, without its process-wide lock.
#include "local_code_page.h"

#include <xercesc/util/XMLString.hpp>

#include <dlfcn.h>

namespace xc = XERCES_CPP_NAMESPACE;

// Xerces-C converts every xs:double and xs:float value (the coordinates of a GML file: most of
// its bytes) to the local code page before reading it as a number, through one converter
// shared by the whole process under one lock. Parsers on several threads then queue on that
// lock and pass the converter between cores for every number. This definition takes the
// place of the library's for the whole program (the library calls it through its symbol
// table): ASCII text that fits becomes the same bytes in every ASCII-based code page, so it is
// copied as is; anything else goes to the library's own conversion.

namespace {

using Transcode = bool (*)(const XMLCh *, char *, XMLSize_t, xc::MemoryManager *);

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

void PrepareLocalCodePage()
{
    Library();
}

bool LocalCodePageWithoutLock()
{
    const char *name = ExportedName();
    return name && Library() && Library() != Ours()
        && reinterpret_cast<Transcode>(::dlsym(RTLD_DEFAULT, name)) == Ours();
}

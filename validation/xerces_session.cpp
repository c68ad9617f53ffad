// Starts and ends the XML parser, and the grammar cache that lives as long as it does.
#include "xerces_session.h"

#include "grammar_cache.h"
#include "local_code_page.h"

#include <xercesc/util/PlatformUtils.hpp>

#include <atomic>

namespace xc = XERCES_CPP_NAMESPACE;

namespace {

std::atomic<int> SessionCount {0};

} // namespace

XercesSession::XercesSession()
{
    try {
        xc::XMLPlatformUtils::Initialize();
        PrepareLocalCodePage();
        FOk = true;
        if (SessionCount++ == 0)
            OpenProcessGrammars();
    } catch (const xc::XMLException &) {
        FOk = false;
    }
}

XercesSession::~XercesSession()
{
    if (FOk) {
        if (--SessionCount == 0)
            CloseProcessGrammars();
        xc::XMLPlatformUtils::Terminate();
    }
}

bool XercesSession::Active()
{
    return SessionCount.load() > 0;
}

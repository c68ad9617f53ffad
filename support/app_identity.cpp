// The application's name, version and maker, as the build fixed them.
#include "app_identity.h"

std::string AppNameVer()
{
    return std::string(AppName) + " " + AppVersion;
}

const char *MakerName()
{
    return BRIMWICK_MAKER_NAME;
}

const char *MakerWebAddress()
{
    return BRIMWICK_MAKER_WEB_ADDRESS;
}

const char *MakerUpdateHost()
{
    return BRIMWICK_UPDATE_HOST;
}

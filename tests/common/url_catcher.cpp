// Takes the addresses that the program hands to the desktop, in place of a browser or a file
// manager.
#include "url_catcher.h"

#include <QDesktopServices>

TUrlCatcher::TUrlCatcher(QStringList schemes)
    : FSchemes(std::move(schemes))
{
    for (const QString &scheme : FSchemes)
        QDesktopServices::setUrlHandler(scheme, this, "Open");
}

TUrlCatcher::~TUrlCatcher()
{
    for (const QString &scheme : FSchemes)
        QDesktopServices::unsetUrlHandler(scheme);
}

#pragma once

#include <QCoreApplication>
#include <QDesktopServices>
#include <QList>
#include <QObject>
#include <QUrl>

// Receives the addresses that labels hand to the desktop, in place of a browser.
class TUrlCatcher : public QObject
{
    Q_OBJECT

public:
    TUrlCatcher()
    {
        for (const char *scheme : {"http", "https", "mailto", "ftp", "news"})
            QDesktopServices::setUrlHandler(scheme, this, "Open");
    }
    ~TUrlCatcher() override
    {
        for (const char *scheme : {"http", "https", "mailto", "ftp", "news"})
            QDesktopServices::unsetUrlHandler(scheme);
    }

    QList<QUrl> Opened;

public slots:
    void Open(const QUrl &url) { Opened.append(url); }
};

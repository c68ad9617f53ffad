// Takes the addresses that the program hands to the desktop, in place of a browser or a file
// manager.
#pragma once

#include <QList>
#include <QObject>
#include <QStringList>
#include <QUrl>

// Receives the addresses of the given schemes while it exists.
class TUrlCatcher : public QObject
{
    Q_OBJECT

public:
    explicit TUrlCatcher(QStringList schemes = {"http", "https", "mailto", "ftp", "news"});
    ~TUrlCatcher() override;

    QList<QUrl> Opened;

public slots:
    void Open(const QUrl &url) { Opened.append(url); }

private:
    QStringList FSchemes;
};

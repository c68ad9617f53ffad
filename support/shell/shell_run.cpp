// Hands files, folders and addresses to the desktop for its default action.
#include "shell_run.h"

#include <QDesktopServices>
#include <QDir>
#include <QFileInfo>
#include <QUrl>

namespace {

// Any success value above 32 will do; the platform's usual one.
constexpr int ShellRunSuccess = 42;

// "scheme:" with a scheme of two or more letters marks an address; one letter would be a
// drive, which this platform does not have, and a path has none.
bool IsAddress(const QString &text)
{
    const QUrl url(text, QUrl::TolerantMode);
    return url.isValid() && url.scheme().size() > 1 && !text.startsWith('/');
}

} // namespace

int ShellRun(const std::string &fileName, const std::string & /*params*/,
    const std::string &directory, int /*showCmd*/)
{
    const QString name = QString::fromStdString(fileName);
    QUrl url;
    if (IsAddress(name)) {
        url = QUrl(name, QUrl::TolerantMode);
    } else {
        const QDir base(
            directory.empty() ? QDir::currentPath() : QString::fromStdString(directory));
        const QFileInfo file(base, name);
        if (name.isEmpty() || !file.exists())
            return SE_ERR_FNF;
        url = QUrl::fromLocalFile(file.absoluteFilePath());
    }
    return QDesktopServices::openUrl(url) ? ShellRunSuccess : SE_ERR_NOASSOC;
}

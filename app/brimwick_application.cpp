#include "brimwick_application.h"

#include "message_dlg.h"

#include <exception>
#include <new>

TApplication::TApplication(int &argc, char **argv)
    : QApplication(argc, argv)
{
    setObjectName("Application");
    // The title until the main window sets it: the program file's name, capitalised.
    const QString name = applicationName();
    setApplicationDisplayName(name.left(1).toUpper() + name.mid(1).toLower());
}

bool TApplication::notify(QObject *receiver, QEvent *event)
{
    try {
        return QApplication::notify(receiver, event);
    } catch (const std::bad_alloc &) {
        ShowException(QStringLiteral("Out of memory"));
    } catch (const std::exception &e) {
        ShowException(QString::fromUtf8(e.what()));
    }
    return true;
}

void TApplication::ShowException(const QString &message)
{
    MessageDlg(activeWindow(), message, TMsgDlgType::mtError, mbOK, applicationDisplayName());
}

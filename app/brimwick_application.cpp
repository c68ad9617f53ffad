// The application object, which shows an error that escapes a handler and goes on.
#include "brimwick_application.h"

#include "message_dlg.h"
#include "vcl_controls.h"

#include <exception>
#include <new>

// Wraps Qt's event delivery so that an exception from a handler becomes an error box instead of
// unwinding through Qt. bad_alloc is caught first because it is also a std::exception, and the
// event then counts as handled.
TApplication::TApplication(int &argc, char **argv)
    : QApplication(argc, argv)
{
    setObjectName("Application");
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
    MessageDlg(activeWindow(), message, TMsgDlgType::mtError, mbOK, ApplicationTitle());
}

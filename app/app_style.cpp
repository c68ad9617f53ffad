// The program's visual style, applied from its resources.
#include "app_style.h"

#include "message_dlg.h"
#include "text.h"

#include <QApplication>
#include <QFile>

// Reads the named style sheet from the resources and sets it on the whole application. If it
// cannot be opened, an error box tells the user and the current look stays.
bool ApplyAppStyle(QApplication &app, const QString &name)
{
    QFile sheet(QStringLiteral(":/styles/%1.qss").arg(name));
    if (!sheet.open(QIODevice::ReadOnly)) {
        const std::string message = text::Format("Style '%s' not found", {name.toStdString()});
        MessageDlg(nullptr, QString::fromStdString(message), TMsgDlgType::mtError, mbClose);
        return false;
    }
    app.setStyleSheet(QString::fromUtf8(sheet.readAll()));
    return true;
}

// The application object, which shows an error that escapes a handler and goes on.
#pragma once

#include <QApplication>

// The application object. An error that escapes a command or handler is shown in a modal
// error box titled with the application title; the program goes on.
class TApplication : public QApplication
{
    Q_OBJECT

public:
    TApplication(int &argc, char **argv);
    bool notify(QObject *receiver, QEvent *event) override;

    // The general error display.
    static void ShowException(const QString &message);
};

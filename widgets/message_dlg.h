// The standard message box, with its titles, icons and buttons.
#pragma once

#include <QFlags>
#include <QString>

class QWidget;

enum class TMsgDlgType { mtWarning, mtError, mtInformation, mtConfirmation, mtCustom };

enum TMsgDlgBtn {
    mbYes = 0x1,
    mbNo = 0x2,
    mbOK = 0x4,
    mbCancel = 0x8,
    mbAbort = 0x10,
    mbRetry = 0x20,
    mbIgnore = 0x40,
    mbAll = 0x80,
    mbNoToAll = 0x100,
    mbYesToAll = 0x200,
    mbHelp = 0x400,
    mbClose = 0x800,
};
Q_DECLARE_FLAGS(TMsgDlgButtons, TMsgDlgBtn)
Q_DECLARE_OPERATORS_FOR_FLAGS(TMsgDlgButtons)

// Result of a dialog: the button pressed (one of TMsgDlgBtn), 0 when closed otherwise.
using TModalResult = int;

// The program's standard message box: the title (unless one is given) and the button
// captions come from the dialog texts, Polish once SetDlgResourcesPolish has run; a box of
// type mtCustom without a title gets the application's display name.
TModalResult MessageDlg(QWidget *parent, const QString &text, TMsgDlgType type,
    TMsgDlgButtons buttons, const QString &title = QString());

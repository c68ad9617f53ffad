// The update check's message boxes, as the program's standard ones.
#include "update_check_dialogs.h"

#include "message_dlg.h"
#include "shell_run.h"

#include <QString>

TMessageDlgUpdateCheckUi::TMessageDlgUpdateCheckUi(QWidget *parent)
    : FParent(parent)
{
}

void TMessageDlgUpdateCheckUi::Inform(const std::string &text)
{
    MessageDlg(FParent, QString::fromStdString(text), TMsgDlgType::mtInformation, mbOK);
}

void TMessageDlgUpdateCheckUi::Error(const std::string &text)
{
    MessageDlg(FParent, QString::fromStdString(text), TMsgDlgType::mtError, mbOK);
}

bool TMessageDlgUpdateCheckUi::AskYesNo(const std::string &text)
{
    // A result other than mbYes counts as No, so the page is opened only on an explicit Yes.
    return MessageDlg(
               FParent, QString::fromStdString(text), TMsgDlgType::mtInformation, mbYes | mbNo)
        == mbYes;
}

void TMessageDlgUpdateCheckUi::OpenAddress(const std::string &address)
{
    ShellRun(address, "", "", SW_SHOW);
}

void RunUpdateCheck(QWidget *parent)
{
    // The check returns after its last box, so a local object lives long enough for the reference
    // the checker keeps.
    TMessageDlgUpdateCheckUi ui(parent);
    // The argument selects the TUpdateCheckUi overload, so this is not a recursive call.
    RunUpdateCheck(ui);
}

// The update check's message boxes, as the program's standard ones.
#pragma once

#include "fernhale_application.h"

class QWidget;

// The update check's boxes as the program's standard message boxes over parent; addresses
// are opened with the desktop's default action.
class TMessageDlgUpdateCheckUi : public TUpdateCheckUi
{
public:
    explicit TMessageDlgUpdateCheckUi(QWidget *parent);
    void Inform(const std::string &text) override;
    void Error(const std::string &text) override;
    bool AskYesNo(const std::string &text) override;
    void OpenAddress(const std::string &address) override;

private:
    QWidget *FParent;
};

// The Help menu's update check, with its boxes over parent.
void RunUpdateCheck(QWidget *parent);

// The standard message box, with its titles, icons and buttons.
#include "message_dlg.h"

#include "dlg_resources.h"
#include "vcl_controls.h"

#include <QGuiApplication>
#include <QMessageBox>
#include <QPushButton>

namespace {

// Assembles a QMessageBox from a kind, a set of button flags and an optional title, runs it and
// returns the flag of the button pressed. The Buttons table ties each flag to its caption and its
// Qt role, and the captions are looked up on each call, so a language switch shows in the next
// box. Each button carries its own flag as a property, from which the result is read.
QString Text(TDlgText which)
{
    return QString::fromStdString(DlgText(which));
}

struct ButtonInfo
{
    TMsgDlgBtn button;
    TDlgText text;
    QMessageBox::ButtonRole role;
};

// The order here matters: buttons are added in it, and the first one requested becomes the
// default.
constexpr ButtonInfo Buttons[] = {
    {mbYes, TDlgText::Yes, QMessageBox::YesRole},
    {mbNo, TDlgText::No, QMessageBox::NoRole},
    {mbOK, TDlgText::OK, QMessageBox::AcceptRole},
    {mbCancel, TDlgText::Cancel, QMessageBox::RejectRole},
    {mbAbort, TDlgText::Abort, QMessageBox::RejectRole},
    {mbRetry, TDlgText::Retry, QMessageBox::AcceptRole},
    {mbIgnore, TDlgText::Ignore, QMessageBox::AcceptRole},
    {mbAll, TDlgText::All, QMessageBox::YesRole},
    {mbNoToAll, TDlgText::NoToAll, QMessageBox::NoRole},
    {mbYesToAll, TDlgText::YesToAll, QMessageBox::YesRole},
    {mbHelp, TDlgText::Help, QMessageBox::HelpRole},
    {mbClose, TDlgText::Close, QMessageBox::RejectRole},
};

} // namespace

TModalResult MessageDlg(QWidget *parent, const QString &text, TMsgDlgType type,
    TMsgDlgButtons buttons, const QString &title)
{
    QMessageBox box(parent);
    box.setObjectName("MessageDlg");
    box.setText(text);
    // Plain text keeps file names or messages containing "<" from being read as markup.
    box.setTextFormat(Qt::PlainText);
    QString caption = title;
    switch (type) {
    case TMsgDlgType::mtWarning:
        box.setIcon(QMessageBox::Warning);
        if (caption.isEmpty())
            caption = Text(TDlgText::Warning);
        break;
    case TMsgDlgType::mtError:
        box.setIcon(QMessageBox::Critical);
        if (caption.isEmpty())
            caption = Text(TDlgText::Error);
        break;
    case TMsgDlgType::mtInformation:
        box.setIcon(QMessageBox::Information);
        if (caption.isEmpty())
            caption = Text(TDlgText::Information);
        break;
    case TMsgDlgType::mtConfirmation:
        box.setIcon(QMessageBox::Question);
        if (caption.isEmpty())
            caption = Text(TDlgText::Confirm);
        break;
    case TMsgDlgType::mtCustom:
        // A box without a kind is titled like the application's own windows.
        if (caption.isEmpty())
            caption = ApplicationTitle();
        break;
    }
    box.setWindowTitle(caption);
    QAbstractButton *first = nullptr;
    for (const ButtonInfo &info : Buttons) {
        // Each flag is a single bit: mbYes | mbNo is 0x3 and picks the first two rows only.
        if (!buttons.testFlag(info.button))
            continue;
        QPushButton *button = box.addButton(Text(info.text), info.role);
        button->setObjectName(QString("Button%1").arg(static_cast<int>(info.button)));
        // Several buttons share a role, Yes and All for instance, so the role could not tell which
        // one was pressed.
        button->setProperty("modalResult", static_cast<int>(info.button));
        if (!first)
            first = button;
    }
    // For mbNo | mbYes this is Yes, since the table's order counts and not the caller's.
    if (first)
        box.setDefaultButton(qobject_cast<QPushButton *>(first));
    box.exec();
    const QAbstractButton *clicked = box.clickedButton();
    // No recorded button gives 0. Qt records its escape button when the box is closed by other
    // means, so a box with only mbOK still returns 4.
    return clicked ? clicked->property("modalResult").toInt() : 0;
}

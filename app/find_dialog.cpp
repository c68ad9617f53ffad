// The modeless find dialog of the report view.
#include "find_dialog.h"

#include "lang.h"

#include <QCheckBox>
#include <QGridLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>

// Collects a search text and a match-case choice and emits Find when the button is pressed; the
// search itself is left to whoever is connected. The widgets are made here without texts, which
// showEvent fills in each time the dialog appears. Closing only hides the dialog, so the text and
// the choice are still there at the next Execute.
TFindDialog::TFindDialog(const QString &name, QWidget *parent)
    : QDialog(parent)
    , FLabel(new QLabel(this))
    , FEdit(new QLineEdit(this))
    , FMatchCase(new QCheckBox(this))
    , FFindButton(new QPushButton(this))
    , FCancelButton(new QPushButton(this))
{
    setObjectName(name);
    setModal(false);
    FEdit->setObjectName("FindTextEdit");
    FMatchCase->setObjectName("MatchCaseBox");
    FFindButton->setObjectName("FindButton");
    FCancelButton->setObjectName("CancelButton");
    FLabel->setBuddy(FEdit);
    // As the default button it also answers Enter in the text field, but only while enabled, that
    // is, while there is text to find.
    FFindButton->setDefault(true);
    FFindButton->setEnabled(false);

    auto *layout = new QGridLayout(this);
    layout->addWidget(FLabel, 0, 0);
    layout->addWidget(FEdit, 0, 1);
    layout->addWidget(FFindButton, 0, 2);
    layout->addWidget(FMatchCase, 1, 0, 1, 2);
    layout->addWidget(FCancelButton, 1, 2);

    connect(FEdit, &QLineEdit::textChanged, this,
        [this](const QString &text) { FFindButton->setEnabled(!text.isEmpty()); });
    connect(FFindButton, &QPushButton::clicked, this, &TFindDialog::Find);
    connect(FCancelButton, &QPushButton::clicked, this, &QDialog::close);
}

QString TFindDialog::FindText() const
{
    return FEdit->text();
}

void TFindDialog::SetFindText(const QString &value)
{
    // setText emits textChanged, so the find button is enabled or disabled for text set by code as
    // well.
    FEdit->setText(value);
}

bool TFindDialog::MatchCase() const
{
    return FMatchCase->isChecked();
}

void TFindDialog::SetMatchCase(bool value)
{
    FMatchCase->setChecked(value);
}

// For a hidden dialog show runs showEvent; for an open one it changes nothing, and raise and
// activateWindow bring it forward. The old text is selected so that typing replaces it.
void TFindDialog::Execute()
{
    show();
    raise();
    activateWindow();
    FEdit->setFocus();
    FEdit->selectAll();
}

// The title is set only while it is empty, so that a caption given through SetCaption is kept.
void TFindDialog::showEvent(QShowEvent *event)
{
    // Texts follow the interface language chosen after the dialog was created.
    if (windowTitle().isEmpty())
        setWindowTitle(TranslateMsgQ("msgFindTitle", "Znajdowanie"));
    FLabel->setText(TranslateMsgQ("msgFindWhat", "Znajdź:"));
    FMatchCase->setText(TranslateMsgQ("msgMatchCase", "Uwzględniaj wielkość liter"));
    FFindButton->setText(TranslateMsgQ("msgFindNext", "Znajdź następny"));
    FCancelButton->setText(TranslateMsgQ("msgFindCancel", "Anuluj"));
    QDialog::showEvent(event);
}

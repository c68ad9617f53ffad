// The about box.
#pragma once

#include "vcl_controls.h"

#include <QDialog>

class TRUrllabel;

// About box: product name and version, copyright line, the maker's web address as a link.
// Language files address it as "AboutBox" and its components by the names below.
class TAboutBox : public QDialog, public TControlGeometry<TAboutBox>
{
    Q_OBJECT
    BRIMWICK_GEOMETRY_PROPERTIES
    Q_PROPERTY(QString Caption READ Caption WRITE SetCaption)

public:
    explicit TAboutBox(QWidget *parent = nullptr);

    QString Caption() const { return windowTitle(); }
    void SetCaption(const QString &value) { setWindowTitle(value); }

    // Run each time the box is shown: translation, caption and the three texts.
    void FormShow();
    void OKButtonClick();

    TPanel *Panel1;
    TLabel *ProductName;
    TLabel *Copyright;
    TRUrllabel *RUrllabel1;
    TMemo *InfoBox;
    TButton *OKButton;

protected:
    void showEvent(QShowEvent *event) override;
};

// Shows a new about box modally and frees it once the user has closed it.
void ShowAboutBox();

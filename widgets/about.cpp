// The about box.
#include "about.h"

#include "app_identity.h"
#include "lang.h"
#include "language_step.h"
#include "r_urllabel.h"

#include <QScreen>
#include <QShowEvent>

namespace {

QFont PixelFont(const QString &family, int pixelHeight)
{
    QFont font(family);
    font.setPixelSize(pixelHeight);
    return font;
}

// The coordinates are relative to the widget's parent: Panel1 and OKButton count from the dialog,
// the labels and the memo from Panel1.
void Place(QWidget *widget, int left, int top, int width, int height)
{
    widget->setGeometry(left, top, width, height);
}

// A label that centres its text and keeps its size.
TLabel *CentredLabel(const QString &name, QWidget *parent, Qt::Alignment vertical)
{
    auto *label = new TLabel(name, parent);
    label->setAlignment(Qt::AlignHCenter | vertical);
    label->setTextFormat(Qt::PlainText);
    return label;
}

} // namespace

TAboutBox::TAboutBox(QWidget *parent)
    : QDialog(parent,
        Qt::Dialog | Qt::WindowTitleHint | Qt::WindowCloseButtonHint
            | Qt::MSWindowsFixedSizeDialogHint)
{
    setObjectName(QStringLiteral("AboutBox"));
    setWindowTitle(QStringLiteral("O programie..."));
    // Panel1 fits this width with equal margins: 8 + 371 + 8 = 387.
    setFixedSize(387, 223);
    setFont(PixelFont(QStringLiteral("MS Sans Serif"), 11));

    Panel1 = new TPanel(QStringLiteral("Panel1"), this);
    Place(Panel1, 8, 8, 371, 161);
    Panel1->setFrameStyle(QFrame::Box | QFrame::Sunken);

    ProductName = CentredLabel(QStringLiteral("ProductName"), Panel1, Qt::AlignTop);
    Place(ProductName, 8, 8, 353, 20);
    ProductName->setFont(PixelFont(QStringLiteral("MS Sans Serif"), 16));

    Copyright = CentredLabel(QStringLiteral("Copyright"), Panel1, Qt::AlignVCenter);
    Place(Copyright, 8, 111, 353, 19);
    QFont italic = PixelFont(QStringLiteral("Arial"), 16);
    italic.setItalic(true);
    Copyright->setFont(italic);

    RUrllabel1 = new TRUrllabel(QStringLiteral("RUrllabel1"), Panel1);
    Place(RUrllabel1, 8, 136, 353, 13);
    RUrllabel1->setAlignment(Qt::AlignHCenter | Qt::AlignTop);
    RUrllabel1->setTextFormat(Qt::PlainText);
    QFont link = RUrllabel1->font();
    link.setFamily(QStringLiteral("MS Sans Serif"));
    link.setPixelSize(11);
    RUrllabel1->setFont(link);
    RUrllabel1->SetUrlType(TUrlType::Custom);
    RUrllabel1->SetCustomUrlType(QString());

    InfoBox = new TMemo(QStringLiteral("InfoBox"), Panel1);
    Place(InfoBox, 8, 155, 345, 90);
    InfoBox->setFrameStyle(QFrame::NoFrame);
    InfoBox->setReadOnly(true);
    InfoBox->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
    InfoBox->setFocusPolicy(Qt::ClickFocus);
    QPalette faceColour = InfoBox->palette();
    // The memo's background takes the button colour, so that it does not look like an editable
    // field.
    faceColour.setColor(QPalette::Base, faceColour.color(QPalette::Button));
    InfoBox->setPalette(faceColour);
    InfoBox->hide();

    OKButton = new TButton(QStringLiteral("OKButton"), this);
    Place(OKButton, 136, 183, 113, 34);
    OKButton->SetCaption(QStringLiteral("OK"));
    OKButton->setDefault(true);
    connect(OKButton, &QPushButton::clicked, this, &TAboutBox::OKButtonClick);
}

void TAboutBox::FormShow()
{
    // Translation has to come first: the texts set below then replace whatever a language file
    // gave these same components.
    TranslateApplicationWindows();
    SetCaption(TranslateMsgQ("About...", "O programie..."));
    ProductName->SetCaption(QString::fromStdString(AppNameVer()));
    Copyright->SetCaption(QStringLiteral("\u00A9%1 %2")
                              .arg(AppReleaseDate.Year, 4, 10, QLatin1Char('0'))
                              .arg(QString::fromUtf8(MakerName())));
    const QString address = QString::fromUtf8(MakerWebAddress());
    RUrllabel1->SetCaption(address);
    // The label keeps the text it shows apart from the address it opens, so both have to be set.
    RUrllabel1->SetURL(address);
}

void TAboutBox::OKButtonClick()
{
    accept();
}

void TAboutBox::showEvent(QShowEvent *event)
{
    // Spontaneous show events come from the window system, for example when a minimised window is
    // restored; they must neither translate again nor move a box the user has placed.
    if (!event->spontaneous()) {
        FormShow();
        // The centre is that of the area free of task bars. With 1920 by 1040 available from (0,
        // 0), the centres (959, 519) and (193, 111) put the box at (766, 408).
        if (const QScreen *display = screen())
            move(display->availableGeometry().center() - rect().center());
    }
    QDialog::showEvent(event);
}

void ShowAboutBox()
{
    // Belongs to the application, not to the window that asked for it.
    TAboutBox box;
    // exec returns only after the box is closed, so the local object outlives its use.
    box.exec();
}

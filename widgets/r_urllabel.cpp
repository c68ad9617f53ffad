// A label that opens its address when clicked.
#include "r_urllabel.h"

#include "lang.h"
#include "message_dlg.h"

#include <QDesktopServices>
#include <QMouseEvent>
#include <QUrl>

// Turns a label into a link: a left press is accepted, and a release inside the label calls Click,
// which opens the address UrlTarget puts together at that moment. URL and kind may thus be set in
// either order, but the mail subject is accepted only once the kind is Mail. Moving the pointer in
// and out changes the text colour through the palette.
TRUrllabel::TRUrllabel(const QString &name, QWidget *parent)
    : TLabel(name, parent)
{
    SetFontColor(Qt::blue);
    QFont underlined = font();
    underlined.setUnderline(true);
    setFont(underlined);
    setCursor(Qt::PointingHandCursor);
}

void TRUrllabel::SetURL(const QString &value)
{
    if (value != FURL)
        FURL = value;
}

void TRUrllabel::SetMailSubject(const QString &value)
{
    // A subject already stored survives a later change of kind, but UrlTarget uses it only for
    // Mail.
    if (FUrlType == TUrlType::Mail) {
        FMailSubject = value;
        return;
    }
    MessageDlg(this, TranslateMsgQ("msgMustBeOnlyOnMailType", "Must be only on MAIL type"),
        TMsgDlgType::mtCustom, mbOK);
}

QColor TRUrllabel::FontColor() const
{
    return palette().color(foregroundRole());
}

void TRUrllabel::SetFontColor(const QColor &value)
{
    // The palette is copied, changed and set back, so the label's other colours stay as they were.
    QPalette colours = palette();
    colours.setColor(foregroundRole(), value);
    setPalette(colours);
}

QString TRUrllabel::UrlTarget() const
{
    switch (FUrlType) {
    case TUrlType::Http:
        return QStringLiteral("http://") + FURL;
    case TUrlType::Mail:
        return QStringLiteral("mailto:") + FURL + QStringLiteral("?Subject=") + FMailSubject;
    case TUrlType::Ftp:
        return QStringLiteral("ftp://") + FURL;
    case TUrlType::Custom:
        break;
    }
    return FCustomUrlType + FURL;
}

void TRUrllabel::Click()
{
    // fromUserInput reads a bare host name as a web address, as the desktop shell does.
    QDesktopServices::openUrl(QUrl::fromUserInput(UrlTarget()));
}

void TRUrllabel::enterEvent(QEnterEvent *event)
{
    // DetectMouse governs the colour only; the signal is emitted either way.
    if (FDetectMouse)
        SetFontColor(FActiveColor);
    TLabel::enterEvent(event);
    emit OnMouseEnter(this);
}

void TRUrllabel::leaveEvent(QEvent *event)
{
    // Blue is the constructor's colour; the colour shown before the pointer entered is not
    // remembered.
    if (FDetectMouse)
        SetFontColor(Qt::blue);
    TLabel::leaveEvent(event);
    emit OnMouseLeave(this);
}

void TRUrllabel::mousePressEvent(QMouseEvent *event)
{
    if (event->button() == Qt::LeftButton)
        event->accept();
    else
        TLabel::mousePressEvent(event);
}

void TRUrllabel::mouseReleaseEvent(QMouseEvent *event)
{
    // Releasing outside the label opens nothing, so a press can be cancelled by dragging away.
    if (event->button() == Qt::LeftButton && rect().contains(event->position().toPoint())) {
        event->accept();
        Click();
        return;
    }
    TLabel::mouseReleaseEvent(event);
}

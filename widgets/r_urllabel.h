// A label that opens its address when clicked.
#pragma once

#include "vcl_controls.h"

#include <QColor>

class QEnterEvent;

// Clickable link: opens its address through the desktop's default handler when clicked and
// shows ActiveColor while the mouse pointer is over it (when DetectMouse is set).
class TRUrllabel : public TLabel
{
    Q_OBJECT
    Q_PROPERTY(bool DetectMouse READ DetectMouse WRITE SetDetectMouse)
    Q_PROPERTY(TUrlType UrlType READ UrlType WRITE SetUrlType)
    Q_PROPERTY(QString URL READ URL WRITE SetURL)
    Q_PROPERTY(QString CustomUrlType READ CustomUrlType WRITE SetCustomUrlType)
    Q_PROPERTY(QColor ActiveColor READ ActiveColor WRITE SetActiveColor)
    Q_PROPERTY(QString MailSubject READ MailSubject WRITE SetMailSubject)

public:
    // Kind of address, which decides the scheme put before URL.
    enum class TUrlType { Http, Mail, Ftp, Custom };
    Q_ENUM(TUrlType)

    TRUrllabel(const QString &name, QWidget *parent);

    bool DetectMouse() const { return FDetectMouse; }
    void SetDetectMouse(bool value) { FDetectMouse = value; }
    TUrlType UrlType() const { return FUrlType; }
    void SetUrlType(TUrlType value) { FUrlType = value; }
    QString URL() const { return FURL; }
    void SetURL(const QString &value);
    QString CustomUrlType() const { return FCustomUrlType; }
    void SetCustomUrlType(const QString &value) { FCustomUrlType = value; }
    QColor ActiveColor() const { return FActiveColor; }
    void SetActiveColor(const QColor &value) { FActiveColor = value; }
    QString MailSubject() const { return FMailSubject; }
    // Kept only on a Mail label; any other kind rejects it with a message box.
    void SetMailSubject(const QString &value);

    QColor FontColor() const;
    void SetFontColor(const QColor &value);

    // Address that Click opens: the scheme of UrlType followed by URL, nothing encoded.
    QString UrlTarget() const;
    // Opens UrlTarget; the outcome is not reported.
    virtual void Click();

signals:
    void OnMouseEnter(QObject *sender);
    void OnMouseLeave(QObject *sender);

protected:
    void enterEvent(QEnterEvent *event) override;
    void leaveEvent(QEvent *event) override;
    void mousePressEvent(QMouseEvent *event) override;
    void mouseReleaseEvent(QMouseEvent *event) override;

private:
    bool FDetectMouse = true;
    TUrlType FUrlType = TUrlType::Http;
    QString FURL;
    QString FCustomUrlType;
    QColor FActiveColor = Qt::red;
    QString FMailSubject;
};

using TUrlType = TRUrllabel::TUrlType;

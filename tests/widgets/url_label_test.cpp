/*
 * Drives TRUrllabel through its setters, Click() and synthetic mouse events, and checks colours,
 * signals and the address it opens. TUrlCatcher collects the opened addresses in Opened, and
 * TBoxRecorder answers the message box that a refused mail subject raises, so each has to exist
 * before the action it observes. Events go through sendEvent, which delivers them before it
 * returns, so the checks can follow directly without an event loop.
 */
#include "modal_watch.h"
#include "qt_print.h"
#include "r_urllabel.h"
#include "url_catcher.h"
#include "vcl_controls.h"

#include <gtest/gtest.h>

#include <QEnterEvent>
#include <QGuiApplication>
#include <QMouseEvent>
#include <QUrl>

#include <memory>

namespace {

// Sends one enter and one leave in a row; sendEvent takes no ownership, so both events can live on
// the stack.
void Hover(QWidget &widget)
{
    QEnterEvent enter(QPointF(1, 1), QPointF(1, 1), QPointF(1, 1));
    QCoreApplication::sendEvent(&widget, &enter);
    QEvent leave(QEvent::Leave);
    QCoreApplication::sendEvent(&widget, &leave);
}

TEST(RUrllabel, StartsAsABlueHttpLinkAndCaptionAndUrlAreIndependent)
{
    TRUrllabel label("Link", nullptr);
    EXPECT_EQ(label.FontColor(), QColor(Qt::blue));
    EXPECT_TRUE(label.font().underline());
    EXPECT_EQ(label.cursor().shape(), Qt::PointingHandCursor);
    EXPECT_TRUE(label.DetectMouse());
    EXPECT_EQ(label.UrlType(), TUrlType::Http);
    EXPECT_EQ(label.ActiveColor(), QColor(Qt::red));

    // The two setters are called in both orders, so a setter that overwrote the other's value
    // would fail one of the checks.
    label.SetCaption("Caption");
    label.SetURL("example.org");
    EXPECT_EQ(label.Caption(), "Caption");
    label.SetCaption("Other");
    EXPECT_EQ(label.URL(), "example.org");
}

TEST(RUrllabel, ClickOpensTheTargetOfItsKind)
{
    struct Case
    {
        TUrlType type;
        const char *url;
        const char *prefix;
        const char *subject;
        const char *target;
        const char *opened;
    };
    const Case cases[] = {
        {TUrlType::Http, "example.org/a b", "", nullptr, "http://example.org/a b",
            "http://example.org/a%20b"},
        {TUrlType::Mail, "jan@example.org", "", nullptr,
            "mailto:jan@example.org?Subject=", "mailto:jan@example.org?Subject="},
        {TUrlType::Mail, "jan@example.org", "", "Hello there",
            "mailto:jan@example.org?Subject=Hello there",
            "mailto:jan@example.org?Subject=Hello%20there"},
        {TUrlType::Ftp, "ftp.example.org/pub", "", nullptr, "ftp://ftp.example.org/pub",
            "ftp://ftp.example.org/pub"},
        {TUrlType::Custom, "www.example.org", "", nullptr, "www.example.org",
            "http://www.example.org"},
        {TUrlType::Custom, "comp.lang", "news:", nullptr, "news:comp.lang", "news:comp.lang"},
    };
    for (const Case &c : cases) {
        // A new catcher for each row keeps addresses opened by earlier rows out of the count.
        TUrlCatcher catcher;
        TRUrllabel label("Link", nullptr);
        label.SetUrlType(c.type);
        label.SetURL(c.url);
        label.SetCustomUrlType(c.prefix);
        // A subject is accepted only on Mail labels and raises a message box elsewhere, so the
        // type is set first and rows without a subject skip the call.
        if (c.subject)
            label.SetMailSubject(c.subject);
        EXPECT_EQ(label.UrlTarget(), c.target);
        label.Click();
        // This has to be an ASSERT, because first() on an empty list is not allowed.
        ASSERT_EQ(catcher.Opened.size(), 1) << c.target;
        EXPECT_EQ(catcher.Opened.first().toString(QUrl::FullyEncoded), c.opened);
    }
}

TEST(RUrllabel, MouseClickOpensAndRaisesNoClickOfItsOwn)
{
    TUrlCatcher catcher;
    TRUrllabel label("Link", nullptr);
    label.resize(100, 20);
    label.SetURL("example.org");
    const QPointF inside(5, 5);
    QMouseEvent press(
        QEvent::MouseButtonPress, inside, inside, Qt::LeftButton, Qt::LeftButton, Qt::NoModifier);
    // The button list holds the state after the event, so a release of the last button carries
    // Qt::NoButton.
    QMouseEvent release(
        QEvent::MouseButtonRelease, inside, inside, Qt::LeftButton, Qt::NoButton, Qt::NoModifier);
    QCoreApplication::sendEvent(&label, &press);
    QCoreApplication::sendEvent(&label, &release);
    ASSERT_EQ(catcher.Opened.size(), 1);
    EXPECT_EQ(catcher.Opened.first(), QUrl("http://example.org"));

    // The label is 100 wide, so x = 500 lies outside it. The press still lands inside, but
    // releasing out there opens nothing and the count stays at 1.
    const QPointF outside(500, 5);
    QMouseEvent releaseOutside(
        QEvent::MouseButtonRelease, outside, outside, Qt::LeftButton, Qt::NoButton, Qt::NoModifier);
    QCoreApplication::sendEvent(&label, &press);
    QCoreApplication::sendEvent(&label, &releaseOutside);
    EXPECT_EQ(catcher.Opened.size(), 1);
}

TEST(RUrllabel, HoverColoursFollowDetectMouse)
{
    TRUrllabel label("Link", nullptr);
    QList<QObject *> entered;
    QList<QObject *> left;
    QObject::connect(
        &label, &TRUrllabel::OnMouseEnter, [&](QObject *sender) { entered << sender; });
    QObject::connect(&label, &TRUrllabel::OnMouseLeave, [&](QObject *sender) { left << sender; });

    label.SetFontColor(Qt::green);
    label.SetActiveColor(Qt::magenta);
    QEnterEvent enter(QPointF(1, 1), QPointF(1, 1), QPointF(1, 1));
    QCoreApplication::sendEvent(&label, &enter);
    EXPECT_EQ(label.FontColor(), QColor(Qt::magenta));
    QEvent leave(QEvent::Leave);
    QCoreApplication::sendEvent(&label, &leave);
    // Leaving brings back blue, not the green set before the pointer entered.
    EXPECT_EQ(label.FontColor(), QColor(Qt::blue));
    EXPECT_EQ(entered, QList<QObject *>({&label}));
    EXPECT_EQ(left, QList<QObject *>({&label}));

    label.SetDetectMouse(false);
    label.SetFontColor(Qt::green);
    Hover(label);
    EXPECT_EQ(label.FontColor(), QColor(Qt::green));
    // With DetectMouse off the colour stays green, but the enter signal is still raised: one from
    // the first hover and one from this one make 2.
    EXPECT_EQ(entered.size(), 2);
}

TEST(RUrllabel, MailSubjectOnlyOnMailLabels)
{
    TRUrllabel label("Link", nullptr);
    TBoxRecorder recorder({QString("OK")});
    SetApplicationTitle("Brimwick 2023");
    label.SetMailSubject("Subject");
    ASSERT_EQ(recorder.Shown().size(), 1u);
    EXPECT_EQ(recorder.Shown()[0].title, "Brimwick 2023");
    EXPECT_EQ(recorder.Shown()[0].text, "Must be only on MAIL type");
    EXPECT_EQ(recorder.Shown()[0].buttons, QStringList({"OK"}));
    // The refused subject is not stored; the same call succeeds below once the type is Mail.
    EXPECT_EQ(label.MailSubject(), "");

    label.SetUrlType(TUrlType::Mail);
    label.SetMailSubject("Subject");
    EXPECT_EQ(label.MailSubject(), "Subject");
}

} // namespace

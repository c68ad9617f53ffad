/*
 * Opens the about box and checks its texts, link, size and lifetime. ShowAndRecord hooks in before
 * ShowAboutBox, which returns only when the modal box is closed: the hook copies what the box
 * shows and then presses OK, and the tests look at the copies. The language file is set on the
 * global AppLanguage, so a test that sets it must clear it again. The link test needs no showing
 * and works on a box of its own.
 */
#include "about.h"
#include "app_identity.h"
#include "lang.h"
#include "modal_watch.h"
#include "qt_print.h"
#include "r_urllabel.h"
#include "url_catcher.h"

#include <gtest/gtest.h>

#include <QApplication>
#include <QFile>
#include <QPointer>
#include <QTemporaryDir>

namespace {

// Holds copies, as the box itself is gone once ShowAboutBox returns.
struct TShownAbout
{
    QString name;
    QString caption;
    QString product;
    QString copyright;
    QString linkCaption;
    QString linkUrl;
    QString linkTarget;
    QString okCaption;
    TUrlType linkType = TUrlType::Http;
    bool modal = false;
    QSize size;
    QSize minimumSize;
    QSize maximumSize;
};

// Shows the about box through ShowAboutBox, records it and presses its OK button.
TShownAbout ShowAndRecord(QPointer<QWidget> *seen = nullptr)
{
    TShownAbout shown;
    WhenModalShown([&shown, seen](QWidget *modal) {
        auto *box = qobject_cast<TAboutBox *>(modal);
        ASSERT_NE(box, nullptr);
        if (seen)
            *seen = box;
        shown.name = box->objectName();
        shown.caption = box->Caption();
        shown.product = box->ProductName->Caption();
        shown.copyright = box->Copyright->Caption();
        shown.linkCaption = box->RUrllabel1->Caption();
        shown.linkUrl = box->RUrllabel1->URL();
        shown.linkType = box->RUrllabel1->UrlType();
        shown.linkTarget = box->RUrllabel1->UrlTarget();
        shown.okCaption = box->OKButton->Caption();
        shown.modal = box->isModal();
        shown.size = box->size();
        shown.minimumSize = box->minimumSize();
        shown.maximumSize = box->maximumSize();
        // Comes last, since it ends the showing.
        box->OKButton->click();
    });
    ShowAboutBox();
    return shown;
}

TEST(AboutBox, ShowsProductCopyrightAndLinkAndIsFreedAfterwards)
{
    // A QPointer turns null when its widget is destroyed, which is how the end of the box is seen.
    QPointer<QWidget> seen;
    const TShownAbout shown = ShowAndRecord(&seen);
    EXPECT_EQ(shown.name, "AboutBox");
    EXPECT_EQ(shown.caption, "O programie...");
    EXPECT_EQ(shown.product, "Brimwick 2023");
    EXPECT_EQ(shown.copyright, QString::fromUtf8("\u00A92021 ") + MakerName());
    EXPECT_EQ(shown.linkCaption, MakerWebAddress());
    EXPECT_EQ(shown.linkUrl, MakerWebAddress());
    EXPECT_EQ(shown.linkType, TUrlType::Custom);
    EXPECT_EQ(shown.okCaption, "OK");
    EXPECT_TRUE(shown.modal);
    EXPECT_EQ(shown.size, QSize(387, 223));
    EXPECT_TRUE(seen.isNull()) << "the box outlives its showing";
}

TEST(AboutBox, EachShowingAppliesTheLanguageFileChosenAtStart)
{
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    QFile file(dir.filePath("English.lng"));
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    // The first key is written in lower and upper case with spaces round the dots and must still
    // match. The box's caption comes from the About... message, not from a translation key.
    file.write("[Translations]\n"
               "aboutbox . okbutton . CAPTION = Close\n"
               "AboutBox.RUrllabel1.CustomUrlType=https://\n"
               "AboutBox.Width=500\n"
               "AboutBox.Height=260\n"
               "[Messages]\n"
               "About...=About Brimwick\n");
    // Closing flushes the file, so the text is on disk before the language code reads it.
    file.close();
    AppLanguage.SetLanguageFile(file.fileName().toStdString());

    const TShownAbout shown = ShowAndRecord();
    EXPECT_EQ(shown.caption, "About Brimwick");
    EXPECT_EQ(shown.okCaption, "Close");
    EXPECT_EQ(shown.product, "Brimwick 2023");
    EXPECT_EQ(shown.linkTarget, QStringLiteral("https://") + MakerWebAddress());
    // Sized by the language file, and still fixed against dragging.
    EXPECT_EQ(shown.size, QSize(500, 260));
    EXPECT_EQ(shown.minimumSize, QSize(500, 260));
    EXPECT_EQ(shown.maximumSize, QSize(500, 260));
    AppLanguage.SetLanguageFile(std::string());
}

TEST(AboutBox, LinkOpensTheMakersAddressAsAWebAddress)
{
    TUrlCatcher catcher;
    TAboutBox box;
    box.FormShow();
    box.RUrllabel1->Click();
    ASSERT_EQ(catcher.Opened.size(), 1);
    EXPECT_EQ(catcher.Opened.first(), QUrl(QStringLiteral("http://") + MakerWebAddress()));
}

} // namespace

/*
 * Checks how the interface language step changes a live window. The fixture writes a language file
 * into a temporary folder, then Run sets the global LanguageName and calls
 * RunInterfaceLanguageStep, which finds components by object name. As the tests expect it, the
 * step first applies the file's translations, then builds menu captions from the buttons and the
 * messages, and last picks the texts of the dialogs; an error on the way leaves the later parts
 * undone. The file must be written before Run.
 */
#include "dlg_resources.h"
#include "lang.h"
#include "language_step.h"
#include "qt_print.h"
#include "vcl_controls.h"

#include <gtest/gtest.h>

#include <QFile>
#include <QMainWindow>
#include <QMenuBar>
#include <QTemporaryDir>

#include <string>

namespace {

// A main window with named components of each kind that the language step works on.
class TFakeMainWindow : public QMainWindow
{
    Q_OBJECT
    Q_PROPERTY(QString Caption READ windowTitle WRITE setWindowTitle)

public:
    // Without MenuItemAbout the step meets a missing component and fails partway, which the last
    // test needs.
    explicit TFakeMainWindow(bool withAboutItem = true)
    {
        setObjectName("BrimwickFrmMain");
        auto *central = new QWidget(this);
        setCentralWidget(central);
        Panel2 = new TPanel("Panel2", central);
        ButtonOpenFile = new TSpeedButton("ButtonOpenFile", Panel2);
        ButtonOpenFile->SetCaption("Wczytaj plik XML");
        // Position and width are the starting values that the first test compares with: width goes
        // from 145 to 120, x stays 8.
        ButtonOpenFile->setGeometry(8, 8, 145, 25);
        ButtonSaveReport = new TSpeedButton("ButtonSaveReport", Panel2);
        ButtonSaveReport->SetCaption("Zapisz raport");
        Memo1 = new TMemo("Memo1", central);
        OpenDialog1 = new TFileDialog("OpenDialog1", TFileDialog::Kind::Open, this);
        SaveDialog1 = new TFileDialog("SaveDialog1", TFileDialog::Kind::Save, this);
        const char *items[][2] = {
            {"MenuItemFile", "Plik"},
            {"MenuItemOpenFile", "Wczytaj plik XML..."},
            {"MenuItemSaveReport", "Zapisz raport..."},
            {"N1", ""},
            {"MenuItemClose", "Zamknij"},
            {"MenuItemEdit", "Edycja"},
            {"MenuItemCopy", "Kopiuj"},
            {"MenuItemSelectAll", "Zaznacz wszystko"},
            {"N4", ""},
            {"MenuItemFind", "Znajdź..."},
            {"MenuItemTools", "Narzędzia"},
            {"MenuItemSchemas", "Schematy XSD..."},
            {"MenuItemHelp", "Pomoc"},
            {"MenuItemCheckForUpdates", "Sprawdź aktualizacje..."},
            {"MenuItemAbout", "O programie..."},
        };
        for (const auto &[name, caption] : items) {
            if (!withAboutItem && QLatin1String(name) == QLatin1String("MenuItemAbout"))
                continue;
            // Owned by the window, so Item finds it by name; the menu bar only shows it.
            auto *item = new TMenuItem(name, this);
            item->SetCaption(QString::fromUtf8(caption));
            menuBar()->addAction(item);
        }
    }

    QString Item(const char *name) const { return findChild<TMenuItem *>(name)->Caption(); }

    TPanel *Panel2;
    TSpeedButton *ButtonOpenFile;
    TSpeedButton *ButtonSaveReport;
    TMemo *Memo1;
    TFileDialog *OpenDialog1;
    TFileDialog *SaveDialog1;
};

class LanguageStepTest : public ::testing::Test
{
protected:
    void SetUp() override { ASSERT_TRUE(FDir.isValid()); }
    // AppLanguage is shared by the whole program, so a file set here would reach later tests.
    void TearDown() override { AppLanguage.SetLanguageFile(std::string()); }

    void WriteLanguageFile(const std::string &language, const QByteArray &bytes)
    {
        QFile file(FDir.filePath(QString::fromStdString(language + ".lng")));
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        file.write(bytes);
    }

    void Run(const std::string &languageName, QWidget *mainWindow)
    {
        LanguageName = languageName;
        RunInterfaceLanguageStep(mainWindow, FDir.path().toStdString());
    }

    QTemporaryDir FDir;
};

TEST_F(LanguageStepTest, HandWrittenFileReachesRealControlsAndMenusFollowTheButtons)
{
    TFakeMainWindow window;
    // The lines try the reading rules one by one. Section and key match whatever their case and
    // spacing, and quotes round a value are dropped. Left=abc is no number and changes nothing,
    // nor do the Visible and Enabled lines. ButtonSaveReport is named straight under the window,
    // so the key that goes through Panel2 finds nothing and the hint stays empty.
    WriteLanguageFile("English",
        "[ TRANSLATIONS ]\n"
        " brimwickfrmmain . BUTTONOPENFILE . caption = Open\n"
        "BrimwickFrmMain.ButtonSaveReport.Caption='Save'\n"
        "BrimwickFrmMain.ButtonOpenFile.Width=120\n"
        "BrimwickFrmMain.ButtonOpenFile.Left=abc\n"
        "BrimwickFrmMain.ButtonOpenFile.Visible=False\n"
        "BrimwickFrmMain.ButtonOpenFile.Enabled=0;0\n"
        "BrimwickFrmMain.Panel2.ButtonSaveReport.Hint=nowhere\n"
        "BrimwickFrmMain.Memo1.Lines= first ;; third \n"
        "BrimwickFrmMain.OpenDialog1.Filter=XML|*.xml;*.gml|All|*.*\n"
        "BrimwickFrmMain.Caption=Window#13#10\n"
        "[Messages]\n"
        "About...=About\n");
    Run("English", &window);

    EXPECT_EQ(window.ButtonOpenFile->Caption(), "Open");
    EXPECT_EQ(window.ButtonSaveReport->Caption(), "Save");
    // The button's new caption plus three dots: Open gives Open...
    EXPECT_EQ(window.Item("MenuItemOpenFile"), "Open...");
    EXPECT_EQ(window.Item("MenuItemSaveReport"), "Save...");
    EXPECT_EQ(window.Item("MenuItemAbout"), "About");
    EXPECT_EQ(window.Item("MenuItemClose"), "Zamknij");
    EXPECT_EQ(window.ButtonOpenFile->width(), 120);
    EXPECT_EQ(window.ButtonOpenFile->x(), 8);
    EXPECT_FALSE(window.ButtonOpenFile->isHidden());
    EXPECT_TRUE(window.ButtonOpenFile->isEnabled());
    EXPECT_EQ(window.ButtonSaveReport->toolTip(), "");
    // Split at each semicolon and trimmed; the empty part between the two semicolons stays as an
    // empty line.
    EXPECT_EQ(window.Memo1->Lines(), QStringList({"first", "", "third"}));
    EXPECT_EQ(window.OpenDialog1->Filter(), "XML|*.xml;*.gml|All|*.*");
    // Of #13#10 only the first code becomes its character; the second stays as typed.
    EXPECT_EQ(window.windowTitle(), "Window\r#10");
    EXPECT_EQ(DlgText(TDlgText::Error), "Error");
}

TEST_F(LanguageStepTest, PolskiWithoutLanguageFileKeepsTextsAndSwitchesDialogs)
{
    TFakeMainWindow window;
    // An English file lies in the folder to show that it is not taken when Polski has none.
    WriteLanguageFile("English", "[Translations]\nBrimwickFrmMain.ButtonOpenFile.Caption=Open\n");
    Run("Polski", &window);
    EXPECT_EQ(window.ButtonOpenFile->Caption(), "Wczytaj plik XML");
    EXPECT_EQ(window.Item("MenuItemAbout"), "O programie...");
    EXPECT_TRUE(AppLanguage.LanguageFile().empty());
    EXPECT_EQ(DlgText(TDlgText::Error), "Błąd");
    EXPECT_EQ(DlgText(TDlgText::OK), "&OK");
}

TEST_F(LanguageStepTest, OtherLetterCaseOfPolskiTranslatesButKeepsEnglishDialogs)
{
    TFakeMainWindow window;
    WriteLanguageFile("polski", "[Translations]\nBrimwickFrmMain.ButtonOpenFile.Caption=Wczytaj\n");
    Run("polski", &window);
    EXPECT_EQ(window.Item("MenuItemOpenFile"), "Wczytaj...");
    EXPECT_EQ(window.Item("MenuItemAbout"), "O programie...");
    // The file is found under polski, but the dialogs turn Polish only for the exact spelling
    // Polski.
    EXPECT_EQ(DlgText(TDlgText::Error), "Error");
}

TEST_F(LanguageStepTest, AnErrorEndsTheStepBeforeTheDialogTexts)
{
    TFakeMainWindow window(false);
    WriteLanguageFile("Polski", "[Translations]\nBrimwickFrmMain.ButtonOpenFile.Caption=Otwórz\n");
    Run("Polski", &window);
    EXPECT_EQ(window.ButtonOpenFile->Caption(), "Otwórz");
    EXPECT_EQ(window.Item("MenuItemOpenFile"), "Otwórz...");
    // Under Polski this would be Błąd, had the step got past the missing item. The button and menu
    // texts set before it stay.
    EXPECT_EQ(DlgText(TDlgText::Error), "Error");
}

} // namespace

#include "language_step_test.moc"

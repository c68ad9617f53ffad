/*
 * Runs the translation engine on small language files written to a temporary folder and checks
 * what reaches Qt properties, message lookups and dialog texts. TranslateTest builds a tree of
 * TFixture objects under the application object; Apply writes a file, hands its path to FLanguage
 * and calls Translate, and the tests then read the fixture's fields directly. MessageTest and
 * LanguageFolderTest work through the global AppLanguage, which TranslateMsg consults, so its file
 * is taken away after each of their tests. The application object must exist before a
 * TranslateTest begins, because Form1 becomes its child.
 */
#include "dlg_resources.h"
#include "lang.h"
#include "qt_print.h"
#include "test_helpers.h"

#include <gtest/gtest.h>

#include <QCoreApplication>
#include <QFile>
#include <QMetaProperty>
#include <QPointer>
#include <QTemporaryDir>

#include <filesystem>
#include <fstream>
#include <memory>
#include <string>

namespace {

// A component with one property of each kind the engine tells apart.
class TFixture : public QObject
{
    Q_OBJECT
    Q_PROPERTY(QString Caption MEMBER FCaption)
    Q_PROPERTY(QByteArray Data MEMBER FData)
    Q_PROPERTY(int Width MEMBER FWidth)
    Q_PROPERTY(short Small MEMBER FSmall)
    Q_PROPERTY(uint Count MEMBER FCount)
    Q_PROPERTY(qint64 Big MEMBER FBig)
    Q_PROPERTY(double Ratio MEMBER FRatio)
    Q_PROPERTY(bool Visible MEMBER FVisible)
    Q_PROPERTY(TKind Kind MEMBER FKind)
    Q_PROPERTY(QStringList Lines MEMBER FLines)
    Q_PROPERTY(QString Fixed READ Fixed)

public:
    enum class TKind { First, Second };
    // Makes TKind known to the meta-object system, so the engine can see that Kind is an
    // enumeration.
    Q_ENUM(TKind)

    TFixture(const QString &name, QObject *parent)
        : QObject(parent)
    {
        // Keys in a language file find a component by this name, so Form1.Button1.Caption needs
        // objects named Form1 and Button1.
        setObjectName(name);
    }
    // The property has a READ function and no way to write, so an entry that names it must have no
    // effect.
    QString Fixed() const { return QStringLiteral("fixed"); }

    // The starting values differ from those the test entries carry, so a field that still holds
    // its own shows that the entry was not applied.
    QString FCaption = QStringLiteral("before");
    QByteArray FData;
    int FWidth = 10;
    short FSmall = 1;
    uint FCount = 0;
    qint64 FBig = 0;
    double FRatio = 0;
    bool FVisible = true;
    TKind FKind = TKind::First;
    QStringList FLines {QStringLiteral("one"), QStringLiteral("two")};
};

// Copies the UTF-16 units as they lie in memory, two bytes for each, hence size() * 2. They match
// the FF FE mark in front when the host is little-endian.
QByteArray Utf16LeWithBom(const QString &text)
{
    return QByteArray("\xFF\xFE", 2)
        + QByteArray(reinterpret_cast<const char *>(text.utf16()), text.size() * 2);
}

// A window Form1 owning Panel1, Button1 placed on the panel, and Memo1; windows are the
// named children of the application object.
class TranslateTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        ASSERT_TRUE(FDir.isValid());
        // The pointer deletes the form when the test ends, which also removes it from the
        // application's children, so no window is left for the next test to find. The panel,
        // button and memo are deleted with it as its descendants.
        FForm = std::make_unique<TFixture>("Form1", QCoreApplication::instance());
        FPanel = new TFixture("Panel1", FForm.get());
        // The button's parent is the panel, yet keys reach it as Form1.Button1, because the window
        // counts as the owner of what lies below it.
        FButton = new TFixture("Button1", FPanel);
        FMemo = new TFixture("Memo1", FForm.get());
    }

    std::string WriteFile(const QByteArray &bytes, const QString &name = "Test.lng")
    {
        const QString path = FDir.filePath(name);
        // Opening with WriteOnly cuts off what an earlier call left under the same name. The file
        // closes on return, so the bytes are written out before the caller uses the path.
        QFile file(path);
        EXPECT_TRUE(file.open(QIODevice::WriteOnly));
        file.write(bytes);
        return path.toStdString();
    }

    // Writes a language file and applies it.
    void Apply(const QByteArray &bytes)
    {
        FLanguage.SetLanguageFile(WriteFile(bytes));
        FLanguage.Translate();
    }

    QTemporaryDir FDir;
    TLanguage FLanguage;
    std::unique_ptr<TFixture> FForm;
    TFixture *FPanel = nullptr;
    TFixture *FButton = nullptr;
    TFixture *FMemo = nullptr;
};

TEST_F(TranslateTest, PathsFindComponentsByOwnershipInAnyLetterCase)
{
    // Section, component and property names match in any letter case, and blanks around the dots,
    // the key and the value are dropped. Form1.Panel1.Button1 leads nowhere, as do the unknown
    // property, window and component; the valid Memo1 line comes last to show that such entries do
    // not stop the walk.
    Apply("[translations]\n"
          "  fORM1 . button1 . caption  =  Hello  \n"
          "Form1.Panel1.Button1.Width=99\n"
          "FORM1.CAPTION=Window\n"
          "Form1.Memo1.Nothing=x\n"
          "Form9.Button1.Caption=nowhere\n"
          "Form1.Button9.Caption=nowhere\n"
          "Form1.Memo1.Caption=memo\n");
    EXPECT_EQ(FButton->FCaption, "Hello");
    EXPECT_EQ(FButton->FWidth, 10) << "a panel owns no components";
    EXPECT_EQ(FForm->FCaption, "Window");
    EXPECT_EQ(FPanel->FCaption, "before");
    EXPECT_EQ(FMemo->FCaption, "memo");
}

TEST_F(TranslateTest, KeyWithoutDotSetsApplicationProperty)
{
    const QString before = QCoreApplication::applicationName();
    Apply("[Translations]\napplicationname=Renamed\n");
    EXPECT_EQ(QCoreApplication::applicationName(), "Renamed");
    // The application name belongs to the whole process, so the old one is put back for the tests
    // that follow.
    QCoreApplication::setApplicationName(before);
}

TEST_F(TranslateTest, TextValuesKeepSeparatorsAndLineFeedMarks)
{
    // In a text property the separator is ordinary text. The mark #13 becomes a carriage return
    // while #10 stays as typed, so a;b#13c#10d ends as a;b, a carriage return, then c#10d. The
    // quotes around a whole value are dropped, and the text inside them keeps its semicolon.
    Apply("[Translations]\n"
          "Form1.Button1.Caption=a;b#13c#10d\n"
          "Form1.Memo1.Caption=\"quoted ; text\"\n"
          "Form1.Panel1.Data=bytes\n"
          "Form1.Panel1.Fixed=changed\n");
    EXPECT_EQ(FButton->FCaption, "a;b\rc#10d");
    EXPECT_EQ(FMemo->FCaption, "quoted ; text");
    EXPECT_EQ(FPanel->FData, "bytes");
    EXPECT_EQ(FPanel->Fixed(), "fixed");
}

TEST_F(TranslateTest, EmptyValueChangesNothing)
{
    // An entry with nothing after the equals sign cannot be used to clear a text or a list.
    Apply("[Translations]\nForm1.Button1.Caption=\nForm1.Memo1.Lines=\n");
    EXPECT_EQ(FButton->FCaption, "before");
    EXPECT_EQ(FMemo->FLines, QStringList({"one", "two"}));
}

TEST_F(TranslateTest, LongValuesAreCutTo2047Characters)
{
    // Of the 3000 characters given, 2047 arrive; a value that is too long is shortened, not
    // refused.
    Apply("[Translations]\nForm1.Button1.Caption=" + QByteArray(3000, 'x') + "\n");
    EXPECT_EQ(FButton->FCaption, QString(2047, 'x'));
}

TEST_F(TranslateTest, IntegersThatDoNotConvertLeaveThePropertyAndTheWalkGoesOn)
{
    struct Case
    {
        // The entry under test, then what all three integer fields must hold afterwards; the two
        // fields it does not name must keep their starting values.
        const char *line;
        int width;
        short small;
        uint count;
    };
    // A value must convert as a whole and fit the property's own type. $1F and 0x10 are
    // hexadecimal, giving 31 and 16, while 12abc and 4.5 are refused. 3000000000 is above the int
    // limit of 2147483647 and 40000 above the short limit of 32767, but 4000000000 still fits an
    // unsigned int, which in turn refuses -1.
    const Case cases[] = {
        {"Width=42", 42, 1, 0},
        {"Width=-7", -7, 1, 0},
        {"Width=$1F", 31, 1, 0},
        {"Width=0x10", 16, 1, 0},
        {"Width=12abc", 10, 1, 0},
        {"Width=abc", 10, 1, 0},
        {"Width=4.5", 10, 1, 0},
        {"Width=3000000000", 10, 1, 0},
        {"Small=40000", 10, 1, 0},
        {"Small=-300", 10, -300, 0},
        {"Count=4000000000", 10, 1, 4000000000u},
        {"Count=-1", 10, 1, 0},
    };
    for (const Case &c : cases) {
        // The cases share one button, so it goes back to its starting values; otherwise a value
        // set by an earlier case could pass for the result of this one.
        FButton->FWidth = 10;
        FButton->FSmall = 1;
        FButton->FCount = 0;
        FButton->FCaption = "before";
        // The caption entry follows the number, so it is applied only if a refused number lets the
        // walk go on.
        Apply(QByteArray("[Translations]\nForm1.Button1.") + c.line
            + "\nForm1.Button1.Caption=after\n");
        EXPECT_EQ(FButton->FWidth, c.width) << c.line;
        EXPECT_EQ(FButton->FSmall, c.small) << c.line;
        EXPECT_EQ(FButton->FCount, c.count) << c.line;
        EXPECT_EQ(FButton->FCaption, "after") << c.line;
    }
}

TEST_F(TranslateTest, ListValuesReplaceStringListLinesOnly)
{
    struct Case
    {
        const char *value;
        QStringList lines;
    };
    // Blanks around each part are dropped. An empty part in the middle stays as an empty line, but
    // a trailing separator adds none: a;;b gives three lines and a;b; gives two. A value without a
    // separator, or a separator alone, leaves the list as it was, whereas #13 alone empties it.
    const Case cases[] = {
        {"a;b", {"a", "b"}},
        {" a ; b ", {"a", "b"}},
        {"a;;b", {"a", "", "b"}},
        {"a;b;", {"a", "b"}},
        {"single", {"one", "two"}},
        {";", {"one", "two"}},
        {"#13", {}},
    };
    for (const Case &c : cases) {
        FMemo->FLines = QStringList {"one", "two"};
        Apply(QByteArray("[Translations]\nForm1.Memo1.Lines=") + c.value + "\n");
        EXPECT_EQ(FMemo->FLines, c.lines) << c.value;
    }
}

TEST_F(TranslateTest, TruthEnumerationAndOtherValuesNeverChange)
{
    // Visible, Kind and Ratio are tried with a single value and with one that holds a separator,
    // so neither the plain nor the list form may write to them. Big stays too: a 64-bit integer is
    // not among the integer types the engine sets.
    Apply("[Translations]\n"
          "Form1.Memo1.Visible=false\n"
          "Form1.Memo1.Visible=0;1\n"
          "Form1.Memo1.Kind=Second\n"
          "Form1.Memo1.Kind=1;1\n"
          "Form1.Memo1.Big=5\n"
          "Form1.Memo1.Ratio=2.5\n"
          "Form1.Memo1.Ratio=1;2\n");
    EXPECT_TRUE(FMemo->FVisible);
    EXPECT_EQ(FMemo->FKind, TFixture::TKind::First);
    EXPECT_EQ(FMemo->FBig, 0);
    EXPECT_EQ(FMemo->FRatio, 0.0);
}

TEST_F(TranslateTest, SeparatorCanBeChanged)
{
    // A separator of blanks only is replaced by a comma, not by the semicolon that was in use
    // before, so b;c then stays in one piece.
    FLanguage.SetSeparator("  ");
    EXPECT_EQ(FLanguage.Separator(), ",");
    Apply("[Translations]\nForm1.Memo1.Lines=a,b;c\n");
    EXPECT_EQ(FMemo->FLines, QStringList({"a", "b;c"}));

    // Blanks around a visible character belong to the separator, so a | b|c splits once and the
    // bar without blanks remains in the text.
    FLanguage.SetSeparator(" | ");
    EXPECT_EQ(FLanguage.Separator(), " | ");
    Apply("[Translations]\nForm1.Memo1.Lines=a | b|c\n");
    EXPECT_EQ(FMemo->FLines, QStringList({"a", "b|c"}));
}

TEST_F(TranslateTest, Utf16AndWindows1250FilesAreDecoded)
{
    Apply(Utf16LeWithBom(QStringLiteral("[Translations]\r\nForm1.Button1.Caption=Zażółć "
                                        "gęślą jaźń\r\nForm1.Memo1.Lines=Łódź;Kraków\r\n")));
    EXPECT_EQ(FButton->FCaption, QStringLiteral("Zażółć gęślą jaźń"));
    EXPECT_EQ(FMemo->FLines, QStringList({QStringLiteral("Łódź"), QStringLiteral("Kraków")}));

    // Without a byte order mark the bytes are read as Windows-1250. The letter d is written as
    // \x64 because a plain d straight after \xF3 would be taken as one more hexadecimal digit of
    // that escape.
    Apply("[Translations]\nForm1.Button1.Caption=Wczytaj plik \xA3\xF3\x64\x9F \xBF\xF3\xB3\xE6\n");
    EXPECT_EQ(FButton->FCaption, QStringLiteral("Wczytaj plik Łódź żółć"));
}

TEST_F(TranslateTest, EveryRunAppliesEveryEntryToTheWindowsOpenNow)
{
    FLanguage.SetLanguageFile(WriteFile("[Translations]\n"
                                        "Form1.Button1.Caption=one\n"
                                        "Form2.Caption=two\n"
                                        "  \n"
                                        "Form1.Memo1.Caption=three\n"));
    FLanguage.Translate();
    // Entries are listed in file order, without the blank line, and Form2.Caption is among them
    // although no such window exists yet.
    EXPECT_EQ(FLanguage.Properties(),
        (std::vector<std::string> {
            "Form1.Button1.Caption", "Form2.Caption", "Form1.Memo1.Caption"}));
    EXPECT_EQ(FButton->FCaption, "one");

    FButton->FCaption = "changed by the program";
    // Becomes a child of the application after the first run, so only a second walk over the
    // windows can reach it. The same run also overwrites the caption changed in between.
    TFixture later("Form2", QCoreApplication::instance());
    FLanguage.Translate();
    EXPECT_EQ(FButton->FCaption, "one");
    EXPECT_EQ(later.FCaption, "two");
}

TEST_F(TranslateTest, WithoutFileOrSectionNothingChanges)
{
    // Three ways to have no entries: no file set, a file without the Translations section, and a
    // path where no file exists. In each case Translate returns normally and the caption stays.
    FLanguage.Translate();
    EXPECT_TRUE(FLanguage.Properties().empty());
    Apply("[Messages]\nForm1.Button1.Caption=x\n");
    EXPECT_TRUE(FLanguage.Properties().empty());
    FLanguage.SetLanguageFile(FDir.filePath("Missing.lng").toStdString());
    FLanguage.Translate();
    EXPECT_EQ(FButton->FCaption, "before");
}

TEST(PropertyKinds, TextAndIntegerTypes)
{
    const TFixture fixture("F", nullptr);
    const QMetaObject *meta = fixture.metaObject();
    struct Case
    {
        const char *name;
        bool text;
        bool integer;
    };
    // Only int, short and unsigned int count as integers here; the 64-bit integer, the truth value
    // and the enumeration fall in neither group, which agrees with the entries for them having no
    // effect.
    const Case cases[] = {
        {"Caption", true, false},
        {"Data", true, false},
        {"Width", false, true},
        {"Small", false, true},
        {"Count", false, true},
        {"Big", false, false},
        {"Ratio", false, false},
        {"Visible", false, false},
        {"Kind", false, false},
        {"Lines", false, false},
    };
    for (const Case &c : cases) {
        // The names must match the Q_PROPERTY spelling exactly, letter case included; otherwise
        // indexOfProperty gives -1 and an invalid property would be tested.
        const QMetaProperty property = meta->property(meta->indexOfProperty(c.name));
        EXPECT_EQ(TLanguage::StringProperty(property), c.text) << c.name;
        EXPECT_EQ(TLanguage::IntegerProperty(property), c.integer) << c.name;
    }
}

class MessageTest : public TranslateTest
{
protected:
    // AppLanguage outlives the test, so a path into this test's temporary folder must not stay in
    // it.
    void TearDown() override { AppLanguage.SetLanguageFile(std::string()); }
};

TEST_F(MessageTest, LookupRules)
{
    AppLanguage.SetLanguageFile(WriteFile("[MESSAGES]\n"
                                          "msgTranslated = Translated %s \n"
                                          "msgEmpty=\n"
                                          "msgMissing=!@#@!@#@\n"
                                          "msgBreaks=a#13b#10c#13#10d\n"));
    struct Case
    {
        const char *key;
        const char *defaultText;
        const char *expected;
    };
    // A found text wins, and its key matches in any letter case. An empty value or the mark
    // !@#@!@#@ counts as no translation, so the default is used. Both #13 and #10 are turned into
    // control characters, in found texts and in defaults alike. With no default either, the key
    // itself is returned without a leading msg, which is recognised only in lower case and only at
    // the start: msgAbsent gives Absent, while MSGKey and xmsgKey come back whole.
    const Case cases[] = {
        {"msgTranslated", "Polski %s", "Translated %s"},
        {"msgtranslated", "Polski", "Translated %s"},
        {"msgEmpty", "Domyślny", "Domyślny"},
        {"msgMissing", "Domyślny", "Domyślny"},
        {"msgAbsent", "Domyślny", "Domyślny"},
        {"msgBreaks", "", "a\rb\nc\r\nd"},
        {"msgAbsent", "x#13y#10z", "x\ry\nz"},
        {"msgAbsent", "", "Absent"},
        {"msgEmpty", "", "Empty"},
        {"POSITIVE", "", "POSITIVE"},
        {"xmsgKey", "", "xmsgKey"},
        {"MSGKey", "", "MSGKey"},
    };
    for (const Case &c : cases)
        EXPECT_EQ(TranslateMsg(c.key, c.defaultText), c.expected) << c.key;
}

TEST_F(MessageTest, WithoutLanguageFileEveryLookupGivesItsDefault)
{
    EXPECT_EQ(TranslateMsg("msgDate", "Data#13#10"), "Data\r\n");
    AppLanguage.SetLanguageFile(FDir.filePath("Missing.lng").toStdString());
    EXPECT_EQ(TranslateMsg("msgDate", "Data"), "Data");
}

TEST_F(MessageTest, FileChangesShowAtTheNextLookup)
{
    const std::string path = WriteFile("[Messages]\nmsgDate=Date\n");
    AppLanguage.SetLanguageFile(path);
    EXPECT_EQ(TranslateMsg("msgDate", "Data"), "Date");
    // Only the file changes and AppLanguage is not told, so the new text shows that a lookup does
    // not rely on what an earlier one read.
    WriteFile("[Messages]\nmsgDate=Datum\n");
    EXPECT_EQ(TranslateMsg("msgDate", "Data"), "Datum");
}

TEST_F(MessageTest, SelectLanguageFileNeedsTheFileBesideTheProgram)
{
    WriteFile("[Messages]\nmsgDate=Date\n", "English.lng");
    const std::string dir = FDir.path().toStdString();
    // A language without a file is reported as false, and lookups go on giving their defaults.
    EXPECT_FALSE(SelectLanguageFile(dir, "Deutsch"));
    EXPECT_EQ(TranslateMsg("msgDate", "Data"), "Data");
    EXPECT_TRUE(SelectLanguageFile(dir, "English"));
    EXPECT_EQ(AppLanguage.LanguageFile(), dir + "/English.lng");
    EXPECT_EQ(TranslateMsg("msgDate", "Data"), "Date");
}

// The program in <dir>/bin, its installation's data folder <dir>/share/Fernhale/Brimwick, the
// user's data folder under XDG_DATA_HOME.
class LanguageFolderTest : public MessageTest
{
protected:
    // Words other than beside and installation stand for the user's folder.
    std::string Place(const std::string &where) const
    {
        if (where == "beside")
            return FUser / "bin";
        if (where == "installation")
            return FUser / "share/Fernhale/Brimwick";
        return FUser / "data/Fernhale/Brimwick";
    }
    std::string Write(const std::string &where, const std::string &name, const std::string &bytes)
    {
        std::filesystem::create_directories(Place(where));
        const std::string path = Place(where) + "/" + name;
        // The temporary stream closes at the end of this statement, so the file is complete when
        // its path is returned. Binary mode keeps the line ends as given.
        std::ofstream(path, std::ios::binary) << bytes;
        return path;
    }

    // Must stay declared before FProgramDir, whose initialiser uses it, since members are built in
    // order of declaration.
    testing_helpers::IsolatedUser FUser;
    const std::string FProgramDir = FUser / "bin";
};

TEST_F(LanguageFolderTest, LanguageFileBesideTheProgramThenInstallationThenUser)
{
    struct Case
    {
        std::vector<std::string> holders; // folders that hold English.lng, each its own text
        const char *found; // the folder whose file is taken; "" for none
    };
    const Case cases[] = {
        {{"beside", "installation", "user"}, "beside"},
        {{"installation", "user"}, "installation"},
        {{"user"}, "user"},
        {{"beside", "user"}, "beside"},
        {{}, ""},
    };
    for (const Case &c : cases) {
        // Removes the files of the case before; Write makes again just the folders this case
        // needs.
        std::filesystem::remove_all(FUser / "bin");
        std::filesystem::remove_all(FUser / "share");
        std::filesystem::remove_all(FUser / "data");
        for (const std::string &where : c.holders)
            Write(where, "English.lng", "[Messages]\nmsgDate=Date " + where + "\n");
        // Each case begins with no file chosen, so the text looked up below comes from its own
        // SelectLanguageFile call.
        AppLanguage.SetLanguageFile(std::string());
        EXPECT_EQ(SelectLanguageFile(FProgramDir, "English"), *c.found != '\0') << c.found;
        // Each file's text names the folder it lies in, so the message tells which of several
        // files was taken, for example "Date installation".
        EXPECT_EQ(
            TranslateMsg("msgDate", "Data"), *c.found ? "Date " + std::string(c.found) : "Data")
            << c.found;
    }
    // A language of the user's own, which the installation does not have.
    Write("user", "Deutsch.lng", "[Messages]\nmsgDate=Datum\n");
    EXPECT_TRUE(SelectLanguageFile(FProgramDir, "Deutsch"));
    EXPECT_EQ(TranslateMsg("msgDate", "Data"), "Datum");
    // When no folder holds the language, the path given is still the one beside the program.
    EXPECT_EQ(LanguageFilePath(FProgramDir, "Dansk"), FProgramDir + "/Dansk.lng");
}

TEST_F(LanguageFolderTest, ChoiceOfTheUserThenBesideTheProgramThenInstallation)
{
    // With no Languages.ini in any folder, the name is the built-in Polski. Files are then added
    // from the weakest place to the strongest and left there, so each new one has to win over
    // those before it. The user's file comes first here, while for the .lng files the user's
    // folder comes last.
    EXPECT_EQ(ReadLanguageName(FProgramDir), "Polski");
    Write("installation", "Languages.ini", "[Language]\nName=Installation\n");
    EXPECT_EQ(ReadLanguageName(FProgramDir), "Installation");
    Write("beside", "Languages.ini", "[Language]\nName=Beside\n");
    EXPECT_EQ(ReadLanguageName(FProgramDir), "Beside");
    // The user's file decides as a whole: without the key, the built-in language.
    Write("user", "Languages.ini", "[Language]\n");
    EXPECT_EQ(ReadLanguageName(FProgramDir), "Polski");
    Write("user", "Languages.ini", "[language]\n name = English \n");
    EXPECT_EQ(ReadLanguageName(FProgramDir), "English");
}

TEST(DialogTexts, EnglishUntilPolishIsSetCloseStaysEnglish)
{
    const std::pair<TDlgText, const char *> english[] = {
        {TDlgText::Warning, "Warning"},
        {TDlgText::Error, "Error"},
        {TDlgText::OK, "OK"},
        {TDlgText::Yes, "&Yes"},
        {TDlgText::NoToAll, "N&o to All"},
        {TDlgText::Close, "&Close"},
    };
    for (const auto &[which, textValue] : english)
        EXPECT_EQ(DlgText(which), textValue);

    // The switch changes the texts for the whole program, so the English ones have to be checked
    // before it.
    SetDlgResourcesPolish();
    const std::pair<TDlgText, const char *> polish[] = {
        {TDlgText::Warning, "Ostrzeżenie"},
        {TDlgText::Error, "Błąd"},
        {TDlgText::Information, "Informacja"},
        {TDlgText::Confirm, "Pytanie"},
        {TDlgText::Yes, "&Tak"},
        {TDlgText::No, "&Nie"},
        {TDlgText::OK, "&OK"},
        {TDlgText::Cancel, "&Anuluj"},
        {TDlgText::Help, "&Pomoc"},
        {TDlgText::NoHelpAvailable, "Pomoc niedostępna"},
        {TDlgText::HelpWord, "Pomoc"},
        {TDlgText::Abort, "Pr&zerwij"},
        {TDlgText::Retry, "Powtó&rz"},
        {TDlgText::Ignore, "&Ignoruj"},
        {TDlgText::All, "&Wszystko"},
        {TDlgText::NoToAll, "N&ie wszyst."},
        {TDlgText::YesToAll, "&Tak wszyst."},
        {TDlgText::Close, "&Close"},
    };
    for (const auto &[which, textValue] : polish)
        EXPECT_EQ(DlgText(which), textValue);
}

} // namespace

#include "lang_test.moc"

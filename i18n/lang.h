// The translation engine: language files applied to the open windows, and message texts.
#pragma once

#include <QList>
#include <QObject>
#include <QString>

#include <functional>
#include <string>
#include <vector>

class QMetaProperty;

// Translation component: applies the "Translations" section of a language file to the open
// windows by setting their properties by name, and looks up message texts by key.
//
// The component model it walks: the application object (QCoreApplication::instance()) owns
// the windows that the window source lists; a window owns every descendant QObject with an
// objectName, as one flat list in creation order, whatever the visual nesting; any other
// component owns none. So "Window.Button.Caption" reaches a button placed on a panel, and
// "Window.Panel.Button.Caption" reaches nothing.
class TLanguage : public QObject
{
    Q_OBJECT

public:
    // The windows that the application object owns, in a stable order.
    using TWindowSource = std::function<QObjectList()>;

    explicit TLanguage(QObject *owner = nullptr);

    // Full path of the current language file; empty means no language file.
    const std::string &LanguageFile() const { return FLanguageFile; }
    void SetLanguageFile(const std::string &path) { FLanguageFile = path; }

    // Keys of the "Translations" section as read by the last Translate, in file order.
    const std::vector<std::string> &Properties() const { return FProperties; }

    // Separates the lines of a string-list value; a value blank after trimming stores ",".
    const std::string &Separator() const { return FSeparator; }
    void SetSeparator(const std::string &value);

    // Where the application object's windows come from. Without a source the windows are
    // the named children of the application object (enough for windowless programs).
    void SetWindowSource(TWindowSource source) { FWindowSource = std::move(source); }

    // Back to the state after construction: no language file, nothing read, separator ";",
    // no window source.
    void Reset();

    // Applies the "Translations" section of LanguageFile to the windows open now. Entries
    // naming a missing window, component or property, and values that do not fit the
    // property, are skipped; it never reports an error.
    void Translate();

    // Applies one entry (path of names joined by dots, value) as Translate does.
    void ApplyEntry(const std::string &path, const std::string &value) const;

    // Text of a message in the current language, or the default; "#13" and "#10" become
    // carriage return and line feed. Reads the file anew on every call.
    std::string TranslateUserMessage2(
        const std::string &sMessageKey, const std::string &sDefaultMessage) const;

    // True for a text property (QString, QByteArray).
    static bool StringProperty(const QMetaProperty &property);
    // True for an integer property of at most 32 bits (not an enumeration, bool or char).
    static bool IntegerProperty(const QMetaProperty &property);

    // Pieces of a list value split at Separator, each trimmed; a blank last piece is dropped.
    std::vector<std::string> SplitValue(const std::string &value) const;

private:
    QObjectList Windows() const;

    std::string FLanguageFile;
    std::vector<std::string> FProperties;
    std::string FSeparator = ";";
    TWindowSource FWindowSource;
};

// The one translation component of the program, created before any window.
extern TLanguage AppLanguage;

// Interface language name chosen at start ("Polski" by default).
extern std::string LanguageName;

// The folders that hold language files, in the order they are searched: the program's own
// folder, the installation's Brimwick data folder (/usr/share/Fernhale/Brimwick for a program
// in /usr/bin), the user's (~/.local/share/Fernhale/Brimwick). A language the installation
// has keeps its texts; a user adds a language of their own without root.
std::vector<std::string> LanguageFolders(const std::string &programDir);

// Reads the language name from "Languages.ini": section "Language", key "Name"; "Polski" when
// the file, section or key is missing. The user's file (in the user's Brimwick data folder)
// comes first, as the choice of one user; then the one beside the program, then the one in the
// installation's data folder. The first file that exists is read.
std::string ReadLanguageName(const std::string &programDir);

// Path of the language file of a language, its name followed by ".lng": the first that exists
// in LanguageFolders, else the path beside the program.
std::string LanguageFilePath(const std::string &programDir, const std::string &languageName);

// Makes the language file of languageName (LanguageFilePath) the current one of AppLanguage
// when it exists; returns whether it does. Messages then come from that file.
bool SelectLanguageFile(const std::string &programDir, const std::string &languageName);

// Back to the language state of the start: AppLanguage reset, LanguageName empty, English
// dialog texts. Lets one process run the program's start more than once, as tests do.
void ResetLanguageState();

// Message lookup by key with its built-in Polish default; an empty result gives the key
// less a leading "msg".
std::string TranslateMsg(const std::string &key, const std::string &defaultText);
// TranslateMsg for texts shown in widgets.
QString TranslateMsgQ(const std::string &key, const std::string &defaultText);

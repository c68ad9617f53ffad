#pragma once

#include <QObject>

#include <string>

// Translation component: looks up message texts in the current language file.
class TLanguage : public QObject
{
    Q_OBJECT

public:
    explicit TLanguage(QObject *owner = nullptr);

    // Full path of the current language file; empty means no language file.
    const std::string &LanguageFile() const { return FLanguageFile; }
    void SetLanguageFile(const std::string &path) { FLanguageFile = path; }

    // Text of a message in the current language, or the default; "#13" and "#10" become
    // carriage return and line feed. Reads the file anew on every call.
    std::string TranslateUserMessage2(const std::string &sMessageKey,
                                      const std::string &sDefaultMessage) const;

private:
    std::string FLanguageFile;
};

// The one translation component of the program, created before any window.
extern TLanguage AppLanguage;

// Interface language name chosen at start ("Polski" by default).
extern std::string LanguageName;

// Reads the language name from "Languages.ini" in the given folder: section "Language",
// key "Name"; "Polski" when the file, section or key is missing.
std::string ReadLanguageName(const std::string &programDir);

// Message lookup by key with its built-in Polish default; an empty result gives the key
// less a leading "msg".
std::string TranslateMsg(const std::string &key, const std::string &defaultText);

#include "lang.h"

#include "ini_file.h"
#include "text.h"

TLanguage AppLanguage;
std::string LanguageName;

TLanguage::TLanguage(QObject *owner)
    : QObject(owner)
{
}

std::string TLanguage::TranslateUserMessage2(const std::string &sMessageKey,
                                             const std::string &sDefaultMessage) const
{
    static const std::string Missing = "!@#@!@#@";
    std::string result = Missing;
    if (!FLanguageFile.empty())
        result = IniFile::Load(FLanguageFile).ReadString("Messages", sMessageKey, Missing);
    if (result == Missing || result.empty())
        result = sDefaultMessage;
    result = text::ReplaceAll(std::move(result), "#13", "\r");
    return text::ReplaceAll(std::move(result), "#10", "\n");
}

std::string ReadLanguageName(const std::string &programDir)
{
    return IniFile::Load(programDir + "/Languages.ini").ReadString("Language", "Name", "Polski");
}

std::string TranslateMsg(const std::string &key, const std::string &defaultText)
{
    std::string result = AppLanguage.TranslateUserMessage2(key, defaultText);
    if (result.empty())
        result = text::StartsWith(key, "msg") ? key.substr(3) : key;
    return result;
}

// Qt's own texts (file dialogs, context menus) in the interface language.
#include "qt_translations.h"

#include "ini_file.h"
#include "text.h"

#include <QCoreApplication>
#include <QLibraryInfo>
#include <QTranslator>

// The built-in Polish name is answered first, without reading a language file; spaces around the
// value of the key are cut off.
QString QtTranslationName(const std::string &languageName, const std::string &languageFile)
{
    if (languageName == "Polski")
        return QStringLiteral("pl");
    if (languageFile.empty())
        return {};
    const std::string name
        = text::Trim(IniFile::Load(languageFile).ReadString("Language", "QtTranslation", ""));
    return QString::fromStdString(name);
}

std::unique_ptr<QTranslator> InstallQtTranslation(const QString &name)
{
    if (name.isEmpty())
        return nullptr;
    auto translator = std::make_unique<QTranslator>();
    if (!translator->load(
            QStringLiteral("qt_") + name, QLibraryInfo::path(QLibraryInfo::TranslationsPath)))
        return nullptr;
    // The application does not take ownership. Destroying the translator removes it again, so the
    // caller must hold the result for as long as the texts are wanted.
    QCoreApplication::installTranslator(translator.get());
    return translator;
}

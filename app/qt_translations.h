// Qt's own texts (file dialogs, context menus) in the interface language.
#pragma once

#include <QString>

#include <memory>
#include <string>

class QTranslator;

// Name of the Qt translation for the interface language: "pl" for "Polski"; otherwise the
// value of the optional key "QtTranslation" in the [Language] section of the language file;
// empty (Qt's English texts) when there is none.
QString QtTranslationName(const std::string &languageName, const std::string &languageFile);

// Loads and installs Qt's translation of that name from Qt's translations folder; nothing
// happens for an empty name or a translation that is not installed. The translator lives as
// long as the returned object.
std::unique_ptr<QTranslator> InstallQtTranslation(const QString &name);

// Translates the application's windows when the language changes.
#pragma once

#include <QObjectList>

#include <string>

class QWidget;

// The application's windows for the translation engine: every top-level widget with an
// objectName, ordered by that name.
QObjectList ApplicationWindows();

// Runs AppLanguage.Translate over the application's windows as they are now.
void TranslateApplicationWindows();

// Interface-language step of the main window's first show, after LanguageName is read: with
// the language file LanguageName + ".lng" in programDir, translate the windows and derive the
// captions of MenuItemOpenFile, MenuItemSaveReport (button caption + "...") and MenuItemAbout;
// then, when LanguageName is exactly "Polski", switch the dialog texts to Polish. Any error
// ends the step silently.
void RunInterfaceLanguageStep(QWidget *mainWindow, const std::string &programDir);
void RunInterfaceLanguageStep(QWidget *mainWindow);

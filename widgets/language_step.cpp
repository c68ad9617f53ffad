// Translates the application's windows when the language changes.
#include "language_step.h"

#include "dlg_resources.h"
#include "file_path.h"
#include "lang.h"

#include <QApplication>
#include <QWidget>

#include <algorithm>
#include <stdexcept>

namespace {

// Works on windows and components purely by objectName and by a property called "Caption", so it
// needs none of the control classes. The first-show step selects the language file, translates the
// windows and then builds menu captions from button captions that are already translated. The
// helpers throw when a component or property is missing, and the step catches everything.
QObject &Component(QWidget &window, const char *name)
{
    QObject *component = window.findChild<QObject *>(QLatin1String(name));
    if (!component)
        throw std::runtime_error(std::string("no component ") + name);
    return *component;
}

void SetCaption(QObject &component, const QString &caption)
{
    // setProperty returns false when the class declares no such property, which is how a component
    // of the wrong kind is noticed.
    if (!component.setProperty("Caption", caption))
        throw std::runtime_error("no Caption on " + component.objectName().toStdString());
}

QString Caption(const QObject &component)
{
    return component.property("Caption").toString();
}

void DeriveMenuCaptions(QWidget &mainWindow)
{
    const QString more = QStringLiteral("...");
    // A button reading "Open" gives the menu item "Open...".
    SetCaption(Component(mainWindow, "MenuItemOpenFile"),
        Caption(Component(mainWindow, "ButtonOpenFile")) + more);
    SetCaption(Component(mainWindow, "MenuItemSaveReport"),
        Caption(Component(mainWindow, "ButtonSaveReport")) + more);
    SetCaption(Component(mainWindow, "MenuItemAbout"), TranslateMsgQ("About...", "O programie..."));
}

} // namespace

QObjectList ApplicationWindows()
{
    QObjectList windows;
    for (QWidget *widget : QApplication::topLevelWidgets()) {
        if (!widget->objectName().isEmpty())
            windows.append(widget);
    }
    // Qt keeps its windows unordered; a fixed order makes duplicate names resolve alike.
    std::stable_sort(windows.begin(), windows.end(),
        [](const QObject *a, const QObject *b) { return a->objectName() < b->objectName(); });
    return windows;
}

void TranslateApplicationWindows()
{
    AppLanguage.SetWindowSource(ApplicationWindows);
    AppLanguage.Translate();
}

void RunInterfaceLanguageStep(QWidget *mainWindow, const std::string &programDir)
{
    try {
        if (SelectLanguageFile(programDir, LanguageName)) {
            TranslateApplicationWindows();
            // The check follows the translation, so without a main window the other windows are
            // still translated; the throw then skips the Polish dialog texts too.
            if (!mainWindow)
                throw std::invalid_argument("no main window");
            DeriveMenuCaptions(*mainWindow);
        }
        // This does not depend on a language file having been selected. The comparison is exact,
        // so "polski" leaves the dialog texts alone.
        if (LanguageName == "Polski")
            SetDlgResourcesPolish();
    } catch (...) {
        // The window keeps whatever texts it has; the language step never stops the show.
    }
}

void RunInterfaceLanguageStep(QWidget *mainWindow)
{
    RunInterfaceLanguageStep(mainWindow, filepath::ProgramDir());
}

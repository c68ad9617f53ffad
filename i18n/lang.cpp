// The translation engine: language files applied to the open windows, and message texts.
#include "lang.h"

#include "dlg_resources.h"
#include "file_path.h"
#include "ini_file.h"
#include "shfolders.h"
#include "text.h"

#include <QByteArray>
#include <QCoreApplication>
#include <QMetaProperty>
#include <QStringList>
#include <QVariant>

#include <cstdint>
#include <limits>
#include <optional>

// Applies a language file to live Qt objects by name and looks up message texts in the same file.
// SelectLanguageFile finds the file and stores its path in the shared AppLanguage; it changes no
// window, so Translate has to be called afterwards, once the windows exist. Translate passes each
// entry to ApplyEntry, which walks from the application to a window, a component and a property,
// then writes the value by the property's type. TranslateMsg reads AppLanguage too, but needs only
// the path, not an earlier Translate.
TLanguage AppLanguage;
// ReadLanguageName returns the name it finds without storing it here.
std::string LanguageName;

namespace {

const char *const TranslationsSection = "Translations";
const char *const MessagesSection = "Messages";

// Every named descendant of a window, depth first in creation order. Qt's own helper
// objects ("qt_" names) are not components of ours.
QObjectList NamedComponents(const QObject *window)
{
    QObjectList components;
    const QObjectList all = window->findChildren<QObject *>(QString(), Qt::FindChildrenRecursively);
    for (QObject *object : all) {
        const QString name = object->objectName();
        if (!name.isEmpty() && !name.startsWith(QLatin1String("qt_")))
            components.append(object);
    }
    return components;
}

// Compares names without regard to ASCII letter case; where two components share a name, the first
// in the list is taken.
QObject *FindComponent(const QObjectList &components, const std::string &name)
{
    for (QObject *component : components) {
        if (text::SameTextAscii(component->objectName().toStdString(), name))
            return component;
    }
    return nullptr;
}

// The property of that name, the most derived class's first, as the meta-object system
// resolves names; letter case does not matter.
std::optional<QMetaProperty> FindProperty(const QObject &object, const std::string &name)
{
    // Each class contributes only the properties it declares itself, from propertyOffset on, so a
    // redeclared property is met in the derived class before its base.
    for (const QMetaObject *meta = object.metaObject(); meta; meta = meta->superClass()) {
        for (int i = meta->propertyOffset(); i < meta->propertyCount(); ++i) {
            const QMetaProperty property = meta->property(i);
            if (text::SameTextAscii(property.name(), name))
                return property;
        }
    }
    return std::nullopt;
}

// Range of the integer types that IntegerProperty accepts.
std::pair<std::int64_t, std::int64_t> IntegerRange(const QMetaType &type)
{
    switch (type.id()) {
    case QMetaType::SChar:
        return {std::numeric_limits<signed char>::min(), std::numeric_limits<signed char>::max()};
    case QMetaType::UChar:
        return {0, std::numeric_limits<unsigned char>::max()};
    case QMetaType::Short:
        return {std::numeric_limits<short>::min(), std::numeric_limits<short>::max()};
    case QMetaType::UShort:
        return {0, std::numeric_limits<unsigned short>::max()};
    case QMetaType::UInt:
    case QMetaType::ULong:
        return {0, std::numeric_limits<std::uint32_t>::max()};
    default:
        return {std::numeric_limits<std::int32_t>::min(), std::numeric_limits<std::int32_t>::max()};
    }
}

bool WriteInteger(QObject &object, const QMetaProperty &property, const std::string &value)
{
    const std::optional<std::int64_t> number = text::ParseInteger(value);
    if (!number)
        return false;
    // Checked before the conversion, which could otherwise wrap: 300 for an unsigned char property
    // is refused because it exceeds 255, not stored as 44.
    const auto [low, high] = IntegerRange(property.metaType());
    if (*number < low || *number > high)
        return false;
    QVariant variant = QVariant::fromValue(static_cast<qlonglong>(*number));
    return variant.convert(property.metaType()) && property.write(&object, variant);
}

} // namespace

TLanguage::TLanguage(QObject *owner)
    : QObject(owner)
{
}

// Forgets the file, the entries, the separator and the window source. Texts already written into
// windows stay as they are.
void TLanguage::Reset()
{
    FLanguageFile.clear();
    FProperties.clear();
    // A temporary string: GCC 12 warns wrongly (-Wrestrict) when a literal is assigned here.
    FSeparator = std::string(";");
    FWindowSource = nullptr;
}

void TLanguage::SetSeparator(const std::string &value)
{
    // A blank separator becomes a comma. An empty one would make SplitValue loop forever, since
    // find matches it at position 0 and nothing is erased. Any other value is kept untrimmed, so
    // spaces around it count.
    FSeparator = text::Trim(value).empty() ? std::string(",") : value;
}

QObjectList TLanguage::Windows() const
{
    // A window source, when set, replaces the search altogether. Otherwise only direct children of
    // the application that have a name count, and without an application there are none.
    if (FWindowSource)
        return FWindowSource();
    QObjectList windows;
    if (const QObject *application = QCoreApplication::instance()) {
        for (QObject *child : application->children()) {
            if (!child->objectName().isEmpty())
                windows.append(child);
        }
    }
    return windows;
}

void TLanguage::Translate()
{
    // Without a language file the empty IniFile yields no entries, and the windows keep their
    // present texts.
    const IniFile file = FLanguageFile.empty() ? IniFile() : IniFile::Load(FLanguageFile);
    FProperties = file.ReadKeys(TranslationsSection);
    const std::size_t count = FProperties.size();
    for (std::size_t i = 0; i < count; ++i) {
        const std::string &entry = FProperties[i];
        if (text::Trim(entry).empty())
            continue;
        // The entry's key is the path to the property and its value the new text; "#13" in it
        // stands for a carriage return.
        const std::string value
            = text::ReplaceAll(file.ReadString(TranslationsSection, entry, ""), "#13", "\r");
        try {
            ApplyEntry(entry, value);
        } catch (...) {
            // A value that does not fit its property leaves the property as it was.
        }
    }
}

// For "MainForm.OkButton.text" the loop looks up MainForm among the windows, then OkButton among
// that window's components, and leaves "text" in path as the property. A path without a dot names
// a property of the application object itself. A name that is not found leaves current null, and
// the entry is dropped without an error.
void TLanguage::ApplyEntry(const std::string &entryPath, const std::string &value) const
{
    std::string path = text::Trim(entryPath);
    if (path.empty())
        return;
    QObject *current = QCoreApplication::instance();
    int depth = 0;
    for (auto dot = path.find('.'); dot != std::string::npos; dot = path.find('.')) {
        const std::string name = text::Trim(path.substr(0, dot));
        path = text::Trim(path.substr(dot + 1));
        if (current) {
            // The application object owns the windows, a window its components, and a
            // component owns none.
            QObjectList owned;
            if (depth == 0)
                owned = Windows();
            else if (depth == 1)
                owned = NamedComponents(current);
            // At depth 2 and beyond owned is empty, so a path with three or more dots ends in null
            // and changes nothing.
            current = FindComponent(owned, name);
        }
        ++depth;
    }
    // An empty value leaves the property alone, so an entry not yet translated does not blank a
    // caption.
    if (!current || value.empty())
        return;
    const std::optional<QMetaProperty> property = FindProperty(*current, path);
    if (!property)
        return;
    if (StringProperty(*property)) {
        if (property->metaType().id() == QMetaType::QByteArray)
            property->write(current, QByteArray::fromStdString(value));
        else
            property->write(current, QString::fromStdString(value));
    } else if (IntegerProperty(*property)) {
        // The result is ignored: text that is no number, or a number out of range, leaves the
        // property as it was.
        WriteInteger(*current, *property, value);
    } else {
        const std::vector<std::string> pieces = SplitValue(value);
        // Only string lists are written here, and a value that yields a single piece is not taken
        // as a list. Properties of other types, enumerations among them, end here unchanged.
        if (pieces.size() == 1 || property->metaType().id() != QMetaType::QStringList)
            return;
        QStringList lines;
        for (const std::string &piece : pieces)
            lines.append(QString::fromStdString(piece));
        property->write(current, lines);
    }
}

// Pieces are trimmed. With ";" as separator "a; b;" gives "a" and "b", since an empty remainder is
// dropped, while "a;;b" keeps its empty middle piece.
std::vector<std::string> TLanguage::SplitValue(const std::string &value) const
{
    std::vector<std::string> pieces;
    std::string rest = value;
    for (auto pos = rest.find(FSeparator); pos != std::string::npos; pos = rest.find(FSeparator)) {
        pieces.push_back(text::Trim(rest.substr(0, pos)));
        rest.erase(0, pos + FSeparator.size());
    }
    rest = text::Trim(rest);
    if (!rest.empty())
        pieces.push_back(rest);
    return pieces;
}

bool TLanguage::StringProperty(const QMetaProperty &property)
{
    const int id = property.metaType().id();
    return !property.isEnumType() && (id == QMetaType::QString || id == QMetaType::QByteArray);
}

bool TLanguage::IntegerProperty(const QMetaProperty &property)
{
    // Enumerations and flags are kept out so that a bare number in a language file cannot set
    // them.
    if (property.isEnumType() || property.isFlagType())
        return false;
    switch (property.metaType().id()) {
    case QMetaType::SChar:
    case QMetaType::UChar:
    case QMetaType::Short:
    case QMetaType::UShort:
    case QMetaType::Int:
    case QMetaType::UInt:
        return true;
    case QMetaType::Long:
    case QMetaType::ULong:
        // A long is accepted only where it has 32 bits, which is the range IntegerRange allows for
        // it.
        return sizeof(long) <= 4;
    default:
        return false;
    }
}

std::string TLanguage::TranslateUserMessage2(
    const std::string &sMessageKey, const std::string &sDefaultMessage) const
{
    static const std::string Missing = "!@#@!@#@";
    // The marker is what ReadString returns for an absent key. An absent key, an empty text and an
    // unset language file all lead to the default message.
    std::string result = Missing;
    if (!FLanguageFile.empty())
        result = IniFile::Load(FLanguageFile).ReadString(MessagesSection, sMessageKey, Missing);
    if (result == Missing || result.empty())
        result = sDefaultMessage;
    // Runs after the default is chosen, so "#13" and "#10" work in default messages too.
    result = text::ReplaceAll(std::move(result), "#13", "\r");
    return text::ReplaceAll(std::move(result), "#10", "\n");
}

// The order is the search order of LanguageFilePath: the program's folder wins over the
// installation's, and the user's comes last. ReadLanguageName searches differently, with the
// user's folder first.
std::vector<std::string> LanguageFolders(const std::string &programDir)
{
    std::vector<std::string> folders {programDir, InstallationBrimwickFolder(programDir)};
    if (const std::string user = UserBrimwickFolder(); !user.empty())
        folders.push_back(user);
    return folders;
}

std::string ReadLanguageName(const std::string &programDir)
{
    for (const std::string &folder :
        {UserBrimwickFolder(), programDir, InstallationBrimwickFolder(programDir)}) {
        if (folder.empty())
            continue;
        const std::string path = folder + filepath::Separator + "Languages.ini";
        // The first Languages.ini found decides: if it lacks the name, the answer is "Polski" and
        // later folders are not tried.
        if (filepath::FileExists(path))
            return IniFile::Load(path).ReadString("Language", "Name", "Polski");
    }
    return "Polski";
}

std::string LanguageFilePath(const std::string &programDir, const std::string &languageName)
{
    const std::string name = languageName + ".lng";
    for (const std::string &folder : LanguageFolders(programDir)) {
        const std::string path = folder + filepath::Separator + name;
        if (filepath::FileExists(path))
            return path;
    }
    // Nothing was found, so this path names a file that did not exist when checked; callers have
    // to test it, as SelectLanguageFile does.
    return programDir + filepath::Separator + name;
}

bool SelectLanguageFile(const std::string &programDir, const std::string &languageName)
{
    const std::string path = LanguageFilePath(programDir, languageName);
    // On failure AppLanguage keeps the file it had before.
    if (!filepath::FileExists(path))
        return false;
    AppLanguage.SetLanguageFile(path);
    return true;
}

// Clears the state behind all three: the engine, the language name and the dialog texts, which go
// back to English.
void ResetLanguageState()
{
    AppLanguage.Reset();
    LanguageName.clear();
    ResetDlgResources();
}

std::string TranslateMsg(const std::string &key, const std::string &defaultText)
{
    std::string result = AppLanguage.TranslateUserMessage2(key, defaultText);
    // Reached when both the translation and the default are empty, so that something is still
    // shown: "msgNoFile" gives "NoFile", and a key without the prefix is returned whole.
    if (result.empty())
        result = text::StartsWith(key, "msg") ? key.substr(3) : key;
    return result;
}

QString TranslateMsgQ(const std::string &key, const std::string &defaultText)
{
    return QString::fromStdString(TranslateMsg(key, defaultText));
}

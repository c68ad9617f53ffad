// Controls with the property names that language files address.
#include "vcl_controls.h"

#include "lang.h"
#include "message_dlg.h"
#include "text.h"

#include <QCoreApplication>
#include <QFileDialog>
#include <QFileInfo>
#include <QHeaderView>
#include <QMimeData>
#include <QPlainTextDocumentLayout>
#include <QRegularExpression>
#include <QScrollBar>
#include <QTreeView>

namespace {

// Gives Qt's widgets the names and text conventions that the language engine and the rest of the
// program work with. Every control sets its objectName in its constructor, because that is how it
// is found later. The memo converts between Qt's internal paragraph marks and ordinary line
// breaks, and can take over a finished document. The file dialog keeps its settings as plain
// strings, builds a Qt dialog from them on each Execute and corrects the chosen name before
// handing it back.
void Name(QObject *object, const QString &name)
{
    object->setObjectName(name);
}

} // namespace

QString ApplicationTitle()
{
    // The title is stored as a dynamic property of the application object, so there is none to
    // read before that object exists.
    const QVariant title = QCoreApplication::instance()
        ? QCoreApplication::instance()->property("Title")
        : QVariant();
    if (title.isValid())
        return title.toString();
    const QString name = QCoreApplication::applicationName();
    // Only the first letter stays a capital: "gmlTool" becomes "Gmltool".
    return name.left(1).toUpper() + name.mid(1).toLower();
}

void SetApplicationTitle(const QString &title)
{
    // Without an application object the title is dropped, not kept for later.
    if (QCoreApplication::instance())
        QCoreApplication::instance()->setProperty("Title", title);
}

TPanel::TPanel(const QString &name, QWidget *parent)
    : QFrame(parent)
{
    Name(this, name);
}

TSpeedButton::TSpeedButton(const QString &name, QWidget *parent)
    : QToolButton(parent)
{
    Name(this, name);
    setAutoRaise(true);
    setToolButtonStyle(Qt::ToolButtonTextBesideIcon);
}

TButton::TButton(const QString &name, QWidget *parent)
    : QPushButton(parent)
{
    Name(this, name);
}

TLabel::TLabel(const QString &name, QWidget *parent)
    : QLabel(parent)
{
    Name(this, name);
}

TMemo::TMemo(const QString &name, QWidget *parent)
    : QPlainTextEdit(parent)
{
    Name(this, name);
}

// The text as held, with one LF between lines: every character as it was set, unlike
// toPlainText, which turns a non-breaking space into a plain one.
static QString RawLinesText(const QTextDocument &document)
{
    return document.toRawText().replace(QChar::ParagraphSeparator, QChar('\n'));
}

QStringList TMemo::Lines() const
{
    // An empty memo gives a list with one empty string, not an empty list.
    return RawLinesText(*document()).split(QChar('\n'));
}

void TMemo::SetLines(const QStringList &lines)
{
    // An entry that itself contains a line feed comes back from Lines as two entries.
    setPlainText(lines.join(QChar('\n')));
}

QString TMemo::Text() const
{
    return RawLinesText(*document()).replace(QChar('\n'), QStringLiteral("\r\n"));
}

namespace {

// The view shows each CR LF, lone LF or lone CR as one line break.
QString WithViewLineBreaks(const QString &value)
{
    QString plain = value;
    // The pairs must go first: replacing lone CRs before them would turn "a\r\nb" into "a\n\nb",
    // with an empty line between.
    plain.replace(QStringLiteral("\r\n"), QStringLiteral("\n"));
    plain.replace(QChar('\r'), QChar('\n'));
    return plain;
}

} // namespace

void TMemo::SetText(const QString &value)
{
    setPlainText(WithViewLineBreaks(value));
}

void TMemo::AdoptDocument(std::unique_ptr<QTextDocument> document)
{
    // A document adopted before is ours to free; the memo's own first document belongs to
    // its text control, which frees it when it is replaced.
    QTextDocument *previous = this->document();
    // The parent tells the two cases apart, and it has to be read before setDocument replaces the
    // document.
    const bool adoptedBefore = previous && previous->parent() == this;
    QTextDocument *adopted = document.release();
    // From here the memo owns the document as its QObject parent, which also marks it as adopted
    // for the next call.
    adopted->setParent(this);
    // QPlainTextEdit refuses a document without this kind of layout, so it must be in place before
    // setDocument.
    adopted->setDocumentLayout(new QPlainTextDocumentLayout(adopted));
    adopted->setDefaultFont(font());
    setDocument(adopted);
    // The old document goes only after the view has let go of it, and from the event loop, so that
    // events already under way can finish.
    if (adoptedBefore)
        previous->deleteLater();
}

QMimeData *TMemo::createMimeDataFromSelection() const
{
    auto *data = new QMimeData;
    // selectedText separates paragraphs with U+2029, which other programs would not show as a line
    // break.
    data->setText(textCursor().selectedText().replace(QChar::ParagraphSeparator, QChar('\n')));
    return data;
}

void TMemo::AddLine(const QString &line)
{
    // The line becomes a paragraph of its own at the end; in an empty memo it takes the first line
    // instead of following a blank one.
    appendPlainText(line);
}

TMenuItem::TMenuItem(const QString &name, QObject *parent)
    : QAction(parent)
{
    Name(this, name);
}

TFileDialog::TFileDialog(const QString &name, Kind kind, QWidget *parent)
    : QObject(parent)
    , FKind(kind)
{
    Name(this, name);
}

QStringList TFileDialog::NameFilters(const QString &filter)
{
    QStringList result;
    const QStringList parts = filter.split(QChar('|'));
    // Parts are taken in pairs, and a last name without patterns is ignored. "XML|*.xml;*.gml"
    // gives the single entry "XML (*.xml *.gml)".
    for (qsizetype i = 0; i + 1 < parts.size(); i += 2) {
        QString patterns = parts[i + 1];
        patterns.replace(QChar(';'), QChar(' '));
        // A name that already shows its patterns ("All files (*.*)") shows them once.
        const QString shown = QStringLiteral(" (%1)").arg(patterns);
        result << (parts[i].endsWith(shown) ? parts[i] : parts[i] + shown);
    }
    return result;
}

namespace {

// The patterns of a filter of the form "Name|patterns|Name|patterns", a list for each name.
std::vector<QStringList> FilterPatterns(const QString &filter)
{
    std::vector<QStringList> result;
    const QStringList parts = filter.split(QChar('|'));
    // The pairing is the same as in NameFilters, so an index into one list fits the other. A name
    // with empty patterns still adds an empty list, which keeps the positions aligned.
    for (qsizetype i = 0; i + 1 < parts.size(); i += 2)
        result.push_back(parts[i + 1].split(QChar(';'), Qt::SkipEmptyParts));
    return result;
}

} // namespace

QString TFileDialog::SavedName(const QString &chosen, const QString &filter, int chosenFilter)
{
    const std::vector<QStringList> patterns = FilterPatterns(filter);
    // The index is -1 when the dialog's filter was not found in the list; the name then stays as
    // chosen.
    if (chosenFilter < 0 || static_cast<std::size_t>(chosenFilter) >= patterns.size())
        return chosen;
    const QString name = QFileInfo(chosen).fileName();
    for (const QStringList &list : patterns) {
        for (const QString &pattern : list) {
            // The expression is anchored, so the pattern must fit the whole file name: "MAPA.XML"
            // fits "*.xml", but "mapa.xml.old" does not.
            const QRegularExpression fits(QRegularExpression::wildcardToRegularExpression(pattern),
                QRegularExpression::CaseInsensitiveOption);
            // "*.*" is passed over because it fits any name with a dot and would keep the
            // extension from being added.
            if (pattern != QStringLiteral("*.*") && fits.match(name).hasMatch())
                return chosen;
        }
    }
    const QStringList &own = patterns[static_cast<std::size_t>(chosenFilter)];
    // An extension can be taken only from a first pattern such as "*.xml"; one with a further
    // star, such as "*.x*", does not say which to add.
    if (own.isEmpty() || !own.front().startsWith(QStringLiteral("*.")) || own.front() == "*.*"
        || own.front().mid(2).contains(QChar('*')) || name.isEmpty())
        return chosen;
    // Dropping the star from "*.xml" leaves ".xml", so "mapa.2024" becomes "mapa.2024.xml".
    return chosen + own.front().mid(1);
}

bool TFileDialog::Execute()
{
    QFileDialog dialog(qobject_cast<QWidget *>(parent()), FTitle, FInitialDir);
    dialog.setNameFilters(NameFilters(FFilter));
    // The detail view's columns fit their contents, so that local dates show whole.
    for (QTreeView *view : dialog.findChildren<QTreeView *>())
        for (int column = 1; column < view->header()->count(); ++column)
            view->header()->setSectionResizeMode(column, QHeaderView::ResizeToContents);
    // A larger size preferred by the dialog is kept; 760 by 460 is only the minimum.
    dialog.resize(dialog.sizeHint().expandedTo(QSize(760, 460)));
    if (FKind == Kind::Save) {
        dialog.setAcceptMode(QFileDialog::AcceptSave);
        dialog.setFileMode(QFileDialog::AnyFile);
        // Qt adds this suffix only to a name that has none; SavedName deals with names whose dot
        // is not followed by a known extension.
        dialog.setDefaultSuffix(FDefaultExt);
        dialog.selectFile(FFileName);
    } else {
        dialog.setAcceptMode(QFileDialog::AcceptOpen);
        dialog.setFileMode(QFileDialog::ExistingFile);
    }
    // Cancelling leaves FileName as it was before the call.
    if (dialog.exec() != QDialog::Accepted || dialog.selectedFiles().isEmpty())
        return false;
    FFileName = dialog.selectedFiles().constFirst();
    if (FKind == Kind::Save) {
        const QString chosen = FFileName;
        // The selected filter is looked up in a freshly built list, which equals the one given to
        // the dialog, so its position is also its place in FFilter.
        FFileName = SavedName(chosen, FFilter,
            static_cast<int>(NameFilters(FFilter).indexOf(dialog.selectedNameFilter())));
        // The dialog asked about replacing the name chosen, not the one with its extension.
        if (FFileName != chosen && QFileInfo::exists(FFileName)
            && MessageDlg(qobject_cast<QWidget *>(parent()),
                   QString::fromStdString(text::Format(
                       TranslateMsg("msgReplaceFile", "Plik %s już istnieje. Zastąpić go?"),
                       {QFileInfo(FFileName).fileName().toStdString()})),
                   TMsgDlgType::mtConfirmation, mbYes | mbNo)
                != mbYes)
            return false;
    }
    return true;
}

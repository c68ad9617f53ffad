// Controls with the property names that language files address.
#pragma once

// Controls with the property names that language files address (Caption, Hint, Lines, Left,
// Top, Width, Height, Filter, Title, DefaultExt ...), declared as Qt properties so that the
// language engine finds them by name. Truth values (Visible, Enabled) stay Qt's own bool
// properties, which language files never change.

#include <QAction>
#include <QFrame>
#include <QLabel>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QStringList>
#include <QTextDocument>
#include <QToolButton>

#include <memory>

// The application title: the main window's caption and the title of the program's plain
// boxes and error display. Until it is set, the program file's name with a capital letter.
QString ApplicationTitle();
void SetApplicationTitle(const QString &title);

// Position and size in the window's own pixel units, for any widget.
template <typename Derived>
class TControlGeometry
{
public:
    int Left() const { return Self()->x(); }
    int Top() const { return Self()->y(); }
    int Width() const { return Self()->width(); }
    int Height() const { return Self()->height(); }
    void SetLeft(int value) { Self()->move(value, Self()->y()); }
    void SetTop(int value) { Self()->move(Self()->x(), value); }
    // A window of fixed size takes the new size and stays fixed at it.
    void SetWidth(int value)
    {
        if (Self()->minimumWidth() == Self()->maximumWidth())
            Self()->setFixedWidth(value);
        else
            Self()->resize(value, Self()->height());
    }
    void SetHeight(int value)
    {
        if (Self()->minimumHeight() == Self()->maximumHeight())
            Self()->setFixedHeight(value);
        else
            Self()->resize(Self()->width(), value);
    }
    QString Hint() const { return Self()->toolTip(); }
    void SetHint(const QString &value) { Self()->setToolTip(value); }

private:
    const Derived *Self() const { return static_cast<const Derived *>(this); }
    Derived *Self() { return static_cast<Derived *>(this); }
};

#define BRIMWICK_GEOMETRY_PROPERTIES                                                               \
    Q_PROPERTY(int Left READ Left WRITE SetLeft)                                                   \
    Q_PROPERTY(int Top READ Top WRITE SetTop)                                                      \
    Q_PROPERTY(int Width READ Width WRITE SetWidth)                                                \
    Q_PROPERTY(int Height READ Height WRITE SetHeight)                                             \
    Q_PROPERTY(QString Hint READ Hint WRITE SetHint)

class TPanel : public QFrame, public TControlGeometry<TPanel>
{
    Q_OBJECT
    BRIMWICK_GEOMETRY_PROPERTIES
    Q_PROPERTY(QString Caption READ Caption WRITE SetCaption)

public:
    explicit TPanel(const QString &name, QWidget *parent);
    QString Caption() const { return FCaption; }
    void SetCaption(const QString &value) { FCaption = value; }

private:
    QString FCaption;
};

// Flat button with a caption and a small picture.
class TSpeedButton : public QToolButton, public TControlGeometry<TSpeedButton>
{
    Q_OBJECT
    BRIMWICK_GEOMETRY_PROPERTIES
    Q_PROPERTY(QString Caption READ Caption WRITE SetCaption)

public:
    explicit TSpeedButton(const QString &name, QWidget *parent);
    QString Caption() const { return text(); }
    void SetCaption(const QString &value) { setText(value); }
};

class TButton : public QPushButton, public TControlGeometry<TButton>
{
    Q_OBJECT
    BRIMWICK_GEOMETRY_PROPERTIES
    Q_PROPERTY(QString Caption READ Caption WRITE SetCaption)

public:
    explicit TButton(const QString &name, QWidget *parent);
    QString Caption() const { return text(); }
    void SetCaption(const QString &value) { setText(value); }
};

class TLabel : public QLabel, public TControlGeometry<TLabel>
{
    Q_OBJECT
    BRIMWICK_GEOMETRY_PROPERTIES
    Q_PROPERTY(QString Caption READ Caption WRITE SetCaption)

public:
    explicit TLabel(const QString &name, QWidget *parent);
    QString Caption() const { return text(); }
    void SetCaption(const QString &value) { setText(value); }
};

// Multi-line text view; Lines is its text as a list of lines.
class TMemo : public QPlainTextEdit, public TControlGeometry<TMemo>
{
    Q_OBJECT
    BRIMWICK_GEOMETRY_PROPERTIES
    Q_PROPERTY(QStringList Lines READ Lines WRITE SetLines)
    Q_PROPERTY(QString Text READ Text WRITE SetText)

public:
    explicit TMemo(const QString &name, QWidget *parent);
    QStringList Lines() const;
    void SetLines(const QStringList &lines);
    // The whole text with CR LF between lines.
    QString Text() const;
    // Shows each CR LF, lone LF or lone CR as a line break.
    void SetText(const QString &value);
    void Clear() { clear(); }
    void AddLine(const QString &line);

    // Shows a document laid out elsewhere (on any thread, then moved to the memo's); the memo
    // takes it over.
    void AdoptDocument(std::unique_ptr<QTextDocument> document);

protected:
    // The memo's text is plain: a copy or a drag carries only plain text, every character kept.
    QMimeData *createMimeDataFromSelection() const override;
};

class TMenuItem : public QAction
{
    Q_OBJECT
    Q_PROPERTY(QString Caption READ Caption WRITE SetCaption)
    Q_PROPERTY(QString Hint READ Hint WRITE SetHint)

public:
    explicit TMenuItem(const QString &name, QObject *parent);
    QString Caption() const { return text(); }
    void SetCaption(const QString &value) { setText(value); }
    QString Hint() const { return statusTip(); }
    void SetHint(const QString &value) { setStatusTip(value); }
};

// File dialog settings kept between uses; Execute shows the dialog.
class TFileDialog : public QObject
{
    Q_OBJECT
    Q_PROPERTY(QString Filter READ Filter WRITE SetFilter)
    Q_PROPERTY(QString Title READ Title WRITE SetTitle)
    Q_PROPERTY(QString DefaultExt READ DefaultExt WRITE SetDefaultExt)
    Q_PROPERTY(QString FileName READ FileName WRITE SetFileName)
    Q_PROPERTY(QString InitialDir READ InitialDir WRITE SetInitialDir)

public:
    enum class Kind { Open, Save };
    TFileDialog(const QString &name, Kind kind, QWidget *parent);

    QString Filter() const { return FFilter; }
    void SetFilter(const QString &value) { FFilter = value; }
    QString Title() const { return FTitle; }
    void SetTitle(const QString &value) { FTitle = value; }
    QString DefaultExt() const { return FDefaultExt; }
    void SetDefaultExt(const QString &value) { FDefaultExt = value; }
    QString FileName() const { return FFileName; }
    void SetFileName(const QString &value) { FFileName = value; }
    QString InitialDir() const { return FInitialDir; }
    void SetInitialDir(const QString &value) { FInitialDir = value; }

    // Name filters of Qt's dialog from a filter of the form "Name|patterns|Name|patterns".
    static QStringList NameFilters(const QString &filter);
    // The name a save dialog gives back for the name chosen under the chosen one of filter's
    // patterns ("*.txt" or "*.xml;*.gml"): with the extension of that filter added when the
    // name fits none of filter's patterns and the chosen filter names an extension, as a
    // file named after a time stamp ("mapa.gml.2024-05-17_14-03") would otherwise be saved
    // without one.
    static QString SavedName(const QString &chosen, const QString &filter, int chosenFilter);

    // Shows the dialog; true when the user confirmed a file, now in FileName.
    bool Execute();

private:
    Kind FKind;
    QString FFilter;
    QString FTitle;
    QString FDefaultExt;
    QString FFileName;
    QString FInitialDir;
};

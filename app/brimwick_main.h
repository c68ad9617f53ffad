#pragma once

// The main window. The open command, file drops and the command line hand a path to
// XmlOpen; XmlOpen decides where the parser is to see the file (in its own folder or in a
// set folder of the installed schemas), writes the two progress lines, runs the validation
// core on a worker thread while the window shows a progress bar and Cancel, with the
// commands it cannot take disabled, and puts the report into Memo1. Save, copy, select all
// and find work on Memo1's text; a double click or Enter on an error of the report opens the
// source window at that error. The Help menu starts the update check (its downloads off the
// user-interface thread) and the about box.

#include "report_errors.h"
#include "source_file.h"
#include "validation_run.h"
#include "vcl_controls.h"

#include <QMainWindow>
#include <QStringList>

#include <exception>
#include <functional>
#include <memory>

class QLabel;
class QProgressBar;
class QPushButton;
class QShortcut;
class QTextDocument;
class QTranslator;
class QVBoxLayout;
class TFindDialog;
class TSourceWindow;

class TBrimwickFrmMain : public QMainWindow, public TControlGeometry<TBrimwickFrmMain>
{
    Q_OBJECT
    BRIMWICK_GEOMETRY_PROPERTIES
    Q_PROPERTY(QString Caption READ Caption WRITE SetCaption)
    Q_PROPERTY(int ClientWidth READ Width WRITE SetWidth)
    Q_PROPERTY(int ClientHeight READ Height WRITE SetHeight)

public:
    // Creates the window and its components (FormCreate).
    explicit TBrimwickFrmMain(QWidget *parent = nullptr);
    // FormDestroy.
    ~TBrimwickFrmMain() override;

    // Validates one file and puts its report into the report view.
    void XmlOpen(const QString &Path);
    // Validates dropped files one after another, in the order given.
    void OpenDroppedFiles(const QStringList &paths);

    // Folder of the preinstalled schema sets, ending in a separator.
    QString SchemasPath;

    // The command line's arguments after the program name; the first names a file to
    // validate when the window is first shown.
    void SetCommandLine(const QStringList &arguments) { FCommandLine = arguments; }

    QString Caption() const { return windowTitle(); }
    void SetCaption(const QString &value) { setWindowTitle(value); }

    qsizetype SelPos() const { return FSelPos; }
    QString RecentPath() const { return FRecentPath; }
    TSourceWindow *SourceWindow() const { return FSourceWindow; }
    bool Validating() const { return FRun != nullptr; }
    // A validation or a download runs; the window takes only its live commands.
    bool Busy() const { return FBusy; }

    // Components, by their names.
    TPanel *Panel2;
    TSpeedButton *ButtonOpenFile;
    TSpeedButton *ButtonSaveReport;
    TMemo *Memo1;
    TFileDialog *OpenDialog1;
    TFileDialog *SaveDialog1;
    TFindDialog *FindDialog1;
    TMenuItem *MenuItemFile;
    TMenuItem *MenuItemOpenFile;
    TMenuItem *MenuItemSaveReport;
    TMenuItem *N1;
    TMenuItem *MenuItemClose;
    TMenuItem *MenuItemEdit;
    TMenuItem *MenuItemCopy;
    TMenuItem *MenuItemSelectAll;
    TMenuItem *N4;
    TMenuItem *MenuItemFind;
    TMenuItem *MenuItemTools;
    TMenuItem *MenuItemSchemas;
    TMenuItem *MenuItemHelp;
    TMenuItem *MenuItemCheckForUpdates;
    TMenuItem *MenuItemAbout;

public slots:
    void ButtonOpenFileClick();
    void ButtonSaveReportClick();
    void MenuItemSaveReportClick();
    void MenuItemCloseClick();
    void MenuItemCopyClick();
    void MenuItemSelectAllClick();
    void MenuItemFindClick();
    void FindDialog1Find();
    void MenuItemSchemasClick();
    void MenuItemCheckForUpdatesClick();
    void MenuItemAboutClick();
    // Stops the validation in progress.
    void CancelValidation();
    // Opens the source window at the report's error whose block holds the report line.
    bool ShowSourceAt(int reportLine);

protected:
    void showEvent(QShowEvent *event) override;
    void closeEvent(QCloseEvent *event) override;
    void dragEnterEvent(QDragEnterEvent *event) override;
    void dropEvent(QDropEvent *event) override;

private:
    void FormCreate();
    void FormShow();
    void FormDestroy();
    void OpenXmlFile();
    void SaveReport();
    bool eventFilter(QObject *watched, QEvent *event) override;
    // Where an error of the report lies beyond its line: the column, whether its line counts
    // in another file than the validated one, and where the line begins in the file.
    struct TErrorPlace
    {
        qint64 column = 0;
        bool inOtherFile = false;
        qint64 lineOffset = -1;
    };
    struct TRunOutput
    {
        bool cancelled = false;
        std::vector<TErrorPlace> places; // of the report's errors, in order
        std::unique_ptr<QTextDocument> report; // the report, laid out for the view
        std::exception_ptr error; // raised while composing the report
    };
    // Runs the validation core off the user-interface thread; the window shows progress and
    // takes no other command until it ends.
    TRunOutput ValidateInBackground(const ValidationPlan &plan);
    // Runs work on a worker thread while the window keeps painting with its commands
    // disabled; returns when the work is done and raises what the work raised.
    void RunInBackground(const std::function<void()> &work);
    void SetCommandsEnabled(bool enabled);
    void UpdateProgress();
    void CreatePanel();
    void CreateProgressPanel();
    void CreateDialogs();
    void CreateMenus();
    void CreateConnections();
    void UpdateMinimumSize();

    qsizetype FSelPos = 0;
    QString FRecentPath;
    QStringList FCommandLine;
    bool FShown = false;
    bool FBusy = false;
    bool FCloseRequested = false;
    bool FSaveAllowed = false; // a validation has completed

    QWidget *FProgressPanel;
    QProgressBar *FProgressBar;
    QLabel *FElapsedLabel;
    QPushButton *FCancelButton;
    QShortcut *FCancelShortcut;
    QVBoxLayout *FColumn;
    std::unique_ptr<QTranslator> FQtTranslator;
    struct TRunState;
    TRunState *FRun = nullptr; // the validation in progress, if any
    // The report on screen: the file it is about as it was validated, and its errors.
    QString FReportPath;
    TFileStamp FReportStamp;
    std::vector<TReportError> FReportErrors;
    std::vector<TErrorPlace> FReportPlaces;
    TSourceWindow *FSourceWindow = nullptr;
};

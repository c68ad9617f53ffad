// The main window: its commands, the validations it runs and the report it shows.
#pragma once

// The main window. main() hands it the command line and the installed schemas folder. The
// open command, file drops and the command line hand a path to XmlOpen; XmlOpen decides where
// the parser is to see the file (in its own folder or in a set folder of the installed
// schemas), writes the two progress lines, and runs the validation core off the window's
// thread (background_run.h) while the progress panel shows a bar and Cancel and the commands
// the window cannot take are disabled. The run hands back the report laid out for Memo1 and
// its findings as data (report_findings.h), with the lines of the report that hold each one.
// Save, copy, select all and find work on Memo1's text; a double click or Enter on an
// error of the report opens the source window at that finding. An archive opened in any of
// these ways stands for its .gml and .xml members (open_documents.h): each is validated in
// turn, read through the archive's streaming reader, and ComboReports lists the documents of
// the last command with their verdicts, one chosen to be validated and shown again. Below the
// report, ErrorList1 shows the same findings as a table (error_list.h); the window keeps the list,
// the report and the source window at one finding: selecting it in one moves the others there, and
// F8 and Shift+F8 step through the list's order from either window. ViewSplitter holds the report
// and the list; beside them, SideSplitter holds the map (map_panel.h), which reads the file's
// objects once the validation is over: an object clicked selects its findings in the list, and a
// finding selected anywhere brings its object to the middle of the map. The widgets are built in
// main_window_build.cpp. The Help menu starts the update check (its downloads off the
// user-interface thread) and the about box.

#include "open_documents.h"
#include "shown_report.h"
#include "validation_run.h"
#include "vcl_controls.h"

#include <QMainWindow>
#include <QStringList>

#include <functional>
#include <memory>

class QComboBox;
class QSplitter;
class QTranslator;
class QVBoxLayout;
class TCurrentFinding;
class TErrorList;
class TFindDialog;
class TMapPanel;
class TProgressPanel;
class TReportView;
class TSourceWindow;
class TSourceWindowKeeper;

class TBrimwickFrmMain : public QMainWindow, public TControlGeometry<TBrimwickFrmMain>
{
    Q_OBJECT
    BRIMWICK_GEOMETRY_PROPERTIES
    Q_PROPERTY(QString Caption READ Caption WRITE SetCaption)
    Q_PROPERTY(int ClientWidth READ Width WRITE SetWidth)
    Q_PROPERTY(int ClientHeight READ Height WRITE SetHeight)

public:
    // Creates the window and its components (FormCreate). The arguments are the command
    // line's after the program name: the first names a file to validate when the window is
    // first shown. The schemas folder holds the preinstalled schema sets and ends in a
    // separator. The tuning is handed to every validation.
    TBrimwickFrmMain(const QStringList &arguments, const QString &schemasPath,
        const ValidationTuning &tuning = {}, QWidget *parent = nullptr);
    // FormDestroy.
    ~TBrimwickFrmMain() override;

    // Validates one file and puts its report into the report view; an archive's members are
    // validated in turn, the last report staying on screen.
    void XmlOpen(const QString &Path);
    // Validates dropped files one after another, in the order given.
    void OpenDroppedFiles(const QStringList &paths);

    // The program that writes the layer of faulty objects (brimwick-objects beside this one
    // unless set); empty when it is not installed.
    void SetObjectsProgram(const std::string &program) { FObjectsProgram = program; }
    // Writes the layer of the shown report's faulty objects to name, and says how it went.
    void SaveObjectsTo(const QString &name);

    // Folder of the preinstalled schema sets, ending in a separator.
    const QString &SchemasPath() const { return FSchemasPath; }

    QString Caption() const { return windowTitle(); }
    void SetCaption(const QString &value) { setWindowTitle(value); }

    qsizetype SelPos() const { return FSelPos; }
    QString RecentPath() const { return FRecentPath; }
    TSourceWindow *SourceWindow() const;
    bool Validating() const { return FRun != nullptr; }
    // A validation or a download runs; the window takes only its live commands.
    bool Busy() const { return FBusy; }

    // Components, by their names.
    TPanel *Panel2;
    TSpeedButton *ButtonOpenFile;
    TSpeedButton *ButtonSaveReport;
    // The documents of the last open command, drop or command line, when they are several.
    QComboBox *ComboReports;
    TReportView *Memo1;
    TErrorList *ErrorList1;
    TMapPanel *MapPanel1; // null in a build without the map
    TFileDialog *OpenDialog1;
    TFileDialog *SaveDialog1;
    TFileDialog *SaveDialog2; // the error list
    TFileDialog *SaveDialog3; // the faulty objects
    TFindDialog *FindDialog1;
    TMenuItem *MenuItemFile;
    TMenuItem *MenuItemOpenFile;
    TMenuItem *MenuItemSaveReport;
    TMenuItem *MenuItemSaveErrorList;
    TMenuItem *MenuItemSaveObjects;
    TMenuItem *N1;
    TMenuItem *MenuItemClose;
    TMenuItem *MenuItemEdit;
    TMenuItem *MenuItemCopy;
    TMenuItem *MenuItemSelectAll;
    TMenuItem *N4;
    TMenuItem *MenuItemFind;
    TMenuItem *N5;
    TMenuItem *MenuItemNextError;
    TMenuItem *MenuItemPreviousError;
    TMenuItem *MenuItemGoToError;
    TMenuItem *MenuItemGoToLine;
    TMenuItem *MenuItemView;
    TMenuItem *MenuItemMap;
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
    void MenuItemSaveErrorListClick();
    void MenuItemSaveObjectsClick();
    void MenuItemNextErrorClick();
    void MenuItemPreviousErrorClick();
    void MenuItemGoToErrorClick();
    void MenuItemGoToLineClick();
    void MenuItemMapClick();
    void MenuItemSchemasClick();
    void MenuItemCheckForUpdatesClick();
    void MenuItemAboutClick();
    // Stops the validation in progress.
    void CancelValidation();
    // Opens the source window at the finding whose block holds the report line.
    bool ShowSourceAt(int reportLine);
    // Opens the source window at a finding (0-based).
    void OpenSourceAt(int finding);

protected:
    void showEvent(QShowEvent *event) override;
    void closeEvent(QCloseEvent *event) override;
    void dragEnterEvent(QDragEnterEvent *event) override;
    void dropEvent(QDropEvent *event) override;

private:
    // Validates one document and shows its report; false when the user cancelled, else
    // valid tells the verdict.
    bool ValidateDocument(const TDocument &document, bool &valid);
    // Validates the document chosen in ComboReports again.
    void ChooseDocument(int index);
    void ShowDocumentList();
    void FormCreate();
    void FormShow();
    void FormDestroy();
    void OpenXmlFile();
    void SaveReport();
    bool eventFilter(QObject *watched, QEvent *event) override;
    // Runs work off the window's thread while the window keeps painting with its commands
    // disabled; returns when the work is done and raises what the work raised.
    void RunInBackground(const std::function<void()> &work);
    void SetCommandsEnabled(bool enabled);
    void CreatePanel();
    void CreateDialogs();
    void CreateMenus();
    void CreateConnections();
    void UpdateMinimumSize();
    void SetErrorListShown(bool shown);
    // Reads the validated file's objects onto the map, when the map is wanted.
    void StartMap();

    qsizetype FSelPos = 0;
    QString FRecentPath;
    const QStringList FCommandLine;
    const QString FSchemasPath;
    const ValidationTuning FTuning;
    std::string FObjectsProgram;
    bool FShown = false;
    bool FBusy = false;
    bool FCloseRequested = false;
    bool FSaveAllowed = false; // a validation has completed

    TProgressPanel *FProgressPanel;
    QVBoxLayout *FColumn;
    QSplitter *FViews;
    QSplitter *FSides;
    std::unique_ptr<QTranslator> FQtTranslator;
    ValidationProgress *FRun = nullptr; // the validation in progress, if any
    // The documents ComboReports lists, with their verdicts.
    std::vector<std::pair<TDocument, bool>> FDocuments;
    bool FAddToDocuments = false; // a drop is adding its files to FDocuments
    TShownReport FReport;
    // The finding that the report, the list, the map and the source window stand at.
    TCurrentFinding *FCurrent;
    TSourceWindowKeeper *FSource;
};

#include "brimwick_main.h"

#include "about.h"
#include "ad_inet_tools.h"
#include "app_icons.h"
#include "app_identity.h"
#include "dlg_resources.h"
#include "file_path.h"
#include "find_dialog.h"
#include "lang.h"
#include "language_step.h"
#include "message_dlg.h"
#include "qt_translations.h"
#include "report_file.h"
#include "report_find.h"
#include "shfolders.h"
#include "source_window.h"
#include "text.h"
#include "update_check_dialogs.h"
#include "validation_run.h"
#include "vcl_controls.h"

#include <QApplication>
#include <QCloseEvent>
#include <QDateTime>
#include <QDesktopServices>
#include <QDir>
#include <QElapsedTimer>
#include <QEventLoop>
#include <QFileInfo>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QMenuBar>
#include <QMimeData>
#include <QMouseEvent>
#include <QProgressBar>
#include <QPushButton>
#include <QScrollBar>
#include <QShortcut>
#include <QTextDocument>
#include <QThread>
#include <QTimer>
#include <QTranslator>
#include <QUrl>
#include <QVBoxLayout>

#include <atomic>
#include <exception>
#include <functional>
#include <thread>

struct TBrimwickFrmMain::TRunState
{
    ValidationProgress progress;
    std::int64_t total = 0;
    QElapsedTimer elapsed;
};

TBrimwickFrmMain::TBrimwickFrmMain(QWidget *parent)
    : QMainWindow(parent)
{
    setObjectName("BrimwickFrmMain");
    setWindowTitle(AppName);
    QFont font = this->font();
    font.setFamily("MS Sans Serif");
    font.setPixelSize(11);
    setFont(font);

    CreatePanel();
    CreateProgressPanel();
    CreateDialogs();
    CreateMenus();
    CreateConnections();

    setGeometry(360, 167, 621, 334 + menuBar()->sizeHint().height());
    UpdateMinimumSize();
    FCommandLine = QCoreApplication::arguments().mid(1);
    FormCreate();
}

void TBrimwickFrmMain::CreatePanel()
{
    auto *central = new QWidget(this);
    FColumn = new QVBoxLayout(central);
    FColumn->setContentsMargins(0, 0, 0, 0);
    FColumn->setSpacing(0);

    Panel2 = new TPanel("Panel2", central);
    Panel2->setFrameShape(QFrame::NoFrame);
    Panel2->setFixedHeight(41);
    ButtonOpenFile = new TSpeedButton("ButtonOpenFile", Panel2);
    ButtonOpenFile->setGeometry(8, 8, 145, 25);
    ButtonOpenFile->SetCaption("Wczytaj plik XML");
    ButtonOpenFile->setIcon(OpenFolderIcon());
    ButtonOpenFile->setIconSize(QSize(16, 16));
    ButtonSaveReport = new TSpeedButton("ButtonSaveReport", Panel2);
    ButtonSaveReport->setGeometry(152, 8, 145, 25);
    ButtonSaveReport->SetCaption("Zapisz raport");
    ButtonSaveReport->setIcon(DiskIcon());
    ButtonSaveReport->setIconSize(QSize(16, 16));
    ButtonSaveReport->setEnabled(false);
    FColumn->addWidget(Panel2);

    Memo1 = new TMemo("Memo1", central);
    Memo1->setReadOnly(true);
    Memo1->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    Memo1->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
    Memo1->setLineWrapMode(QPlainTextEdit::WidgetWidth);
    Memo1->setTextInteractionFlags(Qt::TextSelectableByMouse | Qt::TextSelectableByKeyboard);
    QFont memoFont("Courier New");
    memoFont.setStyleHint(QFont::Monospace);
    memoFont.setPixelSize(14);
    Memo1->setFont(memoFont);
    FColumn->addWidget(Memo1, 1);
    setCentralWidget(central);
}

void TBrimwickFrmMain::CreateProgressPanel()
{
    // Progress of a validation: shown only while one runs.
    FProgressPanel = new QWidget(centralWidget());
    FProgressPanel->setObjectName("ProgressPanel");
    auto *progressRow = new QHBoxLayout(FProgressPanel);
    progressRow->setContentsMargins(8, 4, 8, 4);
    FProgressBar = new QProgressBar(FProgressPanel);
    FProgressBar->setObjectName("ProgressBar");
    FElapsedLabel = new QLabel(FProgressPanel);
    FElapsedLabel->setObjectName("ElapsedLabel");
    FCancelButton = new QPushButton(FProgressPanel);
    FCancelButton->setObjectName("CancelButton");
    progressRow->addWidget(FProgressBar, 1);
    progressRow->addWidget(FElapsedLabel);
    progressRow->addWidget(FCancelButton);
    FProgressPanel->hide();
    FColumn->addWidget(FProgressPanel);
    // Escape cancels too; it is live only while a validation runs.
    FCancelShortcut = new QShortcut(QKeySequence(Qt::Key_Escape), this);
    FCancelShortcut->setEnabled(false);
}

void TBrimwickFrmMain::CreateDialogs()
{
    OpenDialog1 = new TFileDialog("OpenDialog1", TFileDialog::Kind::Open, this);
    OpenDialog1->SetFilter("XML, GML|*.xml;*.gml|All files|*.*");
    SaveDialog1 = new TFileDialog("SaveDialog1", TFileDialog::Kind::Save, this);
    SaveDialog1->SetDefaultExt("txt");
    SaveDialog1->SetFilter("TXT|*.txt|All files|*.*");
    FindDialog1 = new TFindDialog("FindDialog1", this);
}

void TBrimwickFrmMain::CreateMenus()
{
    QMenuBar *bar = menuBar();
    bar->setObjectName("MainMenu1");
    auto addMenu = [this, bar](TMenuItem *&item, const char *name, const char *caption) {
        item = new TMenuItem(name, this);
        item->SetCaption(caption);
        item->setMenu(new QMenu(this));
        bar->addAction(item);
        return item->menu();
    };
    auto addItem = [this](QMenu *menu, TMenuItem *&item, const char *name, const char *caption,
                       QKeySequence shortcut = {}) {
        item = new TMenuItem(name, this);
        item->SetCaption(caption);
        item->setShortcut(shortcut);
        menu->addAction(item);
    };
    auto addSeparator = [this](QMenu *menu, TMenuItem *&item, const char *name) {
        item = new TMenuItem(name, this);
        item->setSeparator(true);
        menu->addAction(item);
    };
    QMenu *file = addMenu(MenuItemFile, "MenuItemFile", "Plik");
    addItem(file, MenuItemOpenFile, "MenuItemOpenFile", "Wczytaj plik XML...");
    addItem(file, MenuItemSaveReport, "MenuItemSaveReport", "Zapisz raport...");
    addSeparator(file, N1, "N1");
    addItem(file, MenuItemClose, "MenuItemClose", "Zamknij");
    QMenu *edit = addMenu(MenuItemEdit, "MenuItemEdit", "Edycja");
    addItem(edit, MenuItemCopy, "MenuItemCopy", "Kopiuj", QKeySequence(Qt::CTRL | Qt::Key_C));
    addItem(edit, MenuItemSelectAll, "MenuItemSelectAll", "Zaznacz wszystko",
        QKeySequence(Qt::CTRL | Qt::Key_A));
    addSeparator(edit, N4, "N4");
    addItem(edit, MenuItemFind, "MenuItemFind", "Znajdź...", QKeySequence(Qt::CTRL | Qt::Key_F));
    QMenu *tools = addMenu(MenuItemTools, "MenuItemTools", "Narzędzia");
    addItem(tools, MenuItemSchemas, "MenuItemSchemas", "Schematy XSD...");
    QMenu *help = addMenu(MenuItemHelp, "MenuItemHelp", "Pomoc");
    addItem(help, MenuItemCheckForUpdates, "MenuItemCheckForUpdates", "Sprawdź aktualizacje...");
    addItem(help, MenuItemAbout, "MenuItemAbout", "O programie...");
}

void TBrimwickFrmMain::CreateConnections()
{
    connect(ButtonOpenFile, &QToolButton::clicked, this, &TBrimwickFrmMain::ButtonOpenFileClick);
    connect(MenuItemOpenFile, &QAction::triggered, this, &TBrimwickFrmMain::ButtonOpenFileClick);
    connect(
        ButtonSaveReport, &QToolButton::clicked, this, &TBrimwickFrmMain::ButtonSaveReportClick);
    connect(
        MenuItemSaveReport, &QAction::triggered, this, &TBrimwickFrmMain::MenuItemSaveReportClick);
    connect(MenuItemClose, &QAction::triggered, this, &TBrimwickFrmMain::MenuItemCloseClick);
    connect(MenuItemCopy, &QAction::triggered, this, &TBrimwickFrmMain::MenuItemCopyClick);
    connect(
        MenuItemSelectAll, &QAction::triggered, this, &TBrimwickFrmMain::MenuItemSelectAllClick);
    connect(MenuItemFind, &QAction::triggered, this, &TBrimwickFrmMain::MenuItemFindClick);
    connect(FindDialog1, &TFindDialog::Find, this, &TBrimwickFrmMain::FindDialog1Find);
    connect(MenuItemSchemas, &QAction::triggered, this, &TBrimwickFrmMain::MenuItemSchemasClick);
    connect(MenuItemCheckForUpdates, &QAction::triggered, this,
        &TBrimwickFrmMain::MenuItemCheckForUpdatesClick);
    connect(MenuItemAbout, &QAction::triggered, this, &TBrimwickFrmMain::MenuItemAboutClick);
    connect(FCancelButton, &QPushButton::clicked, this, &TBrimwickFrmMain::CancelValidation);
    connect(FCancelShortcut, &QShortcut::activated, this, &TBrimwickFrmMain::CancelValidation);
    // A double click or Enter on an error of the report opens the source window there.
    Memo1->viewport()->installEventFilter(this);
    Memo1->installEventFilter(this);
}

void TBrimwickFrmMain::UpdateMinimumSize()
{
    // The menu bar and both buttons stay whole, with a few lines of the report below.
    const int width
        = std::max(menuBar()->sizeHint().width(), ButtonSaveReport->geometry().right() + 8);
    setMinimumSize(width, menuBar()->sizeHint().height() + Panel2->height() + 120);
}

TBrimwickFrmMain::~TBrimwickFrmMain()
{
    FormDestroy();
}

void TBrimwickFrmMain::FormCreate()
{
    setAcceptDrops(true);
    SchemasPath = QString::fromStdString(SchemasPathFor(CommonDocumentsFolder()));
}

void TBrimwickFrmMain::FormDestroy()
{
    setAcceptDrops(false);
}

void TBrimwickFrmMain::showEvent(QShowEvent *event)
{
    if (!FShown) {
        FShown = true;
        try {
            FormShow();
        } catch (const std::exception &e) {
            // The window still becomes visible; the error goes to the general display.
            QMetaObject::invokeMethod(
                qApp,
                [message = QString::fromStdString(e.what())] {
                    MessageDlg(nullptr, message, TMsgDlgType::mtError, mbOK, ApplicationTitle());
                },
                Qt::QueuedConnection);
        }
    }
    QMainWindow::showEvent(event);
}

void TBrimwickFrmMain::FormShow()
{
    LanguageName = ReadLanguageName(filepath::ProgramDir());
    RunInterfaceLanguageStep(this);
    FQtTranslator
        = InstallQtTranslation(QtTranslationName(LanguageName, AppLanguage.LanguageFile()));
    UpdateMinimumSize();
    SetApplicationTitle(QString::fromStdString(AppNameVer()));
    setWindowTitle(ApplicationTitle());

    if (FCommandLine.isEmpty()) {
        Memo1->Clear();
        Memo1->AddLine(QString::fromStdString(AppNameVer()));
        Memo1->AddLine(QString());
        Memo1->AddLine(QString::fromStdString(text::Format(
            TranslateMsg("msgDropOrClick", "Upuść plik tutaj lub kliknij przycisk \"%s\""),
            {ButtonOpenFile->Caption().toStdString()})));
        return;
    }
    const QString first = FCommandLine.constFirst();
    // The window is on screen, with its progress and Cancel, before the validation starts.
    if (QFileInfo(first).isFile()) {
        QMetaObject::invokeMethod(
            this, [this, path = QFileInfo(first).absoluteFilePath()] { XmlOpen(path); },
            Qt::QueuedConnection);
    }
}

void TBrimwickFrmMain::XmlOpen(const QString &Path)
{
    FRecentPath = Path;
    const ValidationPlan plan
        = PlanValidation(Path.toStdString(), SchemasPath.toStdString(), LanguageName);
    if (plan.warnMissingSchemas)
        MessageDlg(
            this, QString::fromStdString(MissingSchemasWarning), TMsgDlgType::mtWarning, mbOK);

    Memo1->Clear();
    Memo1->AddLine(Path);
    Memo1->AddLine(QString::fromStdString(ValidationProgressLine()));
    Memo1->repaint();
    FReportErrors.clear();
    FReportPath.clear();
    if (FSourceWindow)
        FSourceWindow->close();
    const TFileStamp stamp = StampOf(plan.path);

    TRunOutput output = ValidateInBackground(plan);
    if (output.cancelled) {
        Memo1->AddLine(TranslateMsgQ("msgValidationCancelled", "Walidacja przerwana."));
        return;
    }
    if (output.error)
        std::rethrow_exception(output.error);
    Memo1->AdoptDocument(std::move(output.report));
    FSaveAllowed = true;
    ButtonSaveReport->setEnabled(true);
    FReportPath = Path;
    FReportStamp = stamp;
    FReportPlaces = std::move(output.places);
    FReportErrors
        = FindReportErrors(Memo1->Lines(), TranslateMsgQ("msgLineNumber", "Numer wiersza"),
            TranslateMsgQ("msgErrorReason", "Przyczyna błędu"));
    for (TReportError &error : FReportErrors) {
        const auto at = static_cast<std::size_t>(error.number - 1);
        if (at < FReportPlaces.size()) {
            error.column = FReportPlaces[at].column;
            error.inOtherFile = FReportPlaces[at].inOtherFile;
            error.lineOffset = FReportPlaces[at].lineOffset;
        }
    }
}

bool TBrimwickFrmMain::ShowSourceAt(int reportLine)
{
    const int error = ErrorAtReportLine(FReportErrors, reportLine);
    if (error < 0 || FReportPath.isEmpty())
        return false;
    if (!FSourceWindow)
        FSourceWindow = new TSourceWindow(this);
    FSourceWindow->Open(FReportPath, FReportStamp, FReportErrors, error);
    FSourceWindow->show();
    FSourceWindow->raise();
    FSourceWindow->activateWindow();
    return true;
}

bool TBrimwickFrmMain::eventFilter(QObject *watched, QEvent *event)
{
    if (watched == Memo1->viewport() && event->type() == QEvent::MouseButtonDblClick) {
        const auto *mouse = static_cast<QMouseEvent *>(event);
        if (ShowSourceAt(Memo1->cursorForPosition(mouse->position().toPoint()).blockNumber()))
            return true;
    }
    if (watched == Memo1 && event->type() == QEvent::KeyPress) {
        const int key = static_cast<QKeyEvent *>(event)->key();
        if ((key == Qt::Key_Return || key == Qt::Key_Enter)
            && ShowSourceAt(Memo1->textCursor().blockNumber()))
            return true;
    }
    return QMainWindow::eventFilter(watched, event);
}

TBrimwickFrmMain::TRunOutput TBrimwickFrmMain::ValidateInBackground(const ValidationPlan &plan)
{
    TRunState run;
    run.total = static_cast<std::int64_t>(plan.totalBytes);
    run.elapsed.start();
    FRun = &run;
    FCancelButton->setText(QString::fromStdString(DlgText(TDlgText::Cancel)));
    FProgressBar->setRange(0, run.total > 0 ? 1000 : 0);
    FProgressBar->setValue(0);
    FProgressPanel->show();
    FCancelShortcut->setEnabled(true);
    QTimer ticker;
    connect(&ticker, &QTimer::timeout, this, &TBrimwickFrmMain::UpdateProgress);
    ticker.start(200);
    UpdateProgress();

    TRunOutput output;
    // The worker also lays out the report's text, which for a file with a great many errors
    // takes longer than the window may stand still.
    RunInBackground([&output, &plan, &run, gui = QThread::currentThread()] {
        try {
            RunOutcome outcome = RunValidation(plan, &run.progress);
            output.cancelled = outcome.cancelled;
            if (!outcome.cancelled) {
                const std::string document
                    = plan.stagingPath.empty() ? plan.path : plan.stagingPath;
                for (const ValidationIssue &issue : outcome.result.issues) {
                    const bool other = !issue.systemId.empty() && issue.systemId != document;
                    output.places.push_back({issue.column, other, other ? -1 : issue.lineOffset});
                }
                output.report = TMemo::PrepareDocument(QString::fromStdString(outcome.report), gui);
            }
        } catch (...) {
            output.error = std::current_exception();
        }
    });
    ticker.stop();
    FCancelShortcut->setEnabled(false);
    FProgressPanel->hide();
    FRun = nullptr;
    return output;
}

void TBrimwickFrmMain::RunInBackground(const std::function<void()> &work)
{
    SetCommandsEnabled(false);
    std::exception_ptr error;
    QEventLoop loop;
    std::thread worker([&] {
        try {
            work();
        } catch (...) {
            error = std::current_exception();
        }
        QMetaObject::invokeMethod(&loop, &QEventLoop::quit, Qt::QueuedConnection);
    });
    // The window keeps painting, moving and scrolling; its other commands are disabled.
    loop.exec();
    worker.join();
    SetCommandsEnabled(true);
    if (FCloseRequested)
        QMetaObject::invokeMethod(this, &QWidget::close, Qt::QueuedConnection);
    if (error)
        std::rethrow_exception(error);
}

void TBrimwickFrmMain::SetCommandsEnabled(bool enabled)
{
    FBusy = !enabled;
    for (TMenuItem *command : {MenuItemOpenFile, MenuItemSaveReport, MenuItemFind, MenuItemSchemas,
             MenuItemCheckForUpdates, MenuItemAbout})
        command->setEnabled(enabled);
    ButtonOpenFile->setEnabled(enabled);
    ButtonSaveReport->setEnabled(enabled && FSaveAllowed);
    if (!enabled)
        FindDialog1->close();
}

void TBrimwickFrmMain::UpdateProgress()
{
    if (!FRun)
        return;
    const auto read = static_cast<double>(FRun->progress.bytesRead.load());
    if (FRun->total > 0)
        FProgressBar->setValue(static_cast<int>(1000.0 * read / static_cast<double>(FRun->total)));
    const qint64 seconds = FRun->elapsed.elapsed() / 1000;
    FElapsedLabel->setText(
        QStringLiteral("%1:%2").arg(seconds / 60).arg(seconds % 60, 2, 10, QLatin1Char('0')));
}

void TBrimwickFrmMain::CancelValidation()
{
    if (FRun)
        FRun->progress.cancel = true;
}

void TBrimwickFrmMain::closeEvent(QCloseEvent *event)
{
    if (FBusy) {
        CancelValidation();
        FCloseRequested = true;
        event->ignore();
        return;
    }
    FindDialog1->close();
    QMainWindow::closeEvent(event);
}

void TBrimwickFrmMain::dragEnterEvent(QDragEnterEvent *event)
{
    if (!FBusy && event->mimeData()->hasUrls())
        event->acceptProposedAction();
}

void TBrimwickFrmMain::dropEvent(QDropEvent *event)
{
    if (FBusy)
        return;
    event->acceptProposedAction();
    QStringList paths;
    for (const QUrl &url : event->mimeData()->urls()) {
        if (url.isLocalFile())
            paths << url.toLocalFile();
    }
    // The files are validated once the drop is over, so that the file manager that dragged
    // them is not kept waiting; an error ends the series and reaches the error display.
    QMetaObject::invokeMethod(
        this, [this, paths] { OpenDroppedFiles(paths); }, Qt::QueuedConnection);
}

void TBrimwickFrmMain::OpenDroppedFiles(const QStringList &paths)
{
    for (const QString &path : paths)
        XmlOpen(path);
}

void TBrimwickFrmMain::ButtonOpenFileClick()
{
    OpenXmlFile();
}

void TBrimwickFrmMain::OpenXmlFile()
{
    OpenDialog1->SetFilter(
        "XML, GML|*.xml;*.gml|" + TranslateMsgQ("All files", "Wszystkie pliki") + " (*.*)|*.*");
    if (OpenDialog1->Execute())
        XmlOpen(OpenDialog1->FileName());
}

void TBrimwickFrmMain::ButtonSaveReportClick()
{
    SaveReport();
}

void TBrimwickFrmMain::MenuItemSaveReportClick()
{
    SaveReport();
}

void TBrimwickFrmMain::SaveReport()
{
    SaveDialog1->SetInitialDir(ProposedReportFolder(FRecentPath));
    SaveDialog1->SetFileName(ProposedReportName(FRecentPath, QDateTime::currentDateTime()));
    if (SaveDialog1->Execute())
        WriteReportFile(SaveDialog1->FileName(), Memo1->Text());
}

void TBrimwickFrmMain::MenuItemCloseClick()
{
    close();
}

void TBrimwickFrmMain::MenuItemCopyClick()
{
    Memo1->copy();
}

void TBrimwickFrmMain::MenuItemSelectAllClick()
{
    Memo1->selectAll();
}

void TBrimwickFrmMain::MenuItemFindClick()
{
    FSelPos = 0;
    FindDialog1->Execute();
}

void TBrimwickFrmMain::FindDialog1Find()
{
    const QString report = Memo1->Text();
    const QString findText = FindDialog1->FindText();
    FSelPos = FindInReport(report, findText, FindDialog1->MatchCase(), FSelPos);
    if (FSelPos == 0) {
        MessageDlg(FindDialog1,
            QString::fromStdString(
                text::Format(TranslateMsg("msgTextNotFound", "Nie znaleziono \"%s\"."),
                    {findText.toStdString()})),
            TMsgDlgType::mtInformation, mbOK);
        return;
    }
    // The view counts one position per line break where the report text counts CR LF.
    const qsizetype start = FSelPos - 1;
    const qsizetype breaksBefore = report.left(start).count(QChar('\r'));
    const qsizetype breaksInside = report.mid(start, findText.size()).count(QChar('\r'));
    QTextCursor cursor = Memo1->textCursor();
    cursor.setPosition(static_cast<int>(start - breaksBefore));
    cursor.setPosition(static_cast<int>(start - breaksBefore + findText.size() - breaksInside),
        QTextCursor::KeepAnchor);
    Memo1->setTextCursor(cursor);
    Memo1->ensureCursorVisible();
    // The report takes the focus from the find dialog, which stays open.
    activateWindow();
    Memo1->setFocus(Qt::OtherFocusReason);
}

void TBrimwickFrmMain::MenuItemSchemasClick()
{
    if (!QDir().mkpath(SchemasPath))
        return;
    if (QFileInfo(SchemasPath).isDir())
        QDesktopServices::openUrl(QUrl::fromLocalFile(SchemasPath));
}

void TBrimwickFrmMain::MenuItemCheckForUpdatesClick()
{
    // Each download runs off the user-interface thread; the boxes come as they always do.
    TMessageDlgUpdateCheckUi ui(this);
    TUpdatesChecker checker(ui, [this](const std::string &url, const std::string &fileName) {
        bool fetched = false;
        RunInBackground([&] { fetched = DownloadUrlToFile(url, fileName); });
        return fetched;
    });
    checker.CheckForUpdates();
}

void TBrimwickFrmMain::MenuItemAboutClick()
{
    ShowAboutBox();
}

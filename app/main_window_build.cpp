// The main window's widgets, menus and dialogs, with the names language files address.
#include "brimwick_main.h"

#include "app_icons.h"
#include "current_finding.h"
#include "error_list.h"
#include "find_dialog.h"
#if BRIMWICK_MAP
#include "map_panel.h"
#endif
#include "progress_panel.h"
#include "report_view.h"
#include "vcl_controls.h"

#include <QComboBox>
#include <QMenuBar>
#include <QSplitter>
#include <QVBoxLayout>

// Builds the main window's parts: the column of toolbar, views and progress panel, then the
// dialogs, the menus and the signals between them. The parts share the window's member pointers,
// which each step fills for the later ones. CreateMenus reads MapPanel1, and CreateConnections
// uses panels, dialogs and menu items alike, so CreatePanel has to run first and CreateConnections
// after the other two. UpdateMinimumSize measures the finished menu bar and toolbar.
void TBrimwickFrmMain::CreatePanel()
{
    auto *central = new QWidget(this);
    FColumn = new QVBoxLayout(central);
    FColumn->setContentsMargins(0, 0, 0, 0);
    FColumn->setSpacing(0);

    Panel2 = new TPanel("Panel2", central);
    Panel2->setFrameShape(QFrame::NoFrame);
    // Panel2 has no layout; its children sit at fixed positions. Buttons at y 8 with height 25
    // leave 8 pixels below them: 41 - 8 - 25 = 8.
    Panel2->setFixedHeight(41);
    ButtonOpenFile = new TSpeedButton("ButtonOpenFile", Panel2);
    ButtonOpenFile->setGeometry(8, 8, 145, 25);
    ButtonOpenFile->SetCaption("Wczytaj plik XML");
    ButtonOpenFile->setIcon(OpenFolderIcon());
    ButtonOpenFile->setIconSize(QSize(16, 16));
    ButtonSaveReport = new TSpeedButton("ButtonSaveReport", Panel2);
    // The first button covers x 8 to 152 (8 + 145 - 1), so this one starts on its last pixel
    // column and their edges overlap by one pixel. The combo box follows after a gap of 8: this
    // button ends at 296 and the box starts at 305.
    ButtonSaveReport->setGeometry(152, 8, 145, 25);
    ButtonSaveReport->SetCaption("Zapisz raport");
    ButtonSaveReport->setIcon(DiskIcon());
    ButtonSaveReport->setIconSize(QSize(16, 16));
    ButtonSaveReport->setEnabled(false);
    ComboReports = new QComboBox(Panel2);
    ComboReports->setObjectName("ComboReports");
    ComboReports->setGeometry(305, 8, 308, 25);
    ComboReports->setSizeAdjustPolicy(QComboBox::AdjustToMinimumContentsLengthWithIcon);
    ComboReports->hide();
    FColumn->addWidget(Panel2);

    // The report, and below it the error list; further views go beside them.
    FViews = new QSplitter(Qt::Vertical, central);
    FViews->setObjectName("ViewSplitter");
    FViews->setChildrenCollapsible(false);
    Memo1 = new TReportView(FViews);
    Memo1->setReadOnly(true);
    // Lines wrap at the widget's width, so nothing lies beyond the right edge to scroll to. The
    // vertical bar is kept on so that the wrap width does not change when the text outgrows the
    // view.
    Memo1->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    Memo1->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
    Memo1->setLineWrapMode(QPlainTextEdit::WidgetWidth);
    // Has to follow setReadOnly, which sets the interaction flags itself and would drop the
    // keyboard selection asked for here.
    Memo1->setTextInteractionFlags(Qt::TextSelectableByMouse | Qt::TextSelectableByKeyboard);
    QFont memoFont("Courier New");
    // Where Courier New is not installed, the hint makes Qt look for another fixed-width font, so
    // columns in the report still line up.
    memoFont.setStyleHint(QFont::Monospace);
    memoFont.setPixelSize(14);
    Memo1->setFont(memoFont);
    FViews->addWidget(Memo1);
    ErrorList1 = new TErrorList(FViews);
    ErrorList1->hide();
    FViews->addWidget(ErrorList1);
    // The indexes follow the order of the addWidget calls: 0 is the report, 1 the error list. A
    // view inserted before them would shift both.
    FViews->setStretchFactor(0, 1);
    FViews->setStretchFactor(1, 1);
    // The map beside the report and the list, shown once a file's objects are read.
    FSides = new QSplitter(Qt::Horizontal, central);
    FSides->setObjectName("SideSplitter");
    FSides->setChildrenCollapsible(false);
    // FViews was created as a child of central; adding it here moves it into the outer splitter,
    // which then owns it.
    FSides->addWidget(FViews);
#if BRIMWICK_MAP
    MapPanel1 = new TMapPanel(FSides);
    MapPanel1->hide();
    FSides->addWidget(MapPanel1);
    FSides->setStretchFactor(0, 1);
    FSides->setStretchFactor(1, 1);
#else
    // Builds without the map keep a null pointer, which CreateMenus tests to switch the map's menu
    // item off.
    MapPanel1 = nullptr;
#endif
    // The only stretch in the column: spare height goes to the views, while the toolbar and the
    // progress panel keep their own.
    FColumn->addWidget(FSides, 1);
    // Progress of a validation: shown only while one runs.
    FProgressPanel = new TProgressPanel(central);
    FColumn->addWidget(FProgressPanel);
    setCentralWidget(central);
}

// Each kind of output has a save dialog of its own, so that its filters and default extension stay
// apart from the others. A filter string alternates captions and patterns between bars, with
// semicolons joining the patterns of one entry. The window is the parent of them all and deletes
// them.
void TBrimwickFrmMain::CreateDialogs()
{
    OpenDialog1 = new TFileDialog("OpenDialog1", TFileDialog::Kind::Open, this);
    OpenDialog1->SetFilter("XML, GML|*.xml;*.gml|All files|*.*");
    SaveDialog1 = new TFileDialog("SaveDialog1", TFileDialog::Kind::Save, this);
    SaveDialog1->SetDefaultExt("txt");
    SaveDialog1->SetFilter("TXT|*.txt|All files|*.*");
    SaveDialog2 = new TFileDialog("SaveDialog2", TFileDialog::Kind::Save, this);
    SaveDialog2->SetDefaultExt("csv");
    SaveDialog2->SetFilter("CSV|*.csv|JSON|*.json");
    SaveDialog3 = new TFileDialog("SaveDialog3", TFileDialog::Kind::Save, this);
    SaveDialog3->SetDefaultExt("gpkg");
    SaveDialog3->SetFilter("GeoPackage|*.gpkg|GeoJSON|*.geojson");
    FindDialog1 = new TFindDialog("FindDialog1", this);
}

void TBrimwickFrmMain::CreateMenus()
{
    QMenuBar *bar = menuBar();
    bar->setObjectName("MainMenu1");
    // The item is passed as a reference to the member pointer, so the helper fills the member
    // itself. The submenu gets the window as its parent because QAction::setMenu does not take
    // ownership.
    auto addMenu = [this, bar](TMenuItem *&item, const char *name, const char *caption) {
        item = new TMenuItem(name, this);
        item->SetCaption(caption);
        item->setMenu(new QMenu(this));
        bar->addAction(item);
        return item->menu();
    };
    // The default, empty key sequence leaves the item without a shortcut.
    auto addItem = [this](QMenu *menu, TMenuItem *&item, const char *name, const char *caption,
                       QKeySequence shortcut = {}) {
        item = new TMenuItem(name, this);
        item->SetCaption(caption);
        item->setShortcut(shortcut);
        menu->addAction(item);
    };
    // Separators are named items held in members too, so they can be reached like any other entry.
    auto addSeparator = [this](QMenu *menu, TMenuItem *&item, const char *name) {
        item = new TMenuItem(name, this);
        item->setSeparator(true);
        menu->addAction(item);
    };
    QMenu *file = addMenu(MenuItemFile, "MenuItemFile", "Plik");
    addItem(file, MenuItemOpenFile, "MenuItemOpenFile", "Wczytaj plik XML...");
    addItem(file, MenuItemSaveReport, "MenuItemSaveReport", "Zapisz raport...");
    addItem(file, MenuItemSaveErrorList, "MenuItemSaveErrorList", "Zapisz listę błędów…");
    addItem(file, MenuItemSaveObjects, "MenuItemSaveObjects", "Zapisz obiekty z błędami…");
    addSeparator(file, N1, "N1");
    addItem(file, MenuItemClose, "MenuItemClose", "Zamknij");
    QMenu *edit = addMenu(MenuItemEdit, "MenuItemEdit", "Edycja");
    addItem(edit, MenuItemCopy, "MenuItemCopy", "Kopiuj", QKeySequence(Qt::CTRL | Qt::Key_C));
    addItem(edit, MenuItemSelectAll, "MenuItemSelectAll", "Zaznacz wszystko",
        QKeySequence(Qt::CTRL | Qt::Key_A));
    addSeparator(edit, N4, "N4");
    addItem(edit, MenuItemFind, "MenuItemFind", "Znajdź...", QKeySequence(Qt::CTRL | Qt::Key_F));
    addSeparator(edit, N5, "N5");
    addItem(
        edit, MenuItemNextError, "MenuItemNextError", "Następny błąd", QKeySequence(Qt::Key_F8));
    addItem(edit, MenuItemPreviousError, "MenuItemPreviousError", "Poprzedni błąd",
        QKeySequence(Qt::SHIFT | Qt::Key_F8));
    addItem(edit, MenuItemGoToError, "MenuItemGoToError", "Przejdź do błędu nr…",
        QKeySequence(Qt::CTRL | Qt::Key_G));
    addItem(edit, MenuItemGoToLine, "MenuItemGoToLine", "Przejdź do wiersza…",
        QKeySequence(Qt::CTRL | Qt::Key_L));
    QMenu *view = addMenu(MenuItemView, "MenuItemView", "Widok");
    addItem(view, MenuItemMap, "MenuItemMap", "Mapa", QKeySequence(Qt::CTRL | Qt::Key_M));
    MenuItemMap->setCheckable(true);
    // Without a map panel the item is both unchecked and disabled. Setting the check mark here
    // runs no handler: CreateConnections listens to triggered, which setChecked does not emit.
    MenuItemMap->setChecked(MapPanel1 != nullptr);
    MenuItemMap->setEnabled(MapPanel1 != nullptr);
    QMenu *tools = addMenu(MenuItemTools, "MenuItemTools", "Narzędzia");
    addItem(tools, MenuItemSchemas, "MenuItemSchemas", "Schematy XSD...");
    QMenu *help = addMenu(MenuItemHelp, "MenuItemHelp", "Pomoc");
    addItem(help, MenuItemCheckForUpdates, "MenuItemCheckForUpdates", "Sprawdź aktualizacje...");
    addItem(help, MenuItemAbout, "MenuItemAbout", "O programie...");
}

// Runs once the widgets, dialogs, menu items and FCurrent exist, since it dereferences them.
// Calling it a second time would connect every signal twice, and each handler would then run twice
// per click.
void TBrimwickFrmMain::CreateConnections()
{
    connect(ButtonOpenFile, &QToolButton::clicked, this, &TBrimwickFrmMain::ButtonOpenFileClick);
    connect(MenuItemOpenFile, &QAction::triggered, this, &TBrimwickFrmMain::ButtonOpenFileClick);
    connect(
        ButtonSaveReport, &QToolButton::clicked, this, &TBrimwickFrmMain::ButtonSaveReportClick);
    connect(
        MenuItemSaveReport, &QAction::triggered, this, &TBrimwickFrmMain::MenuItemSaveReportClick);
    // The activated signal comes only from the user's choice, also when the same entry is chosen
    // again, so filling the box from code opens nothing. The index is copied into the queued call,
    // which runs later from the event loop and is dropped if the window is gone by then.
    connect(ComboReports, &QComboBox::activated, this, [this](int index) {
        // Once the list has closed its popup.
        QMetaObject::invokeMethod(
            this, [this, index] { ChooseDocument(index); }, Qt::QueuedConnection);
    });
    connect(MenuItemClose, &QAction::triggered, this, &TBrimwickFrmMain::MenuItemCloseClick);
    connect(MenuItemCopy, &QAction::triggered, this, &TBrimwickFrmMain::MenuItemCopyClick);
    connect(
        MenuItemSelectAll, &QAction::triggered, this, &TBrimwickFrmMain::MenuItemSelectAllClick);
    connect(MenuItemFind, &QAction::triggered, this, &TBrimwickFrmMain::MenuItemFindClick);
    connect(FindDialog1, &TFindDialog::Find, this, &TBrimwickFrmMain::FindDialog1Find);
    connect(MenuItemSaveErrorList, &QAction::triggered, this,
        &TBrimwickFrmMain::MenuItemSaveErrorListClick);
    connect(MenuItemSaveObjects, &QAction::triggered, this,
        &TBrimwickFrmMain::MenuItemSaveObjectsClick);
    connect(
        MenuItemNextError, &QAction::triggered, this, &TBrimwickFrmMain::MenuItemNextErrorClick);
    connect(MenuItemPreviousError, &QAction::triggered, this,
        &TBrimwickFrmMain::MenuItemPreviousErrorClick);
    connect(
        MenuItemGoToError, &QAction::triggered, this, &TBrimwickFrmMain::MenuItemGoToErrorClick);
    connect(MenuItemGoToLine, &QAction::triggered, this, &TBrimwickFrmMain::MenuItemGoToLineClick);
    connect(MenuItemSchemas, &QAction::triggered, this, &TBrimwickFrmMain::MenuItemSchemasClick);
    // Connected in builds without the map as well; there the item is disabled and so cannot be
    // triggered by the user.
    connect(MenuItemMap, &QAction::triggered, this, &TBrimwickFrmMain::MenuItemMapClick);
#if BRIMWICK_MAP
    // A file without objects to draw leaves the room to the report.
    connect(MapPanel1, &TMapPanel::Loaded, this,
        [this] { MapPanel1->setVisible(!MapPanel1->Empty()); });
#endif
    connect(MenuItemCheckForUpdates, &QAction::triggered, this,
        &TBrimwickFrmMain::MenuItemCheckForUpdatesClick);
    connect(MenuItemAbout, &QAction::triggered, this, &TBrimwickFrmMain::MenuItemAboutClick);
    connect(FProgressPanel, &TProgressPanel::CancelRequested, this,
        &TBrimwickFrmMain::CancelValidation);
    // The views follow one current finding, and each moves it.
    Memo1->Follow(*FCurrent);
    ErrorList1->Follow(*FCurrent);
#if BRIMWICK_MAP
    MapPanel1->Follow(*FCurrent);
#endif
    // The window's eventFilter sees the toolbar panel's events before the panel does.
    Panel2->installEventFilter(this);
}

// The save button ends at x 296 (152 + 145 - 1), so the width is at least 304, or more if the menu
// bar asks for it. Sizes are measured at the time of the call: captions that change later count
// only after another call.
void TBrimwickFrmMain::UpdateMinimumSize()
{
    // The menu bar and both buttons stay whole, with a few lines of the report below.
    const int width
        = std::max(menuBar()->sizeHint().width(), ButtonSaveReport->geometry().right() + 8);
    // Below the menu bar this asks for 161 pixels: 41 for the toolbar and 120 for the views.
    setMinimumSize(width, menuBar()->sizeHint().height() + Panel2->height() + 120);
}

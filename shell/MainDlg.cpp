/*
 * Builds the main window around a core object and turns user input into calls on that core. Menu
 * items, shortcuts and the window's own save and open requests meet in RunCommand, which asks
 * IsCommandEnabled before it acts; the file commands then pass through QuerySaveModified before
 * they replace the system. Messages from the core are handed to the dispatcher, which must
 * therefore exist before the core learns of the window and until it has been told to forget it.
 * OnInitDialog has to follow construction: it loads the preferences, opens a start-up file and
 * restores the placement, and only then lets moves and resizes be stored. Closing runs through
 * closeEvent, with m_ending and m_closed deciding how much of it is still to be done.
 */
#include "shell/MainDlg.h"

#include <QApplication>
#include <QCloseEvent>
#include <QCursor>
#include <QDir>
#include <QFileInfo>
#include <QKeyEvent>
#include <QLineEdit>
#include <QMenu>
#include <QMenuBar>
#include <QShortcut>
#include <QStatusBar>
#include <QVBoxLayout>

#include <boost/format.hpp>

#include "controls/BaseControlPanel.h"
#include "controls/MainView.h"
#include "core/codec/DpiScale.h"
#include "core/codec/TextHelpers.h"
#include "core/system/Core.h"
#include "core/system/ModelCodes.h"
#include "platform/BitmapHandle.h"
#include "platform/FileDialog.h"
#include "platform/FontConfiguration.h"
#include "platform/MessageBox.h"
#include "platform/QtDrawing.h"
#include "platform/QtHostWindow.h"
#include "platform/QtSettings.h"
#include "shell/AboutDlg.h"
#include "shell/AppPreferencesFile.h"
#include "shell/CustomSplitter.h"
#include "shell/GoOnlineDlg.h"
#include "shell/MainCommands.h"
#include "shell/MainMessageDispatcher.h"
#include "shell/NewSnapshotDlg.h"
#include "shell/ScreenFit.h"
#include "shell/SkinScrollBar.h"
#include "shell/StoreGlobalPresetDlg.h"
#include "shell/SysMonPanel.h"
#include "shell/ToolbarView.h"

namespace {

// The two heights and the sidebar widths are unscaled; the constructor passes them through
// ScaleForDpi before use.
constexpr int kToolbarHeight = 50;
constexpr int kStatusBarHeight = 20;
constexpr int kSidebarIdealWidth = 250;
constexpr int kSidebarMinimumWidth = 150;
constexpr int kMinimumWidth = 600;
constexpr int kMinimumHeight = 300;
// These numbers are what StorePlacement writes as showCommand and RestorePlacement reads back, so
// changing one would misread placements stored earlier.
constexpr uint32_t kShowMinimised = 2;
constexpr uint32_t kShowNormal = 1;
constexpr uint32_t kShowMaximised = 3;
const QColor kBackground(40, 40, 40);

const char* const kModifiedQuestion = "This file has been modified, do you want to save it?";

const char* const kModelNotAvailable = "This model cannot be added: its family is not part of this program";

QString Text(const CString& text) { return QString::fromStdWString(text); }
CString Wide(const char* text) { return Utf8ToCString(text); }

// The folder of the current file, else of the last one opened or saved,
// while it is there; else the user's documents.
CString StartFolder(const CString& current, const CString& last)
{
    for (const CString& path : {current, last}) {
        const QFileInfo file(Text(path));
        // Only the folder has to exist, not the file: with C:\shows\old.qsy deleted, C:\shows is
        // still offered. The test for an empty path keeps a system that was never saved from being
        // taken for a folder, so the search moves on to the last file.
        if (!path.empty() && file.absoluteDir().exists())
            return file.absolutePath().toStdWString();
    }
    return DocumentsFolder();
}

SFileDialog SystemFileDialog(bool save, const CString& folder)
{
    SFileDialog dialog;
    dialog.save = save;
    dialog.folder = folder;
    dialog.title = Wide(save ? "Save System File" : "Open System File");
    dialog.filterName = Wide("Quorvale Control System Files");
    dialog.filterPattern = Wide("*.qsy");
    dialog.defaultSuffix = Wide("qsy");
    return dialog;
}

// A name typed without an extension takes the dialog's default one.
CString WithDefaultSuffix(const CString& path)
{
    const std::size_t slash = path.find_last_of(L"/\\");
    const std::size_t dot = path.find_last_of(L'.');
    // A dot counts only when it stands after the last slash. In C:\my.dir\show the dot is at 5 and
    // the slash at 9, so the suffix is added; in C:\my.dir\show.txt the last dot is at 14 and the
    // name is left as typed, whatever its extension.
    if (dot == CString::npos || (slash != CString::npos && dot < slash))
        return path + L".qsy";
    return path;
}

// A disabled item says why on the status bar and as its tooltip.
QAction* AddMenuItem(QMenu& menu, const CMainWindowInterface::SMenuItem& item)
{
    QAction* action = menu.addAction(QString::fromStdString(item.text));
    // The id travels with the action, since TrackPopupMenu has no other way to tell which item was
    // chosen.
    action->setData(item.id);
    action->setEnabled(item.enabled);
    if (!item.tip.empty()) {
        action->setStatusTip(QString::fromStdString(item.tip));
        action->setToolTip(QString::fromStdString(item.tip));
        // A QMenu does not show its actions' tooltips unless told to.
        menu.setToolTipsVisible(true);
    }
    return action;
}

} // namespace

CMainDlg::CMainDlg(CCore& core) : m_core(core), m_updater(ProgramVersion())
{
    setObjectName(QStringLiteral("325"));
    setMinimumSize(kMinimumWidth, kMinimumHeight);
    QPalette dark = palette();
    dark.setColor(QPalette::Window, kBackground);
    setPalette(dark);
    setAutoFillBackground(true);

    m_toolbarView = std::make_unique<CMainView>();
    m_leftPane = std::make_unique<CMainView>();
    m_rightPane = std::make_unique<CMainView>();
    auto* central = new QWidget;
    central->setPalette(dark);
    central->setAutoFillBackground(true);
    auto* column = new QVBoxLayout(central);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(0);
    QWidget* toolbar = PaneWidget(m_toolbarView.get());
    toolbar->setObjectName(QStringLiteral("1012"));
    toolbar->setFixedHeight(ScaleForDpi(kToolbarHeight));
    column->addWidget(toolbar);
    m_splitter = new CCustomSplitter(PaneWidget(m_leftPane.get()), PaneWidget(m_rightPane.get()),
                                     ScaleForDpi(kSidebarIdealWidth), ScaleForDpi(kSidebarMinimumWidth));
    // The stretch gives the splitter all the height the fixed toolbar leaves.
    column->addWidget(m_splitter, 1);
    setCentralWidget(central);
    // Made before the panels are set and before the core is told of this window, because calls
    // from the core are passed straight on to it.
    m_dispatcher = std::make_unique<CMainMessageDispatcher>(core, *this);
    // Loaded before the menus, as BuildMenus ends by writing the recent files into their items.
    m_recent.Load();
    BuildMenus();

    // Nothing above lays out text: it is built while the font configuration
    // may still be read beside the start. The status bar is the first text.
    platform::AwaitFontConfiguration();
    auto* status = new QStatusBar;
    status->setObjectName(QStringLiteral("59393"));
    status->setFixedHeight(ScaleForDpi(kStatusBarHeight));
    status->setSizeGripEnabled(false);
    setStatusBar(status);

    // The monitor last: its backdrop is still being decoded beside the start,
    // and this build, at a size the window is not shown at, need not wait.
    m_leftPane->SetPanel(dynamic_cast<CBaseControlPanel*>(core.GetSystemPanel(ESystemPanel::Sidebar)));
    m_toolbarView->SetPanel(dynamic_cast<CBaseControlPanel*>(core.GetSystemPanel(ESystemPanel::Toolbar)));
    if (auto* monitor = dynamic_cast<CSysMonPanel*>(core.GetSystemPanel(ESystemPanel::SystemMonitor)))
        monitor->LeaveOutPictureFromNextBuild();
    m_rightPane->SetPanel(dynamic_cast<CBaseControlPanel*>(core.GetSystemPanel(ESystemPanel::SystemMonitor)));
    qApp->installEventFilter(this);
    // Done last: from here on the core may call this window, and the panes, menus and dispatcher
    // those calls rely on are in place.
    m_core.SetMainWindow(this);
}

// Undoes the constructor from the outside in. The event filter goes first, since it looks into the
// panes; then the core lets go of the window, so that no further call comes in; then the panes
// give up the core's panels. The dispatcher is released while the views are still alive, and the
// widget tree is deleted by the base class after all that.
CMainDlg::~CMainDlg()
{
    qApp->removeEventFilter(this);
    m_core.SetMainWindow(nullptr);
    for (CMainView* view : {m_leftPane.get(), m_rightPane.get(), m_toolbarView.get()})
        view->SetPanel(nullptr);
    m_dispatcher.reset();
}

QWidget* CMainDlg::PaneWidget(CMainView* view) const { return platform::FrameWidget(view->GetWindow()); }

QStatusBar* CMainDlg::GetStatusBar() const { return statusBar(); }

void CMainDlg::ShowGlobalMuteButton(bool show)
{
    if (auto* toolbar = dynamic_cast<CToolbarView*>(m_core.GetSystemPanel(ESystemPanel::Toolbar)))
        toolbar->ShowGlobalMuteButton(show);
}

QWidget* CMainDlg::GetToolbarWidget() const { return platform::FrameWidget(m_toolbarView->GetWindow()); }

// --- Menus and commands ---------------------------------------------------------

void CMainDlg::BuildMenus()
{
    std::map<EMainMenu, QMenu*> menus;
    // Gives the menu for a place in the command table, making it on first use, so the menus stand
    // in the order in which the table first names them. It calls itself for the Add popup, whose
    // parent Device menu is made on the way if need be; a plain lambda could not do that, hence
    // the std::function.
    std::function<QMenu*(EMainMenu)> menuOf = [&](EMainMenu which) {
        if (!menus[which]) {
            if (which == EMainMenu::DeviceAdd) {
                menus[which] = menuOf(EMainMenu::Device)->addMenu(QStringLiteral("Add"));
                m_addDeviceMenu = menus[which];
            } else {
                menus[which] = menuBar()->addMenu(QString::fromUtf8(MenuTitle(which)));
            }
            QMenu* menu = menus[which];
            // The menu pointer is captured by value because the map of menus is gone once
            // BuildMenus returns.
            connect(menu, &QMenu::aboutToShow, this, [this, menu] { UpdateMenu(menu); });
        }
        return menus[which];
    };
    for (const SMainCommand& command : GetMainCommands()) {
        auto* action = new QAction(QString::fromUtf8(command.text), this);
        action->setObjectName(QString::number(command.id));
        action->setData(command.id);
        const uint32_t id = command.id;
        connect(action, &QAction::triggered, this, [this, id] { RunCommand(id); });
        m_actions[command.id] = action;
        // A command without a menu is attached to the window itself and can still be found through
        // FindAction.
        if (command.menu == EMainMenu::None) {
            addAction(action);
            continue;
        }
        QMenu* menu = menuOf(command.menu);
        if (command.id == kCmdRecentFileFirst || command.id == kCmdExit)
            menu->addSeparator();
        menu->addAction(action);
    }
    // The command table must have a row for this command and for each recent file id, as neither
    // here nor in UpdateRecentFileItems is the result of FindAction tested for null.
    FindAction(kCmdGoOnline)->setCheckable(true);
    for (const SAccelerator& key : GetAccelerators()) {
        // Letters and digits have the same code in both key sets, 0x53 being S in each, so they
        // are cast as they are. A key whose codes differ needs a case of its own, as Backspace
        // has.
        const QKeyCombination combination(
            (key.control ? Qt::ControlModifier : Qt::NoModifier) | (key.alt ? Qt::AltModifier : Qt::NoModifier),
            key.virtualKey == 0x08 ? Qt::Key_Backspace : static_cast<Qt::Key>(key.virtualKey));
        // Every window of the program takes them, a control panel's above all,
        // unless a modal dialog stands in the way.
        auto* shortcut = new QShortcut(QKeySequence(combination), this);
        shortcut->setContext(Qt::ApplicationShortcut);
        const uint32_t id = key.command;
        // The shortcut runs the command by its id rather than triggering the action, whose enabled
        // state is refreshed only when its menu opens and may be out of date.
        connect(shortcut, &QShortcut::activated, this, [this, id] { RunCommand(id); });
    }
    UpdateRecentFileItems();
}

QAction* CMainDlg::FindAction(uint32_t id) const
{
    const auto found = m_actions.find(id);
    return found == m_actions.end() ? nullptr : found->second;
}

bool CMainDlg::IsCommandEnabled(uint32_t id) const
{
    // An add command's id is the first id plus the model code, so first + 5 stands for code 5.
    // These ids are answered from the code alone, without a look at the command table.
    if (id >= kCmdAddDeviceFirst && id <= kCmdAddDeviceLast) {
        // A model whose family the program lacks would add nothing.
        const auto modelCode = static_cast<int32_t>(id - kCmdAddDeviceFirst);
        return IsAddDeviceModel(modelCode) && m_core.GetRegistry().CanCreateDevice(modelCode);
    }
    const SMainCommand* command = FindMainCommand(id);
    if (!command)
        return false;
    switch (command->enabled) {
    case ECommandEnabled::Always:
        return true;
    case ECommandEnabled::Offline:
        return !m_core.IsOnline();
    case ECommandEnabled::RecentEntryOffline:
        // The subtraction is unsigned, so only commands from the recent file range may carry this
        // condition.
        return !m_recent.Get(id - kCmdRecentFileFirst).empty() && !m_core.IsOnline();
    case ECommandEnabled::CanUndo:
        return m_core.CanUndo();
    case ECommandEnabled::CanRedo:
        return m_core.CanRedo();
    case ECommandEnabled::Never:
        return false;
    }
    return false;
}

// The single gate for menu items, shortcuts and calls from code. The state is tested at the moment
// of the call, not read from the action. True means that the command was started, not that it
// succeeded: a file dialog that was cancelled still gives true. An enabled id without a case below
// gives false.
bool CMainDlg::RunCommand(uint32_t id)
{
    if (!IsCommandEnabled(id))
        return false;
    if (id >= kCmdAddDeviceFirst && id <= kCmdAddDeviceLast) {
        OnAddDevice(id);
        return true;
    }
    if (id >= kCmdRecentFileFirst && id <= kCmdRecentFileLast) {
        OpenRecentFile(static_cast<int>(id - kCmdRecentFileFirst));
        return true;
    }
    switch (id) {
    case kCmdFileNew: OnFileNew(); break;
    case kCmdFileOpen: OnFileOpen(); break;
    case kCmdFileSave: OnFileSave(); break;
    case kCmdSaveAs: SaveSystemAs(); break;
    // Goes through closeEvent, so the question about unsaved changes is asked there and may keep
    // the window open.
    case kCmdExit: close(); break;
    case kCmdUndo: m_core.Undo(); break;
    case kCmdRedo: m_core.Redo(); break;
    case kCmdGoOnline: m_core.SetOnline(!m_core.IsOnline()); break;
    case kCmdApplicationSettings: m_dispatcher->OnApplicationSettings(*this); break;
    case kCmdCheckForUpdates: m_updater.CheckUpdateWithUi(); break;
    case kCmdAbout: OnAbout(); break;
    case kCmdQuickStartGuide: OnQuickStartGuide(); break;
    default: return false;
    }
    return true;
}

// Every item of the opening popup takes its state; the Add popup is filled
// afresh with its seven models.
void CMainDlg::UpdateMenu(QMenu* menu)
{
    if (menu == m_addDeviceMenu) {
        FillAddDeviceMenu(menu);
        return;
    }
    UpdateRecentFileItems();
    for (QAction* action : menu->actions()) {
        // The entry that opens a submenu carries no command id, so it must not be put to
        // IsCommandEnabled; greyed out, it would shut the user off from the whole submenu.
        if (action->isSeparator() || action->menu())
            continue;
        action->setEnabled(IsCommandEnabled(action->data().toUInt()));
    }
    // A click flips the mark of a checkable action by itself, whether or not the core changed
    // state, so mark and text are taken from the core each time a menu opens.
    if (QAction* online = FindAction(kCmdGoOnline)) {
        online->setChecked(m_core.IsOnline());
        online->setText(m_core.IsOnline() ? QStringLiteral("Go Offline") : QStringLiteral("Go Online"));
    }
}

void CMainDlg::UpdateRecentFileItems()
{
    for (uint32_t id = kCmdRecentFileFirst; id <= kCmdRecentFileLast; ++id) {
        QAction* action = FindAction(id);
        const CString path = m_recent.Get(id - kCmdRecentFileFirst);
        // The first item stays visible with an empty list, as a placeholder that IsCommandEnabled
        // keeps disabled; the other empty ones are hidden.
        action->setVisible(!path.empty() || id == kCmdRecentFileFirst);
        // The number is also the item's access key: the third id gives "&3" and then the path. The
        // path is filled in last, so that a percent sign and digit within it are not taken for a
        // placeholder.
        action->setText(path.empty() ? QStringLiteral("Recent File")
                                     : QStringLiteral("&%1 %2").arg(id - kCmdRecentFileFirst + 1).arg(Text(path)));
        action->setEnabled(IsCommandEnabled(id));
    }
}

std::vector<CMainWindowInterface::SMenuItem> CMainDlg::AddDeviceMenuItems() const
{
    std::vector<SMenuItem> items;
    for (int32_t code : GetAddDeviceMenuModels()) {
        const uint32_t id = kCmdAddDeviceFirst + static_cast<uint32_t>(code);
        const bool enabled = IsCommandEnabled(id);
        // The tip is filled only for a disabled item, and AddMenuItem shows it as the reason.
        items.emplace_back(id, ModelDisplayName(code), enabled, enabled ? "" : kModelNotAvailable);
    }
    return items;
}

void CMainDlg::FillAddDeviceMenu(QMenu* menu)
{
    // Deletes the items of the previous fill, which the menu owns. Actions that BuildMenus placed
    // here belong to the window and are only taken out, so the pointers in m_actions stay valid.
    menu->clear();
    for (const SMenuItem& item : AddDeviceMenuItems()) {
        QAction* action = AddMenuItem(*menu, item);
        action->setObjectName(QString::number(item.id));
        const uint32_t id = item.id;
        connect(action, &QAction::triggered, this, [this, id] { RunCommand(id); });
    }
}

void CMainDlg::ShowAddDeviceMenu()
{
    // Zero means that the popup was dismissed. The chosen id still passes the enabled test in
    // RunCommand.
    if (const uint32_t chosen = TrackPopupMenu(AddDeviceMenuItems()))
        RunCommand(chosen);
}

// Shows the items at the mouse and waits for the answer. An id of 0 marks a separator and is also
// the result for no choice, so no real item may use it. Nothing is connected to the items here:
// the caller acts on the returned id.
uint32_t CMainDlg::TrackPopupMenu(const std::vector<SMenuItem>& items)
{
    if (m_popupHook)
        return m_popupHook(items);
    QMenu menu(this);
    for (const SMenuItem& item : items) {
        if (item.id == 0)
            menu.addSeparator();
        else
            AddMenuItem(menu, item);
    }
    QAction* chosen = menu.exec(QCursor::pos());
    return chosen ? chosen->data().toUInt() : 0;
}

// --- File commands --------------------------------------------------------------

void CMainDlg::OnFileNew()
{
    if (m_core.IsOnline() || !QuerySaveModified())
        return;
    m_core.NewSystem(true);
    m_dispatcher->ForgetControlDialogs();
    UpdateTitle();
}

void CMainDlg::OnFileOpen()
{
    if (m_core.IsOnline() || !QuerySaveModified())
        return;
    // The file is chosen before NewSystem is called, so cancelling the dialog leaves the current
    // system untouched.
    const CString path = ShowFileDialog(SystemFileDialog(false, StartFolder(m_core.GetPath(), m_recent.Get(0))));
    if (path.empty())
        return;
    m_core.NewSystem(false);
    m_dispatcher->ForgetControlDialogs();
    if (m_core.OpenSystemFile(path)) {
        UpdateTitle();
        // Cleared after the load and the title update, so that a system just read from its file
        // does not count as changed and prompt a question on closing.
        m_core.SetModified(false);
    }
}

void CMainDlg::OnFileSave()
{
    // An empty path means the system has never been saved under a name.
    if (m_core.GetPath().empty()) {
        SaveSystemAs();
        return;
    }
    m_core.SaveSystemFile(m_core.GetPath());
    UpdateTitle();
}

// False both when the dialog is cancelled and when saving fails. QuerySaveModified returns this
// answer as its own, so either outcome stops the close or open that asked.
bool CMainDlg::SaveSystemAs()
{
    const CString chosen = ShowFileDialog(SystemFileDialog(true, StartFolder(m_core.GetPath(), m_recent.Get(0))));
    if (chosen.empty())
        return false;
    const bool saved = m_core.SaveSystemFile(WithDefaultSuffix(chosen));
    UpdateTitle();
    return saved;
}

// Takes a position in the recent list, 0 being the newest. When reached through RunCommand, the
// core is known to be offline and the entry to be filled, as IsCommandEnabled has tested both.
void CMainDlg::OpenRecentFile(int index)
{
    if (!QuerySaveModified())
        return;
    m_core.NewSystem(false);
    m_dispatcher->ForgetControlDialogs();
    if (m_core.OpenSystemFile(m_recent.Get(static_cast<std::size_t>(index)))) {
        UpdateTitle();
        m_core.SetModified(false);
    }
}

// Asks whether the current system may be dropped; a caller goes on only when the result is true.
// An unmodified system passes without a question. Yes passes once the save has succeeded, No
// passes with nothing saved, and Cancel or a box closed without an answer gives false.
bool CMainDlg::QuerySaveModified()
{
    if (!m_core.IsModified())
        return true;
    SMessageBox box;
    box.text = Wide(kModifiedQuestion);
    box.caption = Wide("Close File");
    box.icon = EMessageBoxIcon::Question;
    box.buttons = EMessageBoxButtons::YesNoCancel;
    // The leading colons are needed: the class has a ShowMessageBox of its own, which would hide
    // the global function.
    switch (::ShowMessageBox(box)) {
    case IDYES:
        if (m_core.GetPath().empty())
            return SaveSystemAs();
        // A save that failed keeps everything as it was.
        if (!m_core.SaveSystemFile(m_core.GetPath()))
            return false;
        UpdateTitle();
        return true;
    case IDNO:
        return true;
    default:
        return false;
    }
}

void CMainDlg::AddRecentFile(const CString& path)
{
    m_recent.Add(path);
    UpdateRecentFileItems();
}

void CMainDlg::UpdateTitle()
{
    const CString& path = m_core.GetPath();
    const std::size_t slash = path.find_last_of(L"/\\");
    // Only the part after the last slash is shown: C:\shows\tour.qsy gives tour.qsy. A system
    // without a path gets the untitled name, and a path without a slash is used whole.
    const CString name = path.empty() ? Wide(kUntitledName) : slash == CString::npos ? path : path.substr(slash + 1);
    SetWindowTitle(Wide("Quorvale Control - ") + name);
}

void CMainDlg::SetWindowTitle(const CString& title) { setWindowTitle(Text(title)); }

void CMainDlg::OnAddDevice(uint32_t id)
{
    const auto modelCode = static_cast<int32_t>(id - kCmdAddDeviceFirst);
    // The method is public and can be called without RunCommand, so the model is tested again
    // here.
    if (!IsAddDeviceModel(modelCode))
        return;
    // Named "Device %d" as every new device is.
    if (std::unique_ptr<CDevice> device = m_core.CreateDevice(modelCode, 0, std::string()))
        m_core.AddDevice(std::move(device), 0, true);
}

void CMainDlg::OnQuickStartGuide()
{
    const QString path = FindProgramFile(QStringLiteral("QuickStartGuide.pdf"));
    // The shell's codes: 2 for a missing file, 31 for no application to open it.
    int error = 0;
    if (!QFileInfo::exists(path))
        error = 2;
    else if (!OpenDocument(path.toStdWString()))
        error = 31;
    if (error != 0) {
        SMessageBox box;
        box.text = Utf8ToCString((boost::format("Could not open Quick Start Guide, Error Code = %d") % error).str());
        ::ShowMessageBox(box);
    }
}

void CMainDlg::OnAbout()
{
    CAboutDlg about(this);
    about.DoModal();
}

// --- The core's window ----------------------------------------------------------

bool CMainDlg::PostMessage(uint32_t message, uintptr_t wParam, intptr_t lParam)
{
    return m_dispatcher && m_dispatcher->PostMessage(message, wParam, lParam);
}

bool CMainDlg::PostMeterMessage(uint32_t message, uintptr_t wParam, intptr_t lParam)
{
    return m_dispatcher && m_dispatcher->PostMeterMessage(message, wParam, lParam);
}

intptr_t CMainDlg::SendMessage(uint32_t message, uintptr_t wParam, intptr_t lParam)
{
    return m_dispatcher ? m_dispatcher->SendMessage(message, wParam, lParam) : 0;
}

bool CMainDlg::ShowMessageBox(const std::string& utf8Text, bool okCancel)
{
    return m_dispatcher->ShowMessageBox(utf8Text, okCancel);
}

void CMainDlg::RedrawRects(const std::vector<CRectangle>& rects) { m_dispatcher->RedrawRects(rects); }

void CMainDlg::ShowInRightPane(CControlPanelInterface* panel)
{
    // A null panel, or one that is not a CBaseControlPanel, reaches the view as null, the same
    // call the destructor makes to detach a panel.
    m_rightPane->SetPanel(dynamic_cast<CBaseControlPanel*>(panel));
}

// --- Start-up and closing -------------------------------------------------------

void CMainDlg::OnInitDialog()
{
    const QSettings profile = platform::UserSettings();
    // The address comes from the user's settings, with the built-in one as the fallback, and is
    // set before the checker is initialised.
    m_updater.SetAppcastUrl(
        profile.value(QStringLiteral("Updates/AppcastUrl"), QString::fromLatin1(kDefaultAppcastUrl))
            .toString()
            .toStdString());
    m_updater.Init();
    // The checker installs nothing, so it never asks to shut down; the
    // callbacks are the program's side of that agreement all the same.
    m_updater.SetCanShutdownCallback([this] {
        if (m_core.IsModified()) {
            SMessageBox box;
            box.text = Wide(kModifiedQuestion);
            box.icon = EMessageBoxIcon::Question;
            box.buttons = EMessageBoxButtons::YesNo;
            if (::ShowMessageBox(box) == IDYES) {
                if (m_core.GetPath().empty())
                    SaveSystemAs();
                else
                    m_core.SaveSystemFile(m_core.GetPath());
            }
        }
        return 1;
    });
    m_updater.SetShutdownRequestCallback([this] { PostMessage(UWM_UPDATER_SHUTDOWN, 0, 0); });

    const CBitmapHandle icon = CBitmapHandle::FromIconResource(128);
    if (!icon.IsNull())
        setWindowIcon(QIcon(QPixmap::fromImage(icon.GetImpl().image)));

    AttachSkinScrollBars(m_leftPane->GetWindow());
    AttachSkinScrollBars(m_rightPane->GetWindow());

    // Has to come before the steps below: loadLastFile decides whether the last file is opened,
    // and RestorePlacement reads the stored window rectangle.
    LoadAppPreferences(m_core);
    m_dispatcher->StartTimers();

    // Three cases: a start-up file that is missing gives a message, and the last file is not
    // opened in its place; one that exists is opened; without one, the newest recent file is
    // opened if the preferences ask for it.
    if (!m_startupPath.empty() && !QFileInfo::exists(Text(m_startupPath))) {
        ShowMessageBox("The file does not exist\n" + StringFromCString(m_startupPath), false);
    } else if (!m_startupPath.empty()) {
        m_core.NewSystem(false);
        if (QuerySaveModified()) {
            m_core.NewSystem(false);
            if (m_core.OpenSystemFile(m_startupPath)) {
                UpdateTitle();
                m_core.SetModified(false);
            }
        }
        UpdateTitle();
    } else if (m_core.GetPreferences().loadLastFile != 0) {
        OpenRecentFile(0);
        UpdateTitle();
    }
    UpdateTitle();

    // Placed before start-up is marked complete because setting the geometry and showing the
    // window raise move and resize events. StorePlacement ignores them until the mark is set;
    // otherwise they would overwrite the stored placement while it is being applied.
    RestorePlacement();
    m_core.SetStartupComplete(true);
    m_core.WriteLog("Tervin Started");
}

void CMainDlg::RestorePlacement()
{
    const CWindowPlacementInfo& placement = m_core.GetPreferences().placement;
    const CRectangle& normal = placement.normalRect;
    // Kept inside the screen it lands on, which may be smaller, or set to a
    // larger scale, than the one it was saved on.
    const QSize size(normal.Width(), normal.Height());
    // A stored position is used only if neither coordinate is negative. With left -1200, top 80
    // and a size of 900 by 600, the second branch keeps the size and leaves the window where it
    // is. A rectangle without width or height changes nothing. The geometry is set before the
    // window is maximised, so that it has a normal size to return to.
    if (normal.Width() > 0 && normal.Height() > 0 && normal.left >= 0 && normal.top >= 0)
        setGeometry(FitOnScreen(*this, QRect(QPoint(normal.left, normal.top), size)));
    else if (normal.Width() > 0 && normal.Height() > 0)
        setGeometry(FitOnScreen(*this, QRect(pos(), size)));
    // A window last closed minimised comes back in its normal state.
    const uint32_t show = placement.showCommand == kShowMinimised ? kShowNormal : placement.showCommand;
    if (show == kShowMaximised)
        showMaximized();
    else
        showNormal();
}

void CMainDlg::StorePlacement()
{
    // Start-up moves are not the user's, and after closing the placement is final.
    if (!m_core.IsStartupComplete() || m_closed)
        return;
    // Begins with a copy of the stored placement, so fields not set below keep their values.
    CWindowPlacementInfo placement = m_core.GetPreferences().placement;
    placement.showCommand = isMinimized() ? kShowMinimised : isMaximized() ? kShowMaximised : kShowNormal;
    // The normal geometry is the one the window returns to from maximised or minimised, so those
    // states do not overwrite it; when Qt has none yet, the current geometry serves.
    const QRect normal = normalGeometry().isValid() ? normalGeometry() : geometry();
    // Right and bottom are computed as one past the last pixel. For left 100 and width 800 this
    // stores 900, whereas QRect::right() would give 899 and the window could shrink by a pixel
    // with each restart.
    placement.normalRect = CRectangle(normal.left(), normal.top(), normal.left() + normal.width(),
                                      normal.top() + normal.height());
    StoreWindowPlacement(m_core, placement);
}

void CMainDlg::moveEvent(QMoveEvent* event)
{
    QMainWindow::moveEvent(event);
    StorePlacement();
}

void CMainDlg::resizeEvent(QResizeEvent* event)
{
    QMainWindow::resizeEvent(event);
    StorePlacement();
}

// Closes without the question: m_ending makes closeEvent skip it, along with going offline,
// sending queued values and the log entry.
void CMainDlg::EndDialog()
{
    m_ending = true;
    close();
}

void CMainDlg::closeEvent(QCloseEvent* event)
{
    // A repeated close is accepted at once, so the steps below run a single time.
    if (m_closed) {
        event->accept();
        return;
    }
    if (!m_ending) {
        // Asked before anything is changed, so that a refusal leaves the window open and the core
        // online as it was.
        if (!QuerySaveModified()) {
            event->ignore();
            return;
        }
        m_core.SetOnline(false);
        m_dispatcher->DispatchQueuedValues();
        m_core.WriteLog("Tervin Closed");
    }
    // Set before the dialogs are closed, so that a close or move caused by doing so finds the
    // window already finished.
    m_closed = true;
    // The windows the main window owns go with it.
    m_dispatcher->CloseControlDialogs();
    if (m_matchDialog)
        m_matchDialog->OnCancel();
    event->accept();
}

// --- Keys -----------------------------------------------------------------------

bool CMainDlg::RouteEditKey(int qtKey, bool alt)
{
    const bool enter = qtKey == Qt::Key_Return || qtKey == Qt::Key_Enter;
    if (!enter && qtKey != Qt::Key_Escape)
        return false;
    // The three frames serve both as places to search and, in the test below, to tell the window's
    // own boxes from those in the panes.
    QWidget* left = PaneWidget(m_leftPane.get());
    QWidget* right = PaneWidget(m_rightPane.get());
    QWidget* toolbar = PaneWidget(m_toolbarView.get());
    // The window's own boxes are those outside the panes, which are windows
    // of their own.
    auto find = [=, this](QWidget* where, const char* id) -> QLineEdit* {
        for (QLineEdit* box : (where ? where : this)->findChildren<QLineEdit*>(QString::fromLatin1(id))) {
            const bool inPane = left->isAncestorOf(box) || right->isAncestorOf(box) || toolbar->isAncestorOf(box);
            if (box->isVisible() && (where || !inPane))
                return box;
        }
        return nullptr;
    };
    QWidget* dialog = nullptr;
    // The dialog's own boxes first; then the panes in the order each key
    // searches them.
    std::vector<std::pair<QWidget*, const char*>> order;
    if (alt) {
        // Alt+Escape is not taken and goes on to normal handling.
        if (!enter)
            return false;
        order = {{dialog, "1066"}, {left, "1066"}, {dialog, "1067"}, {left, "1067"}};
    } else if (enter) {
        // Enter and Escape differ only in the first name: with a visible "1066" box in both panes,
        // Enter goes to the right one and Escape to the left one. For "1067" both keys try right
        // before left.
        order = {{dialog, "1066"}, {right, "1066"}, {left, "1066"}, {dialog, "1067"}, {right, "1067"}, {left, "1067"}};
    } else {
        order = {{dialog, "1066"}, {left, "1066"}, {right, "1066"}, {dialog, "1067"}, {right, "1067"}, {left, "1067"}};
    }
    for (auto [where, id] : order) {
        if (QLineEdit* box = find(where, id)) {
            // Sent without modifiers, so Alt+Enter reaches the box as plain Enter. The event
            // passes through eventFilter again, which ignores keys aimed at a line edit, so it
            // cannot loop. Only the first box found gets the key.
            QKeyEvent press(QEvent::KeyPress, qtKey, Qt::NoModifier);
            QApplication::sendEvent(box, &press);
            break;
        }
    }
    // The key is swallowed even when no box was open, so that the window itself never acts on
    // Enter or Escape.
    return true;
}

// Installed on the application, so it sees the events of all objects, including those that are not
// widgets; for these the cast gives null and the event passes through.
bool CMainDlg::eventFilter(QObject* watched, QEvent* event)
{
    if (event->type() == QEvent::KeyPress) {
        auto* widget = qobject_cast<QWidget*>(watched);
        // Only keys meant for this window; an edit box that has the focus
        // takes its own keys.
        if (widget && widget->window() == this && !qobject_cast<QLineEdit*>(widget)) {
            auto* key = static_cast<QKeyEvent*>(event);
            if (RouteEditKey(key->key(), key->modifiers().testFlag(Qt::AltModifier)))
                return true;
        }
    }
    return QMainWindow::eventFilter(watched, event);
}

// --- The shared dialogs the core opens through the main window -------------------

bool CMainDlg::RunGoOnlineDialog(SGoOnlineAnswer& answer)
{
    return CGoOnlineDlg::Run(answer);
}

CMainWindowInterface::ENewSnapshotAnswer CMainDlg::AskNewSnapshot(const std::string& question)
{
    return CNewSnapshotDlg::Ask(question);
}

bool CMainDlg::RunStoreGlobalPresetDialog(int& presetIndex)
{
    return CStoreGlobalPresetDlg::Run(presetIndex);
}

CMatchDialogInterface* CMainDlg::GetMatchDialog()
{
    // Created on first request and handed out again afterwards; the window keeps ownership, so
    // callers must not delete it.
    if (!m_matchDialog)
        m_matchDialog = std::make_unique<CMatchDeviceOnlineDlg>(m_core, this);
    return m_matchDialog.get();
}

void CMainDlg::OwnWindow(CHostWindow& window) { platform::SetOwnerWindow(window, this); }

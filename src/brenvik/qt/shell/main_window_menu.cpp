/*
 * Builds the window's menu bar from one table of Entry rows per menu. Item and Separator fill the
 * tables, and a single loop turns each row into a QAction. The loop adds the action both to its
 * menu and to the window, gives it application-wide shortcuts without repeats, and connects it to
 * its slot on its receiver. It then makes the action checkable as asked and hands it to the row's
 * keep callback. Those callbacks store chosen actions in window members and collect the six editor
 * tool actions in mEditorToolActions. Every menu reports its opening and closing to OnMenuShow and
 * OnMenuHide.
 */
#include "main_window.h"

#include <functional>

#include <QAction>
#include <QDesktopServices>
#include <QDockWidget>
#include <QFileDialog>
#include <QMenu>
#include <QMenuBar>
#include <QUrl>

#include "application_paths.h"
#include "dialog_about.h"
#include "dialog_feedback.h"
#include "dialog_preferences.h"
#include "dialog_publish.h"
#include "glwidget.h"
#include "lambda_connector_helper.h"
#include "panel_controls.h"
#include "panel_layers.h"
#include "vector_stroke_commands.h"

namespace
{
// NONE leaves the action uncheckable, CHECKABLE makes it checkable and starts it unchecked, and
// CHECKED makes it checkable and starts it checked.
enum class Check
{
  NONE,
  CHECKABLE,
  CHECKED
};

// One row of a menu: an action, or a separator when text is null.
struct Entry
{
  // Marked with QT_TR_NOOP in the tables and translated by tr only when the action is built, so
  // the string must outlive the loop; literals do.
  const char* text = nullptr;
  // Empty: no key (the action gets one empty sequence).
  QList<QKeySequence> keys;
  Check check = Check::NONE;
  // triggered() runs slot in the receiver's thread and dies with it.
  QObject* receiver = nullptr;
  // Connected only when receiver is non-null. A row without a receiver runs nothing on trigger
  // unless its keep wires the action itself, as the online brush library row does.
  std::function<void()> slot;
  // Gets the action once it is built.
  std::function<void(QAction*)> keep;
};

// A default Entry has null text, so the loop adds a separator and ignores every other field.
Entry Separator() { return Entry(); }

// Keys default to nothing and keep defaults to empty, so most rows give only text, keys, receiver
// and slot.
Entry Item(const char* text, QList<QKeySequence> keys, QObject* receiver, std::function<void()> slot,
             Check check = Check::NONE, std::function<void(QAction*)> keep = {})
{
  Entry entry;
  entry.text = text;
  entry.keys = std::move(keys);
  entry.check = check;
  entry.receiver = receiver;
  entry.slot = std::move(slot);
  entry.keep = std::move(keep);
  return entry;
}

// Parses the portable text form, so "Ctrl+Shift+s" means the same chord on every platform.
QKeySequence Keys(const char* text) { return QKeySequence(QString::fromLatin1(text)); }

// A sequence listed twice is ambiguous to the toolkit, which then ignores
// it: on Linux the platform's Close key is Ctrl+W, which "Quit" also lists.
QList<QKeySequence> WithoutRepeats(const QList<QKeySequence>& keys)
{
  // Keeps the first of each sequence in its original order. For example, {Ctrl+Q, Ctrl+W, Ctrl+W}
  // becomes {Ctrl+Q, Ctrl+W}.
  QList<QKeySequence> unique;
  for (const QKeySequence& key : keys)
    if (!unique.contains(key))
      unique.push_back(key);
  if (unique.isEmpty())
    unique.push_back(QKeySequence());
  return unique;
}
} // namespace

// The canvas, panels, dialogs, vector commands and docks must exist before this runs. Their
// pointers are copied into the receivers and lambdas now, so replacing a member later does not
// reach the menus.
void MainWindow::createMenu()
{
  auto* pMenuBar = new QMenuBar(this);
  QMenu* pFile = new QMenu(QStringLiteral("&File"), pMenuBar);
  QMenu* pEdit = new QMenu(QStringLiteral("&Edit"), pMenuBar);
  QMenu* pLayer = new QMenu(QStringLiteral("&Layer"), pMenuBar);
  QMenu* pFilter = new QMenu(QStringLiteral("F&ilter"), pMenuBar);
  QMenu* pView = new QMenu(QStringLiteral("&View"), pMenuBar);
  QMenu* pWindow = new QMenu(QStringLiteral("&Window"), pMenuBar);
  // Only the Help menu is kept in a member; the other menus are reachable only through the bar.
  mpHelpMenu = new QMenu(QStringLiteral("&Help"), pMenuBar);
  for (QMenu* pMenu : {pFile, pEdit, pLayer, pFilter, pView, pWindow, mpHelpMenu}) {
    pMenuBar->addAction(pMenu->menuAction());
    connect(pMenu, &QMenu::aboutToShow, this, &MainWindow::OnMenuShow);
    connect(pMenu, &QMenu::aboutToHide, this, &MainWindow::OnMenuHide);
  }

  GLWidget* pCanvas = mpGLWidget;
  PanelControls* pTools = mpPanelControls;
  PanelLayers* pLayers = mpPanelLayers;
  VectorStrokeCommands* pVector = mpVectorStrokeCommands.get();
  // Returns a callback that stores the built action in the given member of this window. The member
  // outlives the callback, so the captured reference stays valid.
  auto keepIn = [](QAction*& pMember) { return [&pMember](QAction* pAction) { pMember = pAction; }; };
  // Called once per tool row, so mEditorToolActions gets the six tool actions in table order,
  // Paint first and Init Curve Transform last.
  auto editorTool = [this](QAction* pAction) { mEditorToolActions.push_back(pAction); };

  // The Quit row lists both the platform's Quit and Close keys and Ctrl+w; WithoutRepeats drops
  // whichever of them coincide.
  const std::vector<Entry> file = {
    Item(QT_TR_NOOP("&New..."), {QKeySequence::New}, this, [this] { CreateNewArtwork(); }),
    Item(QT_TR_NOOP("&Open..."), {QKeySequence::Open}, this, [this] { OpenArtwork(); }),
    Item(QT_TR_NOOP("&Save"), {QKeySequence::Save}, this, [this] { SaveFile(); }),
    Item(QT_TR_NOOP("Save &As..."), {Keys("Ctrl+Shift+s")}, this, [this] { SaveFileAs(); }),
    Separator(),
    Item(QT_TR_NOOP("&Import..."), {Keys("Ctrl+Shift+O")}, mpFileDialogImport,
           [this] { mpFileDialogImport->show(); }),
    Item(QT_TR_NOOP("&Export Layer to SVG..."), {}, pVector, [pVector] { pVector->ExportToSvg(); }),
    Item(QT_TR_NOOP("E&xport..."), {}, mpFileDialogExportCanvas, [this] { mpFileDialogExportCanvas->show(); }),
    Item(QT_TR_NOOP("Export Selected &Layer..."), {}, mpFileDialogExportLayer,
           [this] { mpFileDialogExportLayer->show(); }),
    Separator(),
    Item(QT_TR_NOOP("&Publish..."), {}, mpDialogPublish, [this] { mpDialogPublish->exec(); }),
    Item(QT_TR_NOOP("P&references..."), {Keys("Ctrl+,")}, mpDialogPreferences,
           [this] { mpDialogPreferences->exec(); }),
    Item(QT_TR_NOOP("&Quit"), {QKeySequence::Quit, QKeySequence::Close, Keys("Ctrl+w")}, this, [this] { close(); }),
  };

  // The tool rows bind the bare digits 1 to 6. Because the context is application-wide, these fire
  // from any window of the program that does not take the key itself.
  const std::vector<Entry> edit = {
    Item(QT_TR_NOOP("&Undo"), {Keys("Ctrl+z")}, pCanvas, [pCanvas] { pCanvas->Undo(); }, Check::NONE,
           keepIn(mpActionUndo)),
    Item(QT_TR_NOOP("&Redo"), {Keys("Ctrl+Shift+z")}, pCanvas, [pCanvas] { pCanvas->Redo(); }, Check::NONE,
           keepIn(mpActionRedo)),
    Separator(),
    Item(QT_TR_NOOP("Imag&e Size..."), {}, this, [this] { ResizeArtwork(); }),
    Separator(),
    Item(QT_TR_NOOP("&Copy"), {QKeySequence::Copy}, this, [this] { CopyToClipboard(); }),
    Item(QT_TR_NOOP("&Paste"), {QKeySequence::Paste}, this, [this] { PasteFromClipboard(); }),
    Separator(),
    Item(QT_TR_NOOP("&Paint Tool"), {Keys("1")}, pTools, [pTools] { pTools->on_buttonEditorPaint_clicked(); },
           Check::NONE, editorTool),
    Item(QT_TR_NOOP("E&dit Tool"), {Keys("2")}, pTools, [pTools] { pTools->on_buttonEditorEdit_clicked(); },
           Check::NONE, editorTool),
    Item(QT_TR_NOOP("&Group Edit Tool"), {Keys("3")}, pTools,
           [pTools] { pTools->on_buttonEditorSoftSelection_clicked(); }, Check::NONE, editorTool),
    // The ampersand between the words is a literal one, not a second mnemonic.
    Item(QT_TR_NOOP("&Add && Remove Tool"), {Keys("4")}, pTools,
           [pTools] { pTools->on_buttonEditorAddRemovePoint_clicked(); }, Check::NONE, editorTool),
    Item(QT_TR_NOOP("&Curve Transform"), {Keys("5")}, pTools,
           [pTools] { pTools->on_buttonEditorScaleRotate_clicked(); }, Check::NONE, editorTool),
    Item(QT_TR_NOOP("&Init Curve Transform"), {Keys("6")}, pTools,
           [pTools] { pTools->on_buttonEditorDrawStart_clicked(); }, Check::NONE, editorTool),
  };

  // Del clears the current layer with no modifier, under the same application-wide context.
  const std::vector<Entry> layer = {
    Item(QT_TR_NOOP("&New Layer"), {}, pLayers, [pLayers] { pLayers->CreateNewBitmapLayer(); }),
    Item(QT_TR_NOOP("New &Vector Layer"), {}, pLayers, [pLayers] { pLayers->CreateNewEditableLayer(); }),
    Item(QT_TR_NOOP("&Duplicate Layer"), {}, pLayers, [pLayers] { pLayers->DuplicateLayer(); }),
    Item(QT_TR_NOOP("&Merge Layers"), {}, pLayers, [pLayers] { pLayers->CollapseLayer(); }),
    Item(QT_TR_NOOP("&Delete Layer"), {}, pLayers, [pLayers] { pLayers->DeleteLayer(); }),
    Separator(),
    Item(QT_TR_NOOP("&Show Layer"), {}, pLayers, [pLayers] { pLayers->ChangeCurrentLayerVisibility(); },
           Check::CHECKABLE, keepIn(mpActionShowLayer)),
    Separator(),
    Item(QT_TR_NOOP("&Transform Layer"), {Keys("Ctrl+t")}, pTools, [pTools] { pTools->SelectTransform(); }),
    Item(QT_TR_NOOP("&Clear Layer"), {Keys("Del")}, pCanvas, [pCanvas] { pCanvas->ClearCurrentLayer(); }),
    Separator(),
    Item(QT_TR_NOOP("&Convert to Bitmap"), {}, this, [this] { ConvertLayerToBitmap(); }),
    Separator(),
    Item(QT_TR_NOOP("&Hires render..."), {}, pVector, [pVector] { pVector->HiresRender(); }),
  };

  const std::vector<Entry> filter = {
    Item(QT_TR_NOOP("&Blur"), {}, this, [this] { EffectBlur(); }),
    Item(QT_TR_NOOP("&Glow"), {}, this, [this] { EffectGlow(); }),
    Separator(),
    Item(QT_TR_NOOP("&Tile Layer"), {}, this, [this] { SetTiling(); }, Check::CHECKABLE,
           keepIn(mpActionTileLayer)),
  };

  // Zoom In lists several spellings of one key (+, =, the standard zoom-in and Ctrl+=). On a
  // platform where two of them match, only the first is kept.
  const std::vector<Entry> view = {
    Item(QT_TR_NOOP("Zoom &In"),
           {Keys("+"), QKeySequence(Qt::Key_Equal), QKeySequence::ZoomIn, QKeySequence(Qt::CTRL + Qt::Key_Equal)},
           pCanvas, [pCanvas] { pCanvas->ZoomIn(); }),
    Item(QT_TR_NOOP("Zoom &Out"), {Keys("-"), QKeySequence::ZoomOut}, pCanvas, [pCanvas] { pCanvas->ZoomOut(); }),
    Item(QT_TR_NOOP("Zoom &100%"), {Keys("0"), QKeySequence(Qt::CTRL + Qt::Key_0)}, pCanvas,
           [pCanvas] { pCanvas->Zoom100(); }),
    Separator(),
    Item(QT_TR_NOOP("&Show Safe Boundary "), {Keys("Ctrl+b")}, this, [this] { SwitchSafeBoundary(); },
           Check::CHECKABLE, keepIn(mpActionShowSafeBoundary)),
    Separator(),
    Item(QT_TR_NOOP("&Show Cursor "), {Keys("Alt+c")}, this, [this] { TurnCursorOnOff(); }, Check::CHECKED),
    Item(QT_TR_NOOP("&Show Brush &Dots  "), {Keys("Alt+d")}, this, [this] { TurnDotsOnOff(); }, Check::CHECKED),
  };

  // The docks' own toggles come first.
  const std::vector<Entry> window = {
    Separator(),
    Item(QT_TR_NOOP("&Stay on top"), {}, this, [this] { StayOnTop(); }, Check::CHECKABLE),
    Item(QT_TR_NOOP("&Fullscreen"), {Keys("Ctrl+l")}, this, [this] { ToggleFullscreen(); }, Check::CHECKABLE,
           keepIn(mpActionFullscreen)),
  };

  DialogAbout* pAbout = mpDialogAbout;
  // The last row has no receiver and no slot; its keep callback attaches the action's trigger to
  // opening the brush library address.
  const std::vector<Entry> help = {
    Item(QT_TR_NOOP("&Help"), {QKeySequence::HelpContents}, this, [this] { OpenHelp(); }),
    Item(QT_TR_NOOP("&Send Feedback..."), {}, mpDialogFeedback, [this] { mpDialogFeedback->exec(); }),
    Item(QT_TR_NOOP("Brenvik &Website"), {}, pAbout, [pAbout] { pAbout->on_buttonWebsite_clicked(); }),
    Item(QT_TR_NOOP("&About Brenvik"), {}, pAbout, [pAbout] { pAbout->exec(); }),
    Separator(),
    Item(QT_TR_NOOP("&Show brushes folder..."), {}, this, [this] { ShowBrushesFolder(); }),
    Item(QT_TR_NOOP("&Online brush library..."), {}, nullptr, {}, Check::NONE,
           [](QAction* pAction) {
             // Connects the action's triggered signal to opening the address from
             // GetBrushLibraryUrl with the desktop's default handler.
             new LambdaConnectorHelper(pAction, QString::fromLatin1(SIGNAL(triggered())),
                                       [] { QDesktopServices::openUrl(QUrl(GetBrushLibraryUrl())); });
           }),
  };

  // Each dock's toggle is added to the window as well as to the Window menu, so its shortcut stays
  // live while the menu bar is hidden. These toggles precede the Window table, whose first row is
  // a separator.
  for (QDockWidget* pDock : mDocks) {
    pWindow->addAction(pDock->toggleViewAction());
    addAction(pDock->toggleViewAction());
  }

  // Pairs each menu with its table in menu-bar order; the tables are locals used only by the loop
  // below.
  const std::pair<QMenu*, const std::vector<Entry>*> menus[] = {{pFile, &file},     {pEdit, &edit},
                                                                {pLayer, &layer},   {pFilter, &filter},
                                                                {pView, &view},     {pWindow, &window},
                                                                {mpHelpMenu, &help}};
  for (const auto& [pMenu, pEntries] : menus) {
    for (const Entry& entry : *pEntries) {
      if (!entry.text) {
        pMenu->addSeparator();
        continue;
      }
      // The text is translated at build time, so changing the language later does not relabel
      // actions that already exist.
      auto* pAction = new QAction(tr(entry.text), this);
      pAction->setShortcuts(WithoutRepeats(entry.keys));
      // Shortcuts fire in whichever window of the program has focus, not only in the main window.
      pAction->setShortcutContext(Qt::ApplicationShortcut);
      pMenu->addAction(pAction);
      // Adding the action to the window keeps its shortcut working while the menu bar is hidden.
      addAction(pAction);
      if (entry.receiver)
        connect(pAction, &QAction::triggered, entry.receiver, entry.slot);
      // The check state is set before keep runs, so a stored action starts in its final state.
      if (entry.check != Check::NONE) {
        pAction->setCheckable(true);
        pAction->setChecked(entry.check == Check::CHECKED);
      }
      if (entry.keep)
        entry.keep(pAction);
    }
  }

  // The window takes ownership of the bar, and with it the menus parented to it.
  setMenuBar(pMenuBar);
}

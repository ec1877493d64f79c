#include <functional>
#include <string>
#include <vector>

#include <QDir>
#include <QDockWidget>
#include <QFileDialog>
#include <QFileInfo>
#include <QImage>
#include <QLineEdit>
#include <QMenuBar>
#include <QMutexLocker>
#include <QPushButton>
#include <QTemporaryDir>

#include "actions.h"
#include "application_paths.h"
#include "canvas.h"
#include "editor.h"
#include "file_dialogs_folder.h"
#include "home_sandbox.h"
#include "image.h"
#include "image_one_frame.h"
#include "layer_bitmap.h"
#include "layer_editable.h"
#include "layer_manager.h"
#include "layers_view.h"
#include "menu_fixture.h"
#include "panel_controls.h"
#include "panel_layers.h"
#include "settings.h"
#include "stroke_repaint_thread.h"
#include "viewport.h"

namespace
{
class MenuCommands : public MenuFixture
{
protected:
  LayerManager* Layers() { return Canvas()->GetLayerManager(); }

  bool Visible(int row)
  {
    return static_cast<LayerBitmap*>(Layers()->GetLayerAt(row))
      ->GetParameters()
      .GetBool(LayerParameterIds::VISIBLE)
      ->mValue;
  }

  void SelectRows(std::vector<int> rows)
  {
    // The list never goes without a selection: the first row replaces it.
    LayersView* pView = mpWindow->GetPanelLayers()->GetLayersView();
    bool first = true;
    for (int row : rows) {
      pView->selectionModel()->select(pView->model()->index(row, 0),
                                      (first ? QItemSelectionModel::ClearAndSelect : QItemSelectionModel::Select) |
                                        QItemSelectionModel::Rows);
      first = false;
    }
  }

  // A current vector layer, the topmost.
  LayerEditable* MakeVectorLayerCurrent()
  {
    LayerEditable* pVector = Layers()->AddNewEditableLayer();
    Layers()->SetCurrentLayer(Layers()->FindLayerPosition(pVector->GetId()));
    return pVector;
  }
};

// Each File entry reaches its command: the dialogs it opens show.
TEST_F(MenuCommands, FileEntriesReachTheirCommands)
{
  ASSERT_TRUE(Show());
  mDialogs.SetFallback(ModalDialogDriver::Dismiss());
  struct Sheet
  {
    const char* entry;
    const char* dialog;
  };
  // An untitled artwork is saved through the Save-as sheet.
  for (const Sheet& row : {Sheet{"&Open...", "Open"}, Sheet{"&Save", "Save as"}, Sheet{"Save &As...", "Save as"},
                           Sheet{"&Import...", "Import"}, Sheet{"E&xport...", "Export"},
                           Sheet{"Export Selected &Layer...", "Export selected layer"}}) {
    SCOPED_TRACE(row.entry);
    QFileDialog* pDialog = FileDialog(row.dialog);
    ASSERT_NE(nullptr, pDialog);
    Run(row.entry);
    EXPECT_TRUE(pDialog->isVisible());
    pDialog->hide();
  }
  struct Modal
  {
    const char* entry;
    const char* dialog;
  };
  for (const Modal& row : {Modal{"&New...", "DialogNewArtwork"}, Modal{"&Publish...", "DialogPublish"},
                           Modal{"P&references...", "DialogPreferences"}, Modal{"Imag&e Size...", "DialogResizeArtwork"},
                           Modal{"&Send Feedback...", "DialogFeedback"}, Modal{"&About Brenvik", "DialogAbout"}}) {
    SCOPED_TRACE(row.entry);
    Run(row.entry);
    EXPECT_EQ(1, RunsOf(row.dialog));
  }
}

// Export and Export Selected Layer write, through their dialogs, the canvas
// and the current layer inside the safe boundary; the artwork stays as it
// was (no file name, not saved).
TEST_F(MenuCommands, ExportEntriesWriteTheCanvasAndTheCurrentLayer)
{
  ASSERT_TRUE(Show());
  QTemporaryDir folder;
  ASSERT_TRUE(folder.isValid());
  Layer* pCurrent = Layers()->GetCurrentLayer();
  ASSERT_NE(nullptr, pCurrent);
  ASSERT_EQ(LayerType::BITMAP, pCurrent->GetType());
  Image& layer = *static_cast<LayerBitmap*>(pCurrent)->GetImage();
  const int b = Canvas()->GetViewport()->GetSafeBoundary();
  const QSize inside(layer.GetWidth() - 2 * b, layer.GetHeight() - 2 * b);
  ASSERT_GT(inside.width(), 20);
  ASSERT_GT(inside.height(), 20);
  // A blue block on a clear layer; the background layer under it shows
  // elsewhere in the canvas, not in the layer.
  layer.Fill(ColorAucPremul(0, 0, 0, 0));
  layer.FillRect(b + 10, b + 10, 5, 5, ColorAucPremul(0, 0, 255, 255));
  Layers()->RenderCurrentLayer();
  ASSERT_TRUE(Ticks());
  // The new artwork's background layer is opaque.
  const ColorAucPremul under = Canvas()->GetCanvas()->GetImage()->GetPixel(b + 2, b + 2);
  ASSERT_EQ(255, under.A);
  const QString title = mpWindow->windowTitle();

  struct Case
  {
    const char* entry;
    const char* dialog;
    const char* file;
    QRgb offBlock;  // at (2, 2) of the written picture
  };
  const Case cases[] = {
    {"E&xport...", "Export", "canvas.png", qRgba(under.R, under.G, under.B, 255)},
    // The layer's clear pixels are written as transparent white.
    {"Export Selected &Layer...", "Export selected layer", "layer.png", qRgba(255, 255, 255, 0)},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.entry);
    QFileDialog* pDialog = FileDialog(c.dialog);
    ASSERT_NE(nullptr, pDialog);
    Run(c.entry);
    ASSERT_TRUE(pDialog->isVisible());
    const QString path = folder.filePath(QString::fromLatin1(c.file));
    pDialog->setDirectory(folder.path());
    pDialog->selectFile(QString::fromLatin1(c.file));
    QMetaObject::invokeMethod(pDialog, "accept");
    ASSERT_TRUE(TickUntil([&path] { return QFileInfo::exists(path); }));
    ASSERT_TRUE(Ticks());
    const QImage written = QImage(path).convertToFormat(QImage::Format_ARGB32);
    ASSERT_FALSE(written.isNull());
    EXPECT_EQ(inside, written.size());
    EXPECT_EQ(qRgba(0, 0, 255, 255), written.pixel(12, 12));
    EXPECT_EQ(c.offBlock, written.pixel(2, 2));
    EXPECT_EQ(title, mpWindow->windowTitle());
  }
  EXPECT_TRUE(mBoxes.Boxes().empty());
}

// The file dialogs on an account with or without a pictures folder (a fresh
// one has none): they start in the pictures folder when there is one and in
// the home folder otherwise, never in a folder that is not there, and a name
// they propose carries a suffix of their own filters, never the missing
// folder's name.
class FileDialogsStart : public MenuCommands, public ::testing::WithParamInterface<bool>
{
protected:
  HomeSandbox mHome;
};

TEST_P(FileDialogsStart, InThePicturesFolderOrElseTheHomeFolderProposingNamesWithSuffixes)
{
  const bool pictures = GetParam();
  ASSERT_TRUE(mHome.isValid());
  const QString picturesFolder = mHome.path() + QStringLiteral("/Pictures");
  if (pictures) {
    ASSERT_TRUE(QDir().mkdir(picturesFolder));
  }
  ASSERT_EQ(picturesFolder, GetPicturesLocation());
  const QString start = pictures ? picturesFolder : mHome.path();
  ASSERT_TRUE(Show());
  // Nothing remembered yet: every later update of the dialogs' folder sends
  // them there too (a platform's own dialog would open a missing folder as
  // given, where the toolkit's keeps its folder).
  EXPECT_EQ(start, GetOpenSaveFilePath());

  struct Case
  {
    const char* entry;  // null: reached only after the SVG options, looked at as it waits
    const char* dialog;
    const char* name;   // proposed
  };
  const Case cases[] = {
    {"&Open...", "Open", ""},
    {"Save &As...", "Save as", "BrenvikArtwork.bva"},
    {"&Import...", "Import", ""},
    {"E&xport...", "Export", ""},
    {"Export Selected &Layer...", "Export selected layer", ""},
    {nullptr, "Export Layer to SVG", "BrenvikArtwork.svg"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.dialog);
    QFileDialog* pDialog = FileDialog(c.dialog);
    ASSERT_NE(nullptr, pDialog);
    if (c.entry) {
      Run(c.entry);
      ASSERT_TRUE(pDialog->isVisible());
    }
    EXPECT_EQ(start, pDialog->directory().absolutePath());
    auto* pName = pDialog->findChild<QLineEdit*>(QStringLiteral("fileNameEdit"));
    ASSERT_NE(nullptr, pName);
    const QString name = pName->text();
    EXPECT_EQ(QString::fromLatin1(c.name), name);
    if (!name.isEmpty()) {
      const QString pattern = QStringLiteral("*.") + QFileInfo(name).suffix();
      EXPECT_TRUE(pDialog->nameFilters().join(QLatin1Char(' ')).contains(pattern)) << pattern.toStdString();
    }
    pDialog->hide();
  }
}

INSTANTIATE_TEST_SUITE_P(PicturesFolder, FileDialogsStart, ::testing::Bool(),
                         [](const ::testing::TestParamInfo<bool>& info) {
                           return std::string(info.param ? "Present" : "Missing");
                         });

// A remembered folder deleted since, before this run or during it: every
// file dialog opens in the pictures folder instead, never in the missing one;
// nor does it propose a file in it: a file to open only while it exists, a
// save dialog the name alone.
class FileDialogsRemembered : public MenuCommands
{
protected:
  // Opens each file dialog as the artist does and checks where it is and the
  // name it proposes: Open, Save as, Import, Export, Export selected layer
  // and SVG export, in this order.
  void ExpectEachOpensIn(QString const& folder, std::vector<QString> const& names)
  {
    const std::pair<const char*, const char*> dialogs[] = {
      {"&Open...", "Open"},
      {"Save &As...", "Save as"},
      {"&Import...", "Import"},
      {"E&xport...", "Export"},
      {"Export Selected &Layer...", "Export selected layer"},
      {nullptr, "Export Layer to SVG"},  // shown after the SVG options
    };
    ASSERT_EQ(std::size(dialogs), names.size());
    for (std::size_t i = 0; i < names.size(); ++i) {
      SCOPED_TRACE(dialogs[i].second);
      QFileDialog* pDialog = FileDialog(dialogs[i].second);
      ASSERT_NE(nullptr, pDialog);
      if (dialogs[i].first)
        Run(dialogs[i].first);
      else
        pDialog->show();
      ASSERT_TRUE(pDialog->isVisible());
      EXPECT_EQ(folder, pDialog->directory().absolutePath());
      auto* pName = pDialog->findChild<QLineEdit*>(QStringLiteral("fileNameEdit"));
      ASSERT_NE(nullptr, pName);
      EXPECT_EQ(names[i].toStdString(), pName->text().toStdString());
      pDialog->hide();
    }
  }

  HomeSandbox mHome;
};

TEST_F(FileDialogsRemembered, AFolderDeletedSinceGivesWayToThePicturesFolder)
{
  ASSERT_TRUE(mHome.isValid());
  const QString pictures = mHome.path() + QStringLiteral("/Pictures");
  const QString kept = mHome.path() + QStringLiteral("/Kept");
  ASSERT_TRUE(QDir().mkdir(pictures));
  ASSERT_TRUE(QDir().mkdir(kept));
  const QString artwork = QStringLiteral("BrenvikArtwork.bva");
  const QString svg = QStringLiteral("BrenvikArtwork.svg");
  // Remembered by an earlier run, deleted before this one.
  Settings().setValue(QStringLiteral("open_save_file_path"), mHome.path() + QStringLiteral("/Gone"));
  ASSERT_TRUE(Show());
  ExpectEachOpensIn(pictures, {"", artwork, "", "", "", svg});

  // Remembered now, by an export into it and a picture imported from it,
  // both named by their path, and deleted while the program runs.
  const QString picture = kept + QStringLiteral("/canvas.png");
  ChooseFile("E&xport...", QStringLiteral("Export"), picture);
  ASSERT_TRUE(TickUntil([&picture] { return QFileInfo::exists(picture); }));
  ASSERT_TRUE(Ticks());
  Import(picture);
  ASSERT_TRUE(TickUntil([this] { return Canvas()->GetScalableImage() != nullptr; }));
  ASSERT_TRUE(TickUntil([this] { return Canvas()->mpScalableImageButtonCancel->isVisible(); }));
  Canvas()->mpScalableImageButtonCancel->click();
  ASSERT_TRUE(TickUntil([this] { return Canvas()->GetScalableImage() == nullptr; }));
  ExpectEachOpensIn(kept, {"", artwork, picture, picture, "", svg});
  ASSERT_TRUE(QDir(kept).removeRecursively());
  ExpectEachOpensIn(pictures, {"", artwork, "", QStringLiteral("canvas.png"), "", svg});
}

// Undo and redo reach the history; the layer entries reach the layers panel.
TEST_F(MenuCommands, LayerEntriesChangeTheStackAndUndoRedoTakeThemBack)
{
  ASSERT_TRUE(Show());
  LayerManager* pManager = Layers();
  ASSERT_EQ(2, pManager->GetLayersCount());
  Layer* pOldRow1 = pManager->GetLayerAt(1);

  // New layer at the current row, above it; current and selected.
  pManager->SetCurrentLayer(1);
  Run("&New Layer");
  ASSERT_EQ(3, pManager->GetLayersCount());
  EXPECT_EQ(1, pManager->GetCurrentLayerPosition());
  EXPECT_EQ(LayerType::BITMAP, pManager->GetCurrentLayer()->GetType());
  EXPECT_EQ(pOldRow1, pManager->GetLayerAt(2));
  EXPECT_EQ(std::vector<int>{1}, mpWindow->GetPanelLayers()->GetLayersView()->GetSelectedRows());

  Run("&Undo");
  EXPECT_EQ(2, pManager->GetLayersCount());
  Run("&Redo");
  EXPECT_EQ(3, pManager->GetLayersCount());

  Run("New &Vector Layer");
  ASSERT_EQ(4, pManager->GetLayersCount());
  EXPECT_EQ(LayerType::EDITABLE, pManager->GetCurrentLayer()->GetType());

  SelectRows({1, 3});
  Run("&Duplicate Layer");
  EXPECT_EQ(6, pManager->GetLayersCount());
  EXPECT_EQ(4, pManager->GetCurrentLayerPosition());

  // A single selected row merges with the one below; the bottom row alone
  // merges with nothing.
  SelectRows({5});
  Run("&Merge Layers");
  EXPECT_EQ(6, pManager->GetLayersCount());
  SelectRows({0});
  Run("&Merge Layers");
  EXPECT_EQ(5, pManager->GetLayersCount());

  // The bottom row goes; the row above becomes current.
  SelectRows({4});
  Run("&Delete Layer");
  EXPECT_EQ(4, pManager->GetLayersCount());
  EXPECT_EQ(3, pManager->GetCurrentLayerPosition());

  // Every layer selected: all but the bottom-most go.
  SelectRows({0, 1, 2, 3});
  Run("&Delete Layer");
  EXPECT_EQ(1, pManager->GetLayersCount());
}

// While a vector layer is being re-rendered the stack commands are dropped;
// later ones work again.
TEST_F(MenuCommands, StackCommandsAreDroppedWhileAVectorLayerReRenders)
{
  ASSERT_TRUE(Show());
  StrokeRepaintThread* pThread = Canvas()->GetStrokeRepaintThread();
  const int count = Layers()->GetLayersCount();
  {
    QMutexLocker lock(&pThread->mMutex);
    // The thread's own flag: as seen while a pass runs.
    pThread->mActive = true;
  }
  for (const char* entry : {"&New Layer", "New &Vector Layer", "&Duplicate Layer", "&Merge Layers", "&Delete Layer"})
    Run(entry);
  EXPECT_EQ(count, Layers()->GetLayersCount());
  {
    QMutexLocker lock(&pThread->mMutex);
    pThread->mActive = false;
  }
  Run("&New Layer");
  EXPECT_EQ(count + 1, Layers()->GetLayersCount());
}

// "Show Layer" flips each selected layer on its own and records nothing.
TEST_F(MenuCommands, ShowLayerFlipsEachSelectedLayerWithoutAnUndoStep)
{
  ASSERT_TRUE(Show());
  static_cast<LayerBitmap*>(Layers()->GetLayerAt(1))->GetParameters().GetBool(LayerParameterIds::VISIBLE)->mValue =
    false;
  const int steps = Canvas()->GetActions()->GetCount();
  SelectRows({0, 1});
  Run("&Show Layer");
  EXPECT_FALSE(Visible(0));
  EXPECT_TRUE(Visible(1));
  EXPECT_EQ(steps, Canvas()->GetActions()->GetCount());
}

TEST_F(MenuCommands, TransformClearAndConvertReachTheirTargets)
{
  ASSERT_TRUE(Show());
  auto* pLayer = static_cast<LayerBitmap*>(Layers()->GetCurrentLayer());
  pLayer->GetImage()->Fill(ColorAucPremul(10, 20, 30, 255));
  Run("&Clear Layer");
  EXPECT_TRUE(pLayer->GetImage()->IsEmpty());

  Run("&Transform Layer");
  EXPECT_EQ(PanelControls::TOOL_TRANSFORM, mpWindow->GetPanelControls()->mTool);
  Canvas()->CancelScalableImage();
  ASSERT_TRUE(Ticks());

  // Converting a bitmap layer only tells the user.
  const int count = Layers()->GetLayersCount();
  Run("&Convert to Bitmap");
  EXPECT_EQ(1, InfoBoxes("Only vector layers can be rasterized."));
  EXPECT_EQ(count, Layers()->GetLayersCount());

  MakeVectorLayerCurrent();
  Run("&Convert to Bitmap");
  EXPECT_EQ(LayerType::BITMAP, Layers()->GetCurrentLayer()->GetType());
  EXPECT_EQ(1, InfoBoxes("Only vector layers can be rasterized."));
}

// The filters open their dialogs on a bitmap layer only.
TEST_F(MenuCommands, FiltersOpenOnBitmapLayersAndTellTheUserElsewhere)
{
  ASSERT_TRUE(Show());
  mDialogs.SetFallback(ModalDialogDriver::Dismiss());
  Run("&Blur");
  Run("&Glow");
  EXPECT_EQ(1, RunsOf("DialogEffectBlur"));
  EXPECT_EQ(1, RunsOf("DialogEffectGlow"));
  EXPECT_EQ(0u, mBoxes.Boxes().size());

  MakeVectorLayerCurrent();
  Run("&Blur");
  Run("&Glow");
  EXPECT_EQ(2, InfoBoxes("Filters can be applied only on bitmap layers."));
  EXPECT_EQ(2u, mDialogs.Runs().size());
}

// The toggles flip their flag, and each entry's check shows the flag.
TEST_F(MenuCommands, TogglesFlipTheirFlagAndTheCheckFollows)
{
  ASSERT_TRUE(Show());
  ImageOneFrame* pHits = Canvas()->GetImageOneFrame();
  Viewport* pViewport = Canvas()->GetViewport();
  struct Toggle
  {
    const char* entry;
    std::function<bool()> flag;
  };
  const std::vector<Toggle> toggles = {
    {"&Tile Layer", [pHits] { return pHits->mTiling != 0; }},
    {"&Show Safe Boundary ", [pViewport] { return pViewport->IsSafeBoundaryVisible(); }},
    {"&Show Cursor ", [this] { return Canvas()->ShowCursorGet(); }},
    {"&Show Brush &Dots  ", [this] { return Canvas()->ShowDotsGet(); }},
  };
  for (const Toggle& toggle : toggles) {
    SCOPED_TRACE(toggle.entry);
    QAction* pEntry = Entry(toggle.entry);
    ASSERT_NE(nullptr, pEntry);
    const bool before = toggle.flag();
    EXPECT_EQ(before, pEntry->isChecked());
    for (bool expected : {!before, before}) {
      Run(toggle.entry);
      EXPECT_EQ(expected, toggle.flag());
      EXPECT_EQ(expected, pEntry->isChecked());
    }
  }
  EXPECT_EQ(mpWindow->GetActionTileLayer(), Entry("&Tile Layer"));
}

TEST_F(MenuCommands, ZoomEntriesReachTheViewport)
{
  ASSERT_TRUE(Show());
  Viewport* pViewport = Canvas()->GetViewport();
  Run("Zoom &100%");
  ASSERT_TRUE(TickUntil([pViewport] { return pViewport->GetScale() == 1.0f; }));
  Run("Zoom &In");
  ASSERT_TRUE(TickUntil([pViewport] { return pViewport->GetScale() > 1.0f; }));
  Run("Zoom &100%");
  Run("Zoom &Out");
  ASSERT_TRUE(TickUntil([pViewport] { return pViewport->GetScale() < 1.0f; }));
}

TEST_F(MenuCommands, WindowEntriesToggleDocksStayOnTopAndFullScreen)
{
  ASSERT_TRUE(Show());
  QDockWidget* pTools = mpWindow->GetDocks().front();
  ASSERT_TRUE(pTools->isVisible());
  Run("Tools");
  EXPECT_FALSE(pTools->isVisible());

  Run("&Stay on top");
  EXPECT_TRUE(mpWindow->windowFlags().testFlag(Qt::WindowStaysOnTopHint));
  EXPECT_TRUE(mpWindow->isVisible());
  Run("&Stay on top");
  EXPECT_FALSE(mpWindow->windowFlags().testFlag(Qt::WindowStaysOnTopHint));
  EXPECT_TRUE(mpWindow->isVisible());

  // Twice returns to the earlier state, unchecked.
  QAction* pFullscreen = Entry("&Fullscreen");
  const Qt::WindowStates before = mpWindow->windowState();
  Run("&Fullscreen");
  EXPECT_TRUE(mpWindow->windowState().testFlag(Qt::WindowFullScreen));
  EXPECT_TRUE(pFullscreen->isChecked());
  Run("&Fullscreen");
  EXPECT_EQ(before, mpWindow->windowState());
  EXPECT_FALSE(pFullscreen->isChecked());

  mpWindow->menuBar()->hide();
  mpWindow->ShowMenuBars();
  EXPECT_TRUE(mpWindow->menuBar()->isVisible());
}

// The manual, the data folder itself (not its Brushes folder) and the two
// web pages go to the desktop.
TEST_F(MenuCommands, HelpEntriesHandTheirAddressesToTheDesktop)
{
  ASSERT_TRUE(Show());
  Run("&Help");
  Run("&Show brushes folder...");
  Run("Brenvik &Website");
  Run("&Online brush library...");
  const QList<QUrl> expected = {
    QUrl::fromLocalFile(GetDataLocation() + QStringLiteral("/Documents/Brenvik_Manual_v.3.2.pdf")),
    QUrl::fromLocalFile(GetDataLocation()),
    QUrl(GetProductPageUrl()),
    QUrl(GetBrushLibraryUrl()),
  };
  EXPECT_EQ(expected, mUrls.Opened());
  EXPECT_TRUE(GetBrushLibraryUrl().endsWith(QStringLiteral("/link_brushes.php")));
  EXPECT_TRUE(mBoxes.Boxes().empty());
}

// The six editor entries do nothing on a bitmap layer (their keys
// included); on a vector layer each selects its mode as its button does.
TEST_F(MenuCommands, EditorToolsWorkOnVectorLayersOnly)
{
  ASSERT_TRUE(Show());
  mpWindow->activateWindow();
  ASSERT_TRUE(QTest::qWaitForWindowActive(mpWindow.get(), kWaitLimitMs));
  Editor* pEditor = Canvas()->GetEditor();
  PanelControls* pTools = mpWindow->GetPanelControls();
  for (QAction* pAction : mpWindow->GetEditorToolActions())
    EXPECT_FALSE(pAction->isEnabled());
  const int mode = pEditor->GetMod();
  QTest::keyClick(Canvas(), Qt::Key_2);
  ASSERT_TRUE(Ticks());
  EXPECT_EQ(mode, pEditor->GetMod());
  EXPECT_FALSE(pTools->buttonEditorEdit->isChecked());

  MakeVectorLayerCurrent();
  QTest::keyClick(Canvas(), Qt::Key_2);
  ASSERT_TRUE(Ticks());
  EXPECT_EQ(EditorMods::EDIT, pEditor->GetMod());
  EXPECT_TRUE(pTools->buttonEditorEdit->isChecked());

  struct Tool
  {
    const char* entry;
    int mode;
    QPushButton* button;
  };
  const std::vector<Tool> tools = {
    {"&Paint Tool", 0, pTools->buttonEditorPaint},
    {"&Group Edit Tool", 3, pTools->buttonEditorSoftSelection},
    {"&Add && Remove Tool", 4, pTools->buttonEditorAddRemovePoint},
    {"&Curve Transform", 5, pTools->buttonEditorScaleRotate},
    {"&Init Curve Transform", 6, pTools->buttonEditorDrawStart},
    {"E&dit Tool", 2, pTools->buttonEditorEdit},
  };
  for (const Tool& tool : tools) {
    SCOPED_TRACE(tool.entry);
    pEditor->mPressOffStroke = true;
    Run(tool.entry);
    EXPECT_EQ(tool.mode, pEditor->GetMod());
    EXPECT_TRUE(tool.button->isChecked());
    EXPECT_FALSE(pEditor->mPressOffStroke);
  }
}

// Quit closes the window, asking first only about unsaved changes.
TEST_F(MenuCommands, QuitClosesTheWindow)
{
  ASSERT_TRUE(Show());
  Run("&Quit");
  ASSERT_TRUE(TickUntil([this] { return !mpWindow->isVisible(); }));
  EXPECT_TRUE(mDialogs.Runs().empty());
}
} // namespace

#include <functional>
#include <vector>

#include <QAction>
#include <QDialog>
#include <QFile>
#include <QFileDialog>
#include <QImage>
#include <QString>
#include <QTemporaryDir>

#include "artwork_file.h"
#include "dialog_export_svg.h"
#include "dialog_polygon_filler.h"
#include "dialog_preferences.h"
#include "dialog_question.h"
#include "dialog_resize_artwork.h"
#include "canvas.h"
#include "editor_path.h"
#include "glwidget.h"
#include "layer_editable.h"
#include "layer_manager.h"
#include "main_window_fixture.h"
#include "panel_layers.h"
#include "plugin_photoshop.h"
#include "vector_stroke_commands.h"

namespace
{
// The window's own menu action with this text; null when there is none or
// more than one.
QAction* MenuAction(MainWindow& window, const char* text)
{
  QAction* pFound = nullptr;
  for (QAction* pAction : window.actions()) {
    if (pAction->text() != QString::fromUtf8(text))
      continue;
    if (pFound)
      return nullptr;
    pFound = pAction;
  }
  return pFound;
}

int RunsOf(const ModalDialogDriver& driver, const char* className)
{
  int count = 0;
  for (const ModalDialogDriver::Run& run : driver.Runs())
    count += run.className == QString::fromLatin1(className) ? 1 : 0;
  return count;
}

using MainWindowWiring = MainWindowFixture;

// The entry opens the dialog once per trigger, and only because the dialog
// got the painter when the core started (without one it shows nothing).
TEST_F(MainWindowWiring, PreferencesEntryOpensTheDialogOnceWithThePainter)
{
  ASSERT_TRUE(Show());
  QAction* pEntry = MenuAction(*mpWindow, "P&references...");
  ASSERT_NE(nullptr, pEntry);
  EXPECT_EQ(QKeySequence(QStringLiteral("Ctrl+,")), pEntry->shortcut());
  mDialogs.SetFallback(ModalDialogDriver::Dismiss());
  pEntry->trigger();
  EXPECT_EQ(1, RunsOf(mDialogs, "DialogPreferences"));
  pEntry->trigger();
  EXPECT_EQ(2, RunsOf(mDialogs, "DialogPreferences"));
}

int BoxesWith(const MessageBoxRecorder& boxes, const QString& text)
{
  int count = 0;
  for (const MessageBoxRecorder::Box& box : boxes.Boxes())
    count += box.text == text ? 1 : 0;
  return count;
}

// The two dialogs' acceptance reaches the commands once and nobody else (the
// window answering it too would run the export twice), and the SVG file
// dialog's reaches the window once.
TEST_F(MainWindowWiring, VectorDialogsAcceptanceIsConnectedOnce)
{
  MainWindow& window = Make();
  VectorStrokeCommands* pCommands = window.GetVectorStrokeCommands();
  ASSERT_NE(nullptr, pCommands);
  QDialog* pExport = window.GetDialogExportSvg();
  QDialog* pFiller = window.GetDialogPolygonFiller();
  EXPECT_TRUE(QObject::disconnect(pExport, &QDialog::accepted, pCommands, &VectorStrokeCommands::DialogExportSvgAccepted));
  EXPECT_TRUE(QObject::disconnect(pFiller, &QDialog::accepted, pCommands, &VectorStrokeCommands::DialogPolygonFillerAccepted));
  EXPECT_FALSE(QObject::disconnect(pExport, &QDialog::accepted, nullptr, nullptr)) << "another listener";
  EXPECT_FALSE(QObject::disconnect(pFiller, &QDialog::accepted, nullptr, nullptr)) << "another listener";
  QFileDialog* pSvgFile = window.GetFileDialogExportSvg();
  MainWindow* w = &window;
  EXPECT_TRUE(QObject::disconnect(pSvgFile, &QDialog::accepted, w, &MainWindow::ExportSvgFileDialogAccepted));
  EXPECT_FALSE(QObject::disconnect(pSvgFile, &QDialog::accepted, nullptr, nullptr)) << "connected twice";
}

// On a bitmap layer each entry tells the user once, opens no dialog and
// writes no autosave.
TEST_F(MainWindowWiring, VectorEntriesOnABitmapLayerTellTheUserOnce)
{
  ASSERT_TRUE(Show());
  ASSERT_EQ(nullptr, dynamic_cast<LayerEditable*>(Canvas()->GetLayerManager()->GetCurrentLayer()));
  QAction* pExport = MenuAction(*mpWindow, "&Export Layer to SVG...");
  QAction* pRender = MenuAction(*mpWindow, "&Hires render...");
  ASSERT_NE(nullptr, pExport);
  ASSERT_NE(nullptr, pRender);
  pExport->trigger();
  pRender->trigger();
  EXPECT_EQ(1, BoxesWith(mBoxes, QStringLiteral("Please select a vector layer first.")));
  EXPECT_EQ(1, BoxesWith(mBoxes, QStringLiteral("Hires renderer works only for vector layers.")));
  EXPECT_TRUE(mDialogs.Runs().empty());
  EXPECT_FALSE(QFile::exists(mSaver.GetFilePath()));
}

// On a vector layer with a stroke the export writes the window's autosave,
// asks for the detail and, once that is accepted, shows the SVG file sheet;
// the render asks for its detail once.
TEST_F(MainWindowWiring, VectorEntriesOnAStrokeReachTheirDialogsAndTheWindowsSeams)
{
  ASSERT_TRUE(Show());
  LayerManager* pManager = Canvas()->GetLayerManager();
  LayerEditable* pVector = pManager->AddNewEditableLayer();
  ASSERT_NE(nullptr, pVector);
  ASSERT_EQ(pVector, pManager->GetCurrentLayer());
  EditorPath* pPath = pVector->GetEditorPath();
  ASSERT_NE(nullptr, pPath);
  // Only while the entries run: no painting pass sees the bare point.
  pPath->mPoints.push_back(EditorPoint{});

  mDialogs.Queue([](QDialog& dialog) { dialog.accept(); });
  MenuAction(*mpWindow, "&Export Layer to SVG...")->trigger();
  EXPECT_EQ(1, RunsOf(mDialogs, "DialogExportSvg"));
  EXPECT_TRUE(QFile::exists(mSaver.GetFilePath()));
  QFileDialog* pSvgFile = mpWindow->GetFileDialogExportSvg();
  EXPECT_TRUE(pSvgFile->isVisible());
  pSvgFile->hide();

  mDialogs.Queue(ModalDialogDriver::Dismiss());
  MenuAction(*mpWindow, "&Hires render...")->trigger();
  EXPECT_EQ(1, RunsOf(mDialogs, "DialogPolygonFiller"));
  EXPECT_EQ(0u, mDialogs.Pending());
  pPath->mPoints.clear();
}

// The layers panel's export request reaches the window's image-editor link
// once: the current layer lands in the exchange file and the link waits for
// the host.
TEST_F(MainWindowWiring, LayersPanelExportReachesTheImageEditorLinkOnce)
{
  ASSERT_TRUE(Show());
  PanelLayers* pLayers = mpWindow->GetPanelLayers();
  PluginPhotoshop* pLink = mpWindow->GetPluginPhotoshop();
  ASSERT_NE(nullptr, pLink);
  const QString exchange = PluginPhotoshop::GetExchangeFilePath();
  QFile::remove(exchange);

  emit pLayers->ExportLayerToPhotoshop();
  ASSERT_TRUE(TickUntil([&] { return QFile::exists(exchange); }));
  EXPECT_TRUE(pLink->IsWaitingForHost());
  QFile::remove(exchange);

  EXPECT_TRUE(QObject::disconnect(pLayers, &PanelLayers::ExportLayerToPhotoshop, pLink, &PluginPhotoshop::ExportToPhotoshop));
  EXPECT_FALSE(QObject::disconnect(pLayers, &PanelLayers::ExportLayerToPhotoshop, nullptr, nullptr)) << "connected twice";
}

// The image editor's answer is taken out of its folder when it is read:
// the picture is placed on the canvas, to be confirmed like an import.
TEST_F(MainWindowWiring, TheImageEditorsAnswerIsPlacedOnTheCanvas)
{
  ASSERT_TRUE(Show());
  PluginPhotoshop* pLink = mpWindow->GetPluginPhotoshop();
  ASSERT_TRUE(PluginPhotoshop::EnsureExchangeDir());
  QImage answer(40, 30, QImage::Format_ARGB32);
  answer.fill(QColor(10, 200, 30));
  ASSERT_TRUE(answer.save(PluginPhotoshop::GetReplyFilePath(), "PNG"));
  GLWidget* pCanvas = mpWindow->GetGLWidget();
  ASSERT_EQ(nullptr, pCanvas->GetScalableImage());

  pLink->ImportFromPhotoshop_DataAvailable();
  EXPECT_FALSE(QFile::exists(PluginPhotoshop::GetReplyFilePath()));
  ASSERT_TRUE(TickUntil([&] { return pCanvas->GetScalableImage() != nullptr; })) << "the answer was dropped";
  pCanvas->CancelScalableImage();
}

// After a resize the window re-renders the editable layers (a walk that,
// finding no stroke, makes the bottom layer current) and keeps the
// artwork's name in the title and as the save target.
TEST_F(MainWindowWiring, ResizeRepaintsTheEditableLayersAndKeepsTheFileName)
{
  ASSERT_TRUE(Show());
  LayerManager* pManager = Canvas()->GetLayerManager();
  ASSERT_GE(pManager->GetLayersCount(), 2);
  pManager->SetCurrentLayer(1);
  const QString file = QStringLiteral("/somewhere/sunset.bva");
  mpWindow->SetCurrentFile(file);
  ::Canvas* pCanvas = Canvas()->GetCanvas();
  const int border = pCanvas->mSafeBoundary;
  const int width = pCanvas->GetWidth() - 2 * border - 10;
  const int height = pCanvas->GetHeight() - 2 * border - 6;

  mDialogs.Queue([width, height, border](QDialog& dialog) {
    static_cast<DialogResizeArtwork&>(dialog).SetSize(width, height, border);
    dialog.accept();
  });
  mpWindow->ResizeArtwork();
  ASSERT_TRUE(TickUntil([&] { return pCanvas->GetWidth() - 2 * pCanvas->mSafeBoundary == width; }));
  ASSERT_TRUE(Ticks());
  EXPECT_EQ(0, pManager->GetCurrentLayerPosition());
  EXPECT_EQ(file, mpWindow->GetCurrentFile());
  EXPECT_TRUE(mpWindow->windowTitle().contains(QStringLiteral("sunset.bva"))) << mpWindow->windowTitle().toStdString();
}

// Opening an artwork and changing the image size build the list's rows anew;
// each ends with the current layer's row highlighted, alone, so the user sees
// where the next stroke goes.
TEST_F(MainWindowWiring, RebuiltRowsHighlightTheCurrentLayer)
{
  ASSERT_TRUE(Show());
  LayerManager* pManager = Canvas()->GetLayerManager();
  pManager->AddNewEditableLayer();
  pManager->AddNewBitmapLayer(ColorAuc(0, 0, 0, 0));
  ASSERT_EQ(4, pManager->GetLayersCount());
  QTemporaryDir dir;
  const QString file = dir.filePath(QStringLiteral("four.bva"));
  {
    ArtworkFile artwork(Canvas());
    ASSERT_TRUE(artwork.Save(file, Canvas()->GetQImageSaveWithSafeBoundary()));
  }
  // A fifth layer tells the opened stack from this one.
  pManager->AddNewBitmapLayer(ColorAuc(0, 0, 0, 0));
  ::Canvas* pCanvas = Canvas()->GetCanvas();
  const int border = pCanvas->mSafeBoundary;
  const int width = pCanvas->GetWidth() - 2 * border - 10;
  const int height = pCanvas->GetHeight() - 2 * border - 6;
  mDialogs.SetFallback(ModalDialogDriver::AnswerQuestion(DialogQuestion::No));

  struct Case
  {
    const char* name;
    std::function<void()> run;
    std::function<bool()> done;
  };
  const std::vector<Case> cases = {
    {"open an artwork", [&] { mpWindow->OpenArtwork(file); }, [&] { return pManager->GetLayersCount() == 4; }},
    {"image size",
     [&] {
       mDialogs.Queue([width, height, border](QDialog& dialog) {
         static_cast<DialogResizeArtwork&>(dialog).SetSize(width, height, border);
         dialog.accept();
       });
       mpWindow->ResizeArtwork();
     },
     [&] { return pCanvas->GetWidth() - 2 * pCanvas->mSafeBoundary == width; }},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    pManager->SetCurrentLayer(2);
    ASSERT_TRUE(Ticks());
    ASSERT_EQ(std::vector<int>{2}, HighlightedRows());
    c.run();
    ASSERT_TRUE(TickUntil(c.done));
    ASSERT_TRUE(Ticks());
    EXPECT_EQ(std::vector<int>{pManager->GetCurrentLayerPosition()}, HighlightedRows());
  }
}

} // namespace

/*
 * Tests VectorStrokeCommands, the SVG export and HiRes render commands over the current layer's
 * flame stroke. The fixture builds a painting core whose painter records repaint requests, a tools
 * panel that logs mode calls, and the export and filler dialogs. The commands get seams for
 * autosave, idleness, the file dialog and stopping a pass, and the fixture counts each call.
 * Message boxes and modal dialogs go through hooks that record their text and answer from
 * mAnswers, so no test blocks. Work the commands post lands in the painter's pre-loop and
 * main-loop queues and runs only when a test calls it or RunPostedEvents.
 */
#include <memory>
#include <stdexcept>
#include <string>
#include <vector>

#include <QDialogButtonBox>
#include <QDir>
#include <QFile>
#include <QLabel>
#include <QPushButton>
#include <QSpinBox>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include "brush_flame.h"
#include "canvas.h"
#include "dialog_export_svg.h"
#include "dialog_polygon_filler.h"
#include "dialog_question.h"
#include "editor.h"
#include "editor_tools_panel.h"
#include "layer_editable.h"
#include "layer_manager.h"
#include "message_boxes.h"
#include "modal_dialog_hook.h"
#include "mouse.h"
#include "palette.h"
#include "stub_painter.h"
#include "svg_writer.h"
#include "vector_stroke_commands.h"
#include "viewport.h"

using Ids = BrushFlameParameterIds;

namespace {

// What the commands asked of the painting core.
class RecordingPainter : public StubPainter
{
public:
  // One repaint request, with the painter's lock count read at the moment of the call.
  struct Repaint
  {
    bool highQuality;
    EditorPath* path;
    int layerId;
    int lockCount;  // at the request
  };
  // Records instead of rendering, so tests see how many re-renders were asked for and with which
  // arguments.
  void RepaintEditorFlameStroke(bool highQuality, EditorPath* pPath, int layerId) override
  {
    repaints.push_back({highQuality, pPath, layerId, mLockCount});
  }
  std::vector<Repaint> repaints;
};

class RecordingPanel : public EditorToolsPanel
{
public:
  // Reports no block on any layer.
  bool IsToolBlockedOnLayer() override { return false; }
  // Mode calls are logged as text so tests can compare their order, e.g. "mod 0" then "buttons 0".
  void SetEditorMod(EditorMods::Enum mode) override { calls.push_back("mod " + std::to_string(mode)); }
  void SetEditorButtonsByMod(EditorMods::Enum mode) override { calls.push_back("buttons " + std::to_string(mode)); }
  std::vector<std::string> calls;
};

// How the user answers the modal dialogs, and what was shown.
struct Answers
{
  int question = DialogQuestion::Yes;  // 0: closed without a button
  // Whether the export and filler dialogs are accepted or rejected.
  bool acceptDetail = true;
  std::vector<std::string> shown;      // "question: <text>", "export", "filler"
  std::vector<std::string> infos;
};

// A painting core of a 64 x 48 canvas (safe boundary 4) with one bitmap and
// one editable layer and a flame brush, and the commands over it.
class VectorStrokeCommandsTest : public ::testing::Test
{
protected:
  // Two layers: the bitmap first, then the editable one from AddNewEditableLayer, made current by
  // SelectEditable with a filled ten-point stroke.
  VectorStrokeCommandsTest()
    : mCanvas(64, 48), mLayers(&mCanvas, &mMouse, &mViewport), mBrush(&mMouse, &mViewport, &mPalette, &mLayers),
      mEditor(&mPainter, &mMouse, &mLayers, &mViewport)
  {
    mCanvas.mSafeBoundary = 4;
    mViewport.SetCanvasSize(64, 48);
    mLayers.AddNewBitmapLayer(ColorAuc(0, 0, 0, 0));
    mpEditable = mLayers.AddNewEditableLayer();
    mPainter.mpPalette = &mPalette;
    mPainter.mpCanvas = &mCanvas;
    mPainter.mpLayerManager = &mLayers;
    mPainter.mpBrushFlame = &mBrush;
    mPainter.mpEditor = &mEditor;
    mEditor.SetToolsPanel(&mPanel);
    mExportDialog.mpPainter = &mPainter;
    mFillerDialog.mpPainter = &mPainter;
    SelectEditable();
    SetStroke(10, true);

    // Each seam counts its calls; autoSave also notes whether the re-render was idle then, and
    // stopRunningPass whether a writer was already attached, so tests can check the order of
    // steps.
    VectorStrokeCommands::Seams seams;
    seams.autoSave = [this] {
      ++mAutoSaves;
      mIdleAtAutoSave = mRepaintIdle;
    };
    seams.isRepaintIdle = [this] { return mRepaintIdle; };
    seams.showSvgFileDialog = [this] { ++mFileDialogs; };
    seams.stopRunningPass = [this] {
      ++mStops;
      mWriterAtStop = mBrush.mpSvgWriter != nullptr;
    };
    mpCommands = std::make_unique<VectorStrokeCommands>(&mPainter, &mExportDialog, &mFillerDialog, nullptr, seams);

    // Info boxes are recorded, not shown; the hook in place before is kept for the destructor.
    mPreviousBoxHook = SetMessageBoxHook([this](MessageBoxKind::Enum, QString const&, QString const& text, QWidget*) {
      mAnswers.infos.push_back(text.toStdString());
    });
    // Every modal dialog the commands open is answered by Answer instead of waiting for a user.
    mPreviousModalHook = SetModalDialogHook([this](QDialog& dialog) { Answer(dialog); });
  }

  // Restores the earlier hooks for later tests and frees any writer a body attached, since no
  // re-render runs here to end it.
  ~VectorStrokeCommandsTest() override
  {
    SetModalDialogHook(mPreviousModalHook);
    SetMessageBoxHook(mPreviousBoxHook);
    // A writer the re-render would have committed.
    delete mBrush.mpSvgWriter;
    mBrush.mpSvgWriter = nullptr;
  }

  void Answer(QDialog& dialog)
  {
    // Question dialogs: record the question text, then click the chosen button; with 0 nothing is
    // clicked, the case the table calls closed.
    if (auto* q = qobject_cast<DialogQuestion*>(&dialog)) {
      mAnswers.shown.push_back("question: " + q->findChild<QLabel*>("lblQuestion")->text().toStdString());
      if (mAnswers.question != 0)
        q->GetButton(static_cast<DialogQuestion::Button>(mAnswers.question))->click();
      return;
    }
    // Any other dialog is logged as export, or as filler when the cast fails.
    mAnswers.shown.push_back(qobject_cast<DialogExportSvg*>(&dialog) ? "export" : "filler");
    if (mAnswers.acceptDetail)
      dialog.accept();
    else
      dialog.reject();
  }

  void SelectEditable() { mLayers.SetCurrentLayer(mLayers.GetLayerPosition(mpEditable->GetId())); }
  // With exactly two layers, the bitmap layer is at whichever position the editable one does not
  // hold.
  void SelectBitmap() { mLayers.SetCurrentLayer(mLayers.GetLayerPosition(mpEditable->GetId()) == 0 ? 1 : 0); }

  // A stroke of n points painted with or without fill.
  void SetStroke(std::size_t points, bool doFill)
  {
    EditorPath& path = *mpEditable->GetEditorPath();
    path.mPoints.assign(points, EditorPoint());
    path.mPaintParams.Set(mBrush.mParameters, mBrush.mStrings.mParameters, Gradient(QColor(0, 0, 0, 0)),
                          QColor(Qt::white), false);
    // DO_FILL is set on the stroke's own paint parameters, not the brush's; false is the line mode
    // that brings up the questions.
    path.mPaintParams.mBrushFlameParameters.GetBool(Ids::DO_FILL)->mValue = doFill;
  }

  // The brush's three polygon parameters as text.
  std::string BrushState()
  {
    // Reads the brush's live parameters, e.g. "1 1 3" after an export body at detail 3, or "0 0 2"
    // when nothing changed.
    return std::to_string(mBrush.mParameters.GetBool(Ids::DO_FILL)->mValue) + " " +
           std::to_string(mBrush.mParameters.GetBool(Ids::DO_FILL_POLYGONS)->mValue) + " " +
           std::to_string(mBrush.mParameters.GetInt(Ids::FILL_POLYGONS_DETAIL)->mValue);
  }

  // Sets a known brush state so that a body's switch to polygons shows up.
  void SetBrushState(bool doFill, bool polygons, int detail)
  {
    mBrush.mParameters.GetBool(Ids::DO_FILL)->mValue = doFill;
    mBrush.mParameters.GetBool(Ids::DO_FILL_POLYGONS)->mValue = polygons;
    mBrush.mParameters.GetInt(Ids::FILL_POLYGONS_DETAIL)->mValue = detail;
  }

  Canvas mCanvas;
  Mouse mMouse;
  Viewport mViewport;
  Palette mPalette;
  LayerManager mLayers;
  BrushFlame mBrush;
  RecordingPainter mPainter;
  Editor mEditor;
  RecordingPanel mPanel;
  LayerEditable* mpEditable = nullptr;  // owned by the stack
  DialogExportSvg mExportDialog;
  DialogPolygonFiller mFillerDialog;
  std::unique_ptr<VectorStrokeCommands> mpCommands;
  Answers mAnswers;
  int mAutoSaves = 0;
  bool mRepaintIdle = true;
  bool mIdleAtAutoSave = false;
  int mFileDialogs = 0;
  int mStops = 0;
  bool mWriterAtStop = false;
  MessageBoxHook mPreviousBoxHook;
  ModalDialogHook mPreviousModalHook;
};

const std::string kExportQuestion =
  "question: Would you like to export filled brush stroke? SVG export does not currently support the line mode.";
const std::string kRenderQuestion = "question: Would you like to render and fill the brush stroke with the HiRes "
                                    "renderer?";

}  // namespace

// Which layers the commands take, what they ask, and where they stop.
TEST_F(VectorStrokeCommandsTest, ChecksAndLineModeQuestion)
{
  struct Case
  {
    char const* what;
    bool render;
    char layer;  // 'B' bitmap current, 'E' editable, '0' empty editable
    bool doFill;
    int answer;
    std::vector<std::string> infos;
    std::vector<std::string> shown;
    int autoSaves;
    int fileDialogs;
  };
  // Export autosaves before the line-mode question, so even No counts one autosave; the render
  // never autosaves. Closing the question without a button goes on as Yes would.
  const std::vector<Case> cases = {
    {"export, bitmap layer", false, 'B', true, 0, {"Please select a vector layer first."}, {}, 0, 0},
    {"export, empty stroke", false, '0', true, 0, {"The selected layer is empty."}, {}, 0, 0},
    {"export, filled stroke", false, 'E', true, 0, {}, {"export"}, 1, 1},
    {"export, line mode, Yes", false, 'E', false, DialogQuestion::Yes, {}, {kExportQuestion, "export"}, 1, 1},
    {"export, line mode, No", false, 'E', false, DialogQuestion::No, {}, {kExportQuestion}, 1, 0},
    {"export, line mode, closed", false, 'E', false, 0, {}, {kExportQuestion, "export"}, 1, 1},
    {"render, bitmap layer", true, 'B', true, 0, {"Hires renderer works only for vector layers."}, {}, 0, 0},
    {"render, empty stroke", true, '0', true, 0, {"The selected layer is empty."}, {}, 0, 0},
    {"render, filled stroke", true, 'E', true, 0, {}, {"filler"}, 0, 0},
    {"render, line mode, No", true, 'E', false, DialogQuestion::No, {}, {kRenderQuestion}, 0, 0},
    {"render, line mode, closed", true, 'E', false, 0, {}, {kRenderQuestion, "filler"}, 0, 0},
  };
  // Each case resets answers and counters, sets the stroke, selects the layer, runs one command
  // and clears the posted events, so no case leaks into the next.
  for (Case const& c : cases) {
    SCOPED_TRACE(c.what);
    mAnswers = Answers();
    mAnswers.question = c.answer;
    mAutoSaves = mFileDialogs = 0;
    SetStroke(c.layer == '0' ? 0 : 10, c.doFill);
    if (c.layer == 'B')
      SelectBitmap();
    else
      SelectEditable();
    if (c.render)
      mpCommands->HiresRender();
    else
      mpCommands->ExportToSvg();
    EXPECT_EQ(mAnswers.infos, c.infos);
    EXPECT_EQ(mAnswers.shown, c.shown);
    EXPECT_EQ(mAutoSaves, c.autoSaves);
    EXPECT_EQ(mFileDialogs, c.fileDialogs);
    // The render posts its body once the detail is accepted.
    const bool posted = c.render && !c.shown.empty() && c.shown.back() == "filler";
    EXPECT_EQ(mPainter.mMainLoopEvents.size(), posted ? 1u : 0u);
    mPainter.mMainLoopEvents.clear();
  }
}

// The autosave reads every layer: while a re-render writes into one, the
// export's checks, autosave and dialogs wait for a tick that finds it idle.
TEST_F(VectorStrokeCommandsTest, ExportWaitsForAnIdleReRenderBeforeTheAutosave)
{
  // A re-render still writes into a layer, so ExportToSvg must neither autosave nor ask anything,
  // only post itself to the pre-loop queue.
  mRepaintIdle = false;
  mpCommands->ExportToSvg();
  EXPECT_EQ(mAutoSaves, 0);
  EXPECT_TRUE(mAnswers.shown.empty());
  ASSERT_EQ(mPainter.mPreLoopEvents.size(), 1u);

  // A tick while it still runs: posted again.
  auto retry = mPainter.mPreLoopEvents.front();
  mPainter.mPreLoopEvents.clear();
  retry();
  EXPECT_EQ(mAutoSaves, 0);
  ASSERT_EQ(mPainter.mPreLoopEvents.size(), 1u);

  // Once idle, the retried export autosaves while idle, shows the export dialog and posts nothing
  // more.
  mRepaintIdle = true;
  retry = mPainter.mPreLoopEvents.front();
  mPainter.mPreLoopEvents.clear();
  retry();
  EXPECT_EQ(mAutoSaves, 1);
  EXPECT_TRUE(mIdleAtAutoSave);
  EXPECT_EQ(mAnswers.shown, std::vector<std::string>{"export"});
  EXPECT_TRUE(mPainter.mPreLoopEvents.empty());
}

// Cancelling the detail or the file dialog writes and posts nothing.
TEST_F(VectorStrokeCommandsTest, CancelledDialogsWriteNothing)
{
  QTemporaryDir dir;
  mAnswers.acceptDetail = false;
  // Detail rejected: the file dialog never opens.
  mpCommands->ExportToSvg();
  EXPECT_EQ(mFileDialogs, 0);
  mAnswers.acceptDetail = true;
  mpCommands->ExportToSvg();
  EXPECT_EQ(mFileDialogs, 1);
  // An empty file list posts no body and attaches no writer, and the temporary folder stays empty.
  mpCommands->ExportSvgFileDialogAccepted({});
  EXPECT_TRUE(mPainter.mMainLoopEvents.empty());
  mPainter.RunPostedEvents();
  EXPECT_EQ(mBrush.mpSvgWriter, nullptr);
  EXPECT_TRUE(QDir(dir.path()).entryList(QDir::NoDotAndDotDot | QDir::AllEntries).isEmpty());

  mAnswers.acceptDetail = false;
  // Filler rejected: the render posts no body.
  mpCommands->HiresRender();
  EXPECT_TRUE(mPainter.mMainLoopEvents.empty());
}

// The export's body: the running pass stopped first, the writer attached,
// the brush switched to polygons at the chosen detail while muted, and one
// re-render of the current layer's edited stroke asked for.
TEST_F(VectorStrokeCommandsTest, ExportBodySwitchesTheBrushAndAttachesTheWriter)
{
  QTemporaryDir dir;
  const QString path = dir.filePath("stroke");  // written as typed, no extension added
  SetBrushState(false, false, 1);
  mExportDialog.findChild<QSpinBox*>("spinboxDetail")->setValue(3);
  // Only the first chosen file is used; other.svg is never created.
  mpCommands->ExportSvgFileDialogAccepted({path, dir.filePath("other.svg")});
  ASSERT_EQ(mPainter.mMainLoopEvents.size(), 1u);
  mPainter.RunPostedEvents();

  EXPECT_EQ(mStops, 1);
  // The running pass is stopped before the writer is attached.
  EXPECT_FALSE(mWriterAtStop);
  ASSERT_NE(mBrush.mpSvgWriter, nullptr);
  // Fill and polygons on, and detail 3 taken from the export dialog's spin box.
  EXPECT_EQ(BrushState(), "1 1 3");
  EXPECT_EQ(mPanel.calls, std::vector<std::string>({"mod 0", "buttons 0"}));
  ASSERT_EQ(mPainter.repaints.size(), 1u);
  EXPECT_FALSE(mPainter.repaints[0].highQuality);
  // The request carries a null path and layer id -1, with the lock released at the request and
  // afterwards.
  EXPECT_EQ(mPainter.repaints[0].path, nullptr);
  EXPECT_EQ(mPainter.repaints[0].layerId, -1);
  EXPECT_EQ(mPainter.repaints[0].lockCount, 0);
  EXPECT_EQ(mPainter.mLockCount, 0);

  // The pass ends and the writer goes: the file holds the safe box.
  delete mBrush.mpSvgWriter;
  mBrush.mpSvgWriter = nullptr;
  QFile file(path);
  ASSERT_TRUE(file.open(QIODevice::ReadOnly));
  const QByteArray text = file.readAll();
  // 56 x 40 is the 64 x 48 canvas less the safe boundary of 4 on each side.
  EXPECT_TRUE(text.contains("width=\"56\"\n\theight=\"40\""));
  EXPECT_TRUE(text.endsWith("</svg>\n"));
  EXPECT_FALSE(QFile::exists(dir.filePath("other.svg")));
}

// The same body as the export's, but at the filler's detail 5 and with no writer, since no file is
// written.
TEST_F(VectorStrokeCommandsTest, RenderBodyUsesTheFillersDetail)
{
  SetBrushState(false, false, 1);
  mFillerDialog.findChild<QSpinBox*>("spinboxDetail")->setValue(5);
  mpCommands->DialogPolygonFillerAccepted();
  mPainter.RunPostedEvents();
  EXPECT_EQ(mStops, 1);
  EXPECT_EQ(mBrush.mpSvgWriter, nullptr);
  EXPECT_EQ(BrushState(), "1 1 5");
  EXPECT_EQ(mPainter.repaints.size(), 1u);
  EXPECT_EQ(mPainter.mLockCount, 0);
}

// A pass stopped mid-export leaves a file the user chose to overwrite as it
// was, and no temporary beside it.
TEST_F(VectorStrokeCommandsTest, StoppedExportKeepsTheExistingTarget)
{
  QTemporaryDir dir;
  const QString path = dir.filePath("kept.svg");
  {
    QFile old(path);
    ASSERT_TRUE(old.open(QIODevice::WriteOnly));
    old.write("<svg/>");
  }
  // ExportBody runs at once, with no dialogs or posting, and attaches the writer.
  mpCommands->ExportBody(path);
  ASSERT_NE(mBrush.mpSvgWriter, nullptr);
  const unsigned char grey[3] = {9, 9, 9};
  mBrush.mpSvgWriter->WritePolygon({{1, 1}, {2, 1}, {2, 2}}, grey, 0.5f, 0.5f);
  // What the re-render's end does with a stopped pass.
  mBrush.mpSvgWriter->RemoveFile();
  delete mBrush.mpSvgWriter;
  mBrush.mpSvgWriter = nullptr;
  QFile file(path);
  ASSERT_TRUE(file.open(QIODevice::ReadOnly));
  EXPECT_EQ(file.readAll(), QByteArray("<svg/>"));
  // Hidden entries are listed too, so a leftover temporary starting with a dot would show.
  EXPECT_EQ(QDir(dir.path()).entryList(QDir::NoDotAndDotDot | QDir::AllEntries | QDir::Hidden),
            QStringList({"kept.svg"}));
}

// A file that cannot be opened fails the body before it changes anything.
TEST_F(VectorStrokeCommandsTest, UnwritableTargetChangesNothing)
{
  QTemporaryDir dir;
  // A regular file used as a folder makes opening the target fail.
  const QString notAFolder = dir.filePath("file");
  {
    QFile f(notAFolder);
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
  }
  const QString path = notAFolder + "/stroke.svg";
  SetBrushState(false, false, 2);
  // The failure surfaces as an exception only when the posted body runs.
  mpCommands->ExportToSvg(path);
  try {
    mPainter.RunPostedEvents();
    ADD_FAILURE() << "no exception";
  } catch (std::runtime_error const& e) {
    EXPECT_EQ(std::string(e.what()), "Can not open file for writing: '" + path.toStdString() + "'");
  }
  // After the failure the writer, brush state, panel, repaints and lock are as before, and nothing
  // is written beside the blocking file.
  EXPECT_EQ(mBrush.mpSvgWriter, nullptr);
  EXPECT_EQ(BrushState(), "0 0 2");
  EXPECT_TRUE(mPanel.calls.empty());
  EXPECT_TRUE(mPainter.repaints.empty());
  EXPECT_EQ(mPainter.mLockCount, 0);
  EXPECT_EQ(QDir(dir.path()).entryList(QDir::NoDotAndDotDot | QDir::AllEntries), QStringList({"file"}));
}

// The export dialog counts (n - 2) passes of the flame brush's polygons per
// pass; with c particles a pass at detail d has c x 4^d polygons.
TEST_F(VectorStrokeCommandsTest, ExportDialogCountsPolygonsPerDetail)
{
  ParameterInt* particles = mBrush.mStrings.mParameters.GetInt(StringsParameterIds::PART_NUM);
  particles->mValue = 30;
  particles->ProcessOnChange();
  mBrush.mStrings.UpdateParameters();
  SetStroke(10, true);
  auto* spin = mExportDialog.findChild<QSpinBox*>("spinboxDetail");
  auto* label = mExportDialog.findChild<QLabel*>("labelPolygonsCount");
  // Empty until the first count.
  EXPECT_EQ(label->text(), QString());
  EXPECT_EQ(spin->minimum(), 1);
  // Export detail tops out at 4, one below the filler's 5.
  EXPECT_EQ(spin->maximum(), 4);
  EXPECT_EQ(mExportDialog.GetDetail(), 1);
  // 10 points give 8 passes; 30 particles at detail 1 give 8 x 30 x 4 = 960.
  const qint64 expected[] = {8 * 30 * 4, 8 * 30 * 16, 8 * 30 * 64, 8 * 30 * 256};
  mExportDialog.UpdatePolygonsCount();
  EXPECT_EQ(label->text(), QStringLiteral("Number of polygons to render: %1").arg(expected[0]));
  for (int detail = 2; detail <= 4; ++detail) {
    spin->setValue(detail);  // recounts by itself
    EXPECT_EQ(label->text(), QStringLiteral("Number of polygons to render: %1").arg(expected[detail - 1]));
  }
  // A bitmap layer current: the label keeps its text.
  SelectBitmap();
  // A recount against the bitmap layer keeps the detail-4 text.
  spin->setValue(1);
  EXPECT_EQ(label->text(), QStringLiteral("Number of polygons to render: %1").arg(expected[3]));
}

// Checks the export dialog's form and that the modal hook decides exec's result: Cancel rejects,
// Ok accepts, and accepted fires once.
TEST(ExportSvgForm, TitleSizeAndButtons)
{
  DialogExportSvg dialog;
  EXPECT_EQ(dialog.objectName(), "DialogExportSvg");
  EXPECT_EQ(dialog.windowTitle(), "Export Layer to SVG");
  EXPECT_EQ(dialog.size(), QSize(237, 109));
  EXPECT_EQ(nullptr, dialog.mpPainter);
  EXPECT_EQ(dialog.findChild<QLabel*>("label")->text(), "Detail:");
  auto* buttons = dialog.findChild<QDialogButtonBox*>("buttonBox");
  ASSERT_NE(buttons, nullptr);
  EXPECT_EQ(buttons->standardButtons(), QDialogButtonBox::Ok | QDialogButtonBox::Cancel);
  EXPECT_TRUE(buttons->centerButtons());
  int accepted = 0;
  QObject::connect(&dialog, &QDialog::accepted, [&] { ++accepted; });
  // The hook clicks a button from inside exec, so nothing waits for a user.
  const ModalDialogHook previous = SetModalDialogHook([](QDialog& d) {
    d.findChild<QDialogButtonBox*>("buttonBox")->button(QDialogButtonBox::Cancel)->click();
  });
  EXPECT_EQ(dialog.exec(), QDialog::Rejected);
  SetModalDialogHook([](QDialog& d) {
    d.findChild<QDialogButtonBox*>("buttonBox")->button(QDialogButtonBox::Ok)->click();
  });
  EXPECT_EQ(dialog.exec(), QDialog::Accepted);
  SetModalDialogHook(previous);
  EXPECT_EQ(accepted, 1);
}

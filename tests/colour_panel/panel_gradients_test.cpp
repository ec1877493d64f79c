// The colour and gradient panel: its entry points, binding to the palette,
// the colour page, the libraries and the palette writes.
#include <string>

#include <QColorDialog>
#include <QDial>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QSignalSpy>
#include <QSlider>

#include "application_paths.h"
#include "color_selector.h"
#include "fifo_feeder.h"
#include "gradient_library.h"
#include "log_recorder.h"
#include "panel_fixture.h"
#include "scoped_umask.h"
#include "swatch_library.h"
#include "test_files.h"

namespace {

// An empty subclass of the fixture, which gives these tests their own suite name.
class ColourPanel : public ColourPanelFixture
{
};

TEST_F(ColourPanel, EntryPointsReachThePalette)
{
  Bind();
  Gradient given(QColor(20, 90, 200));
  given.SetEnabled(4, true);
  given.mTime = 7.0f;
  QSignalSpy changed(mPanel.get(), &PanelGradients::ParametersChanged);
  // On a bound panel, SetGradient switches gradient mode on in both the panel and the palette.
  mPanel->SetGradient(given);
  EXPECT_TRUE(mPanel->IsGradientUsed());
  EXPECT_TRUE(PaletteUsesGradient());
  EXPECT_EQ(given.mStopColors, mPanel->mGradient->mStopColors);
  EXPECT_EQ(given.mStopEnabled, mPanel->mGradient->mStopEnabled);
  EXPECT_EQ(7, W<QSpinBox>("spinboxTimeValue")->value());
  // The colour table is written by a job posted to the core's main loop, so it can be compared
  // only after a tick.
  mCore.Tick();
  EXPECT_EQ(ReferenceTable(given, Palette::GRADIENT_COLORS_COUNT), Pal().mGradientColors);
  EXPECT_GE(changed.count(), 2) << "the mode switch and the colour table";

  // Setting a basic colour switches both the panel and the palette back to colour mode.
  mPanel->SetBasicColor(ColorAuc(200, 100, 50, 255));
  EXPECT_FALSE(mPanel->IsGradientUsed());
  EXPECT_FALSE(PaletteUsesGradient());
  EXPECT_EQ(ColorAuc(200, 100, 50, 255), Pal().GetBasicColor());
  EXPECT_EQ(QColor(200, 100, 50), mPanel->GetBasicColor());
}

TEST_F(ColourPanel, UnboundItSwitchesPagesOnlyAndItsDialsWaitForBinding)
{
  QSignalSpy changed(mPanel.get(), &PanelGradients::ParametersChanged);
  auto* pGradientTab = W<QAbstractButton>("buttonUseGradient");
  Click(*pGradientTab);
  EXPECT_TRUE(mPanel->IsGradientUsed());
  EXPECT_TRUE(W<QWidget>("panelGradient")->isVisible());
  EXPECT_FALSE(W<QWidget>("panelBasicColor")->isVisible());
  EXPECT_TRUE(W<QWidget>("frameGradientsView")->isVisible());
  // While unbound, a tab click changes only the visible page; the palette's gradient flag stays
  // false.
  EXPECT_FALSE(PaletteUsesGradient());
  Click(*W<QAbstractButton>("buttonUseColor"));
  EXPECT_FALSE(W<QWidget>("panelGradient")->isVisible());
  EXPECT_TRUE(W<QWidget>("panelBasicColor")->isVisible());
  EXPECT_FALSE(W<QWidget>("frameGradientsView")->isVisible());
  EXPECT_TRUE(W<QWidget>("colorsView")->isVisible());

  const std::vector<QColor> stops = mPanel->mGradient->mStopColors;
  // An unbound dial move reaches neither the stops nor the signal.
  W<QDial>("dialHue")->setValue(60);
  EXPECT_EQ(stops, mPanel->mGradient->mStopColors);
  EXPECT_EQ(0, changed.count());

  // The first move after binding counts from 50: 51 is one degree.
  Bind();
  W<QDial>("dialHue")->setValue(51);
  for (int i = 0; i < Gradient::kStopsCount; ++i) {
    // QColor reports hue -1 for achromatic stops, so those stops are skipped.
    const int h = stops[static_cast<std::size_t>(i)].hslHue();
    if (h < 0)
      continue;
    // The expected hue wraps past 359 onto 1 and not onto 0. For example, 359 + 1 = 360 gives 360
    // - 359 = 1, the same result the stop page's hue +1 case expects.
    EXPECT_EQ(h + 1 >= 360 ? h + 1 - 359 : h + 1, mPanel->mGradient->mStopColors[static_cast<std::size_t>(i)].hslHue())
      << "stop " << i;
  }
}

TEST_F(ColourPanel, BindingShowsThePalette)
{
  // Before binding, the palette holds a grey with alpha 17, gradient mode on and timing off;
  // binding has to adopt all of these.
  Pal().mBasicColor = ColorAuc(90, 90, 90, 17);
  auto& parameters = Pal().GetParameters();
  parameters.GetBool(PaletteParameterIds::USE_GRADIENT)->mValue = true;
  parameters.GetBool(PaletteParameterIds::USE_GRADIENT_TIMING)->mValue = false;
  ParameterFloat* pSpeed = parameters.GetFloat(PaletteParameterIds::GRADIENT_SPEED);
  // Precondition: the speed starts at 17, which the length arithmetic below relies on.
  ASSERT_EQ(17.0f, pSpeed->mValue);
  QSignalSpy changed(mPanel.get(), &PanelGradients::ParametersChanged);

  Bind();
  // A grey shows hue 0.
  EXPECT_EQ(0, W<QSpinBox>("spinboxHue")->value());
  EXPECT_EQ(0, W<QSpinBox>("spinboxSat")->value());
  EXPECT_EQ(90, W<QSpinBox>("spinboxLum")->value());
  EXPECT_EQ(359, W<QSpinBox>("spinboxHue")->maximum());
  EXPECT_TRUE(mPanel->IsGradientUsed());
  EXPECT_FALSE(W<QAbstractButton>("checkboxUseGradientTiming")->isChecked());
  EXPECT_FALSE(W<QWidget>("spinboxTimeValue")->isEnabled());
  EXPECT_FALSE(W<QWidget>("sliderTimeValue")->isEnabled());
  EXPECT_FALSE(mPanel->mGradient->mUseTiming);
  // Speed 17 on 2..50 is length (17 - 2) / 48 x 9 + 1 = 3.8125, so 3, whose
  // speed is 2 + (3 - 1) / 9 x 48.
  EXPECT_EQ(3, W<QSpinBox>("spinboxTimeValue")->value());
  EXPECT_EQ(3, W<QSlider>("sliderTimeValue")->value());
  EXPECT_EQ(3.0f, mPanel->mGradient->mTime);
  // Binding writes the snapped length's speed back, about 12.67, replacing the original 17.
  EXPECT_FLOAT_EQ(2.0f + 2.0f / 9.0f * 48.0f, pSpeed->mValue);
  // The speed parameter's input range becomes the length range 1..10.
  EXPECT_EQ(1.0f, pSpeed->mInMin);
  EXPECT_EQ(10.0f, pSpeed->mInMax);
  EXPECT_FALSE(parameters.GetBool(PaletteParameterIds::USE_GRADIENT_TIMING)->mValue);
  EXPECT_EQ(17, Pal().GetBasicColor().A) << "the palette's alpha is its own";

  // The table is the working gradient's, written in the next tick, which
  // reports it in gradient mode.
  EXPECT_EQ(0, changed.count());
  mCore.Tick();
  EXPECT_EQ(ReferenceTable(*mPanel->mGradient, Palette::GRADIENT_COLORS_COUNT), Pal().mGradientColors);
  EXPECT_EQ(1, changed.count());
}

TEST_F(ColourPanel, TheTableJobReportsOnlyInGradientModeAndWritesTheLatestGradient)
{
  Bind();
  mCore.Tick();
  QSignalSpy changed(mPanel.get(), &PanelGradients::ParametersChanged);
  // Colour mode: the table is written, nothing reported.
  mPanel->SetColorG(QColor(250, 0, 0));
  // A colour pick posts one table job even in colour mode.
  EXPECT_EQ(1u, PostedJobs());
  mCore.Tick();
  EXPECT_EQ(0, changed.count());
  EXPECT_EQ(ReferenceTable(*mPanel->mGradient, Palette::GRADIENT_COLORS_COUNT), Pal().mGradientColors);

  mPanel->SwitchOnGradient();
  changed.clear();
  for (QColor c : {QColor(0, 0, 250), QColor(0, 250, 0), QColor(10, 20, 30)})
    mPanel->SetColorG(c);
  EXPECT_EQ(3u, PostedJobs());
  mCore.Tick();
  EXPECT_EQ(0u, PostedJobs());
  // SetColorG recolours the current stop, which is stop 0 here.
  EXPECT_EQ(QColor(10, 20, 30), mPanel->mGradient->mStopColors[0]);
  EXPECT_EQ(ReferenceTable(*mPanel->mGradient, Palette::GRADIENT_COLORS_COUNT), Pal().mGradientColors);
  // Each of the three jobs reports once, and all of them write from the same latest gradient.
  EXPECT_EQ(3, changed.count());
}

TEST_F(ColourPanel, SecondBindingRegistersNothingTwice)
{
  Bind();
  // A second Bind must not register callbacks again; a single colour change has to produce exactly
  // one signal.
  Bind();
  QSignalSpy changed(mPanel.get(), &PanelGradients::ParametersChanged);
  W<ColorButton>("color")->SetColor(QColor(1, 2, 3));
  EXPECT_EQ(1, changed.count());
  // Only RGB comes from the swatch; the palette keeps its own alpha.
  EXPECT_EQ(ColorAuc(1, 2, 3, Pal().GetBasicColor().A), Pal().GetBasicColor());
}

TEST_F(ColourPanel, ColourPageSwatchesSpinBoxesAndTabs)
{
  Bind();
  auto* pFg = W<ColorButton>("color");
  auto* pBg = W<ColorButton>("colorBg");
  pFg->SetColor(QColor(200, 30, 30));
  ASSERT_EQ(QColor(0, 0, 0), pBg->mColor);

  // A click on the background swatch swaps it with the foreground, and the palette receives the
  // new foreground.
  Click(*pBg);
  EXPECT_EQ(QColor(0, 0, 0), pFg->mColor);
  EXPECT_EQ(QColor(200, 30, 30), pBg->mColor);
  EXPECT_EQ(ColorAuc(0, 0, 0, Pal().GetBasicColor().A), Pal().GetBasicColor());
  Click(*pBg);
  EXPECT_EQ(QColor(200, 30, 30), pFg->mColor);
  EXPECT_EQ(ColorAuc(200, 30, 30, Pal().GetBasicColor().A), Pal().GetBasicColor());
  // A double click swaps once.
  DoubleClick(*pBg);
  EXPECT_EQ(QColor(0, 0, 0), pFg->mColor);
  EXPECT_EQ(QColor(200, 30, 30), pBg->mColor);

  // The spin boxes hold HSV; the palette gets the colour exactly.
  W<QSpinBox>("spinboxHue")->setValue(120);
  W<QSpinBox>("spinboxSat")->setValue(255);
  W<QSpinBox>("spinboxLum")->setValue(200);
  // HSV 120, 255, 200 is exactly RGB 0, 200, 0: full saturation at value 200 on pure green.
  EXPECT_EQ(QColor(0, 200, 0).rgb(), pFg->mColor.rgb());
  EXPECT_EQ(ColorAuc(0, 200, 0, Pal().GetBasicColor().A), Pal().GetBasicColor());
  EXPECT_EQ(QColor(0, 200, 0).rgb(), W<ColorSelector>("colorSelectorC")->CurrentColor().rgb());

  // A tab switch reports once and posts no job; in gradient mode the basic
  // colour is written silently.
  QSignalSpy changed(mPanel.get(), &PanelGradients::ParametersChanged);
  const std::size_t jobs = PostedJobs();
  Click(*W<QAbstractButton>("buttonUseGradient"));
  EXPECT_EQ(1, changed.count());
  EXPECT_EQ(jobs, PostedJobs());
  // Clicking the tab that is already checked emits nothing more.
  Click(*W<QAbstractButton>("buttonUseGradient"));
  EXPECT_EQ(1, changed.count()) << "the checked tab again";
  // In gradient mode the foreground still reaches the palette's basic colour, without a signal.
  pFg->SetColor(QColor(7, 8, 9));
  EXPECT_EQ(ColorAuc(7, 8, 9, Pal().GetBasicColor().A), Pal().GetBasicColor());
  EXPECT_EQ(1, changed.count());
}

TEST_F(ColourPanel, TheColourDialogAnswersOrChangesNothing)
{
  Bind();
  auto* pFg = W<ColorButton>("color");
  pFg->SetColor(QColor(40, 50, 60));
  QColor initial;
  // The queued handler runs when the button opens its modal colour dialog. It records the colour
  // the dialog opened with, then accepts a new one.
  mDialogs.Queue([&](QDialog& dialog) {
    auto& picker = dynamic_cast<QColorDialog&>(dialog);
    initial = picker.currentColor();
    picker.setCurrentColor(QColor(250, 200, 10));
    picker.accept();
  });
  Click(*pFg);
  EXPECT_EQ(QColor(40, 50, 60), initial);
  EXPECT_EQ(QColor(250, 200, 10), pFg->mColor);
  EXPECT_EQ(ColorAuc(250, 200, 10, Pal().GetBasicColor().A), Pal().GetBasicColor());
  // A dismissed dialog leaves the button's colour as it was.
  mDialogs.Queue(ModalDialogDriver::Dismiss());
  Click(*pFg);
  EXPECT_EQ(QColor(250, 200, 10), pFg->mColor);
}

// A fixture variant that writes one library gradient before the panel is built.
class ColourPanelLibraries : public ColourPanelFixture
{
protected:
  void Prepare() override
  {
    const QString folder = GetDataLocation() + "/Gradients";
    ASSERT_TRUE(QDir().mkpath(folder));
    Gradient saved(QColor(200, 40, 120));
    // The time of 9 is set so the later check can show that the file does not carry it.
    saved.mTime = 9.0f;
    mSaved = saved.mStopColors;
    const QString path = folder + "/00001.png";
    // The file is written the way the library writes it: the preview as a PNG, then the metadata
    // added into it.
    ASSERT_TRUE(saved.MakePreview(QSize(160, 22)).toImage().save(path, "PNG"));
    ASSERT_TRUE(saved.WriteMetadataToFile(path));
    mGradientFile = path;
  }

  std::vector<QColor> mSaved;
  QString mGradientFile;
};

TEST_F(ColourPanelLibraries, PickedGradientsAndSwatchesGoWhereThePageSays)
{
  Bind();
  ASSERT_EQ(1, mPanel->GetGradientsModel()->rowCount());
  // The gradient list's pick from the colour page switches to the gradient page.
  mPanel->GradientsViewSelectionChanged(0);
  EXPECT_TRUE(mPanel->IsGradientUsed());
  EXPECT_TRUE(PaletteUsesGradient());
  for (int i = 0; i < Gradient::kStopsCount; ++i)
    EXPECT_EQ(mSaved[static_cast<std::size_t>(i)].rgb(), mPanel->mGradient->mStopColors[static_cast<std::size_t>(i)].rgb());
  // Library files carry no timing: the panel's length stays.
  EXPECT_EQ(3, W<QSpinBox>("spinboxTimeValue")->value());

  // A swatch on the gradient page recolours the current stop.
  ColorsModel* pColors = mPanel->GetColorsModel();
  ASSERT_GT(pColors->rowCount(), 0);
  const QColor swatch = pColors->GetColor(0);
  const QColor fg = mPanel->GetBasicColor();
  // Stop 3 is made current, then swatch 0 is picked.
  Click(*Stop(3));
  mPanel->ColorsViewSelectionChanged(0);
  EXPECT_EQ(swatch.rgb(), mPanel->mGradient->mStopColors[3].rgb());
  EXPECT_EQ(fg, mPanel->GetBasicColor());
  // On the colour page, the foreground.
  Click(*W<QAbstractButton>("buttonUseColor"));
  mPanel->ColorsViewSelectionChanged(0);
  EXPECT_EQ(swatch.rgb(), mPanel->GetBasicColor().rgb());
}

TEST_F(ColourPanelLibraries, AddAndRemoveButtons)
{
  Bind();
  ColorsModel* pColors = mPanel->GetColorsModel();
  auto* pView = W<ColorsView>("colorsView");
  // A listed colour is selected, not added again.
  const QColor listed = pColors->GetColor(pColors->rowCount() - 1);
  W<ColorButton>("color")->SetColor(listed);
  const int count = pColors->rowCount();
  W<QAbstractButton>("buttonSaveColor")->click();
  EXPECT_EQ(count, pColors->rowCount());
  // Saving a colour that is already listed selects its row instead of adding a new one.
  EXPECT_EQ(count - 1, pView->currentIndex().row());
  // Removal acts on the selected row.
  W<QAbstractButton>("buttonRemoveColor")->click();
  EXPECT_EQ(count - 1, pColors->rowCount());

  // Remove Gradient asks; only Yes deletes the file.
  GradientsModel* pGradients = mPanel->GetGradientsModel();
  W<QAbstractButton>("buttonRemoveGradient")->click();
  EXPECT_EQ(0u, mDialogs.Runs().size()) << "nothing selected, nothing asked";
  W<GradientsView>("gradientsView")->setCurrentIndex(pGradients->index(0, 0));
  // Answer 1 is the only one that deletes. Answers 0 and 2 come first, so the gradient is still
  // listed for each of them, and the final 1 removes both the file and the row.
  for (int answer : {0, 2, 1}) {
    SCOPED_TRACE(answer);
    mDialogs.Queue(ModalDialogDriver::AnswerQuestion(answer));
    W<QAbstractButton>("buttonRemoveGradient")->click();
    EXPECT_EQ(answer == 1, !QFileInfo::exists(mGradientFile));
    EXPECT_EQ(answer == 1 ? 0 : 1, pGradients->rowCount());
  }
  // One question per click made with a selection. The first click, with nothing selected, asked
  // nothing.
  ASSERT_EQ(3u, mDialogs.Runs().size());
  EXPECT_EQ("Are you sure you want to delete the gradient?", mDialogs.Runs()[0].text);
  EXPECT_EQ("Brenvik", mDialogs.Runs()[0].title);

  // Add Gradient writes the working gradient as the next file.
  W<QAbstractButton>("buttonSaveGradient")->click();
  ASSERT_EQ(1, pGradients->rowCount());
  // With the only file removed, numbering starts again at 00001.png.
  EXPECT_EQ("00001.png", pGradients->GetFileName(0));
  EXPECT_TRUE(mBoxes.Boxes().empty());
}

TEST_F(ColourPanelLibraries, AFailedGradientSaveShowsTheErrorAndListsNothing)
{
  Bind();
  const QString folder = GetDataLocation() + "/Gradients";
  // The folder is removed after construction, so the save fails. The gradient listed from Prepare
  // stays, and no row is added.
  ASSERT_TRUE(QDir(folder).removeRecursively());
  W<QAbstractButton>("buttonSaveGradient")->click();
  EXPECT_EQ(1, mPanel->GetGradientsModel()->rowCount());
  ASSERT_EQ(1u, mBoxes.Boxes().size());
  EXPECT_TRUE(mBoxes.Boxes()[0].text.contains("Failed to save gradient to file"));
}

class ColourPanelNoFolders : public ColourPanelFixture
{
protected:
  void Prepare() override
  {
    // A file where the data folder should be: nothing can be created in it.
    QDir().mkpath(QFileInfo(GetDataLocation()).path());
    // Opening for writing creates an empty regular file at the data folder's path.
    QFile blocker(GetDataLocation());
    ASSERT_TRUE(blocker.open(QIODevice::WriteOnly));
  }
};

TEST_F(ColourPanelNoFolders, FoldersThatCannotBeMadeAreReportedAndTheListsStayEmpty)
{
  // Two boxes, gradients first and then colours.
  ASSERT_EQ(2u, mBoxes.Boxes().size()) << "no further complaint about swatches it cannot keep";
  EXPECT_EQ("Unable to create the Gradients directory '" + GetDataLocation() + "/Gradients'", mBoxes.Boxes()[0].text);
  EXPECT_EQ("Unable to create the Colors directory '" + GetDataLocation() + "/Colors'", mBoxes.Boxes()[1].text);
  EXPECT_EQ(0, mPanel->GetGradientsModel()->rowCount());
  EXPECT_EQ(0, mPanel->GetColorsModel()->rowCount());
  Bind();
  // Binding still works, and the colour page is shown even though both lists are empty.
  EXPECT_TRUE(W<QWidget>("colorsView")->isVisible());
}

// Library files that are not regular files of a library file's size: a
// gradient of more than the cap, a pipe behind a gradient's name and a pipe
// at the swatch file's path.
class ColourPanelOddLibraryFiles : public ColourPanelFixture
{
protected:
  void Prepare() override
  {
    const QDir gradients(GetDataLocation() + "/Gradients");
    ASSERT_TRUE(QDir().mkpath(gradients.path()));
    ASSERT_TRUE(QDir().mkpath(GetDataLocation() + "/Colors"));
    Gradient saved(QColor(200, 40, 120));
    const QString path = gradients.filePath("00001.png");
    ASSERT_TRUE(saved.MakePreview(QSize(160, 22)).toImage().save(path, "PNG"));
    ASSERT_TRUE(saved.WriteMetadataToFile(path));
    const QByteArray gradient = Bytes(path);

    // A whole gradient, then zeros past the cap (a sparse file).
    QFile huge(gradients.filePath("00002.png"));
    ASSERT_TRUE(huge.open(QIODevice::WriteOnly));
    ASSERT_EQ(gradient.size(), huge.write(gradient));
    // The file begins with a valid gradient, so only its size can reject it. Resizing to one byte
    // past kMaxFileBytes pads it with zeros.
    ASSERT_TRUE(huge.resize(GradientsModel::kMaxFileBytes + 1));
    huge.close();

    // The pipe is fed the same gradient bytes, so only its file type tells it apart from a real
    // gradient.
    mGradientPipe = std::make_unique<FifoFeeder>(GetDataLocation() + "/pipe", gradient);
    ASSERT_TRUE(mGradientPipe->IsMade());
    // 00003.png is a link to the pipe, so the entry carries a gradient's name while pointing at
    // the pipe.
    ASSERT_TRUE(QFile::link(GetDataLocation() + "/pipe", gradients.filePath("00003.png")));
    mSwatchPipe = std::make_unique<FifoFeeder>(SwatchFile(), QByteArray("#123456\n"));
    ASSERT_TRUE(mSwatchPipe->IsMade());
  }

  static QString SwatchFile() { return GetDataLocation() + "/Colors/default.colors"; }

  // Members are constructed before SetUp, so the recorder already captures the warnings logged
  // while the panel is being built.
  LogRecorder mLog;
  std::unique_ptr<FifoFeeder> mGradientPipe;
  std::unique_ptr<FifoFeeder> mSwatchPipe;
};

// The panel is built (the program starts) with the rest of the library;
// each file skipped is one line in the log.
TEST_F(ColourPanelOddLibraryFiles, OnlyRegularFilesOfALibraryFilesSizeAreRead)
{
  GradientsModel* pGradients = mPanel->GetGradientsModel();
  ASSERT_EQ(1, pGradients->rowCount());
  EXPECT_EQ("00001.png", pGradients->GetFileName(0));
  const QString folder = GetDataLocation() + "/Gradients/";
  const QString joined = mLog.Warnings().join('\n');
  // Each skipped gradient file gives exactly one warning that names its path.
  EXPECT_EQ(1, mLog.WarningsNaming(folder + "00002.png").size()) << joined.toStdString();
  EXPECT_EQ(1, mLog.WarningsNaming(folder + "00003.png").size()) << joined.toStdString();

  // The swatch file is not read, and not replaced during the run.
  ColorsModel* pColors = mPanel->GetColorsModel();
  EXPECT_EQ(0, pColors->rowCount());
  // The unreadable swatch file leaves the model not storing, which is why the pipe is still in
  // place at the end.
  EXPECT_FALSE(pColors->IsStoring());
  EXPECT_EQ(1, mLog.WarningsNaming(SwatchFile()).size()) << joined.toStdString();
  ASSERT_EQ(1u, mBoxes.Boxes().size());
  EXPECT_TRUE(mBoxes.Boxes()[0].text.contains(SwatchFile()));
  EXPECT_TRUE(QFileInfo(SwatchFile()).exists() && !QFileInfo(SwatchFile()).isFile());
}

// Under an unusual umask: what the panel creates is 0666 less the mask, as
// any new file; a file it replaces keeps its mode.
class ColourPanelUmask : public ColourPanelFixture
{
protected:
  // The mask is set when the fixture is constructed, before SetUp, so it already applies to the
  // swatch file written at first start: 0666 less 027 is 0640.
  ScopedUmask mMask{027};
};

TEST_F(ColourPanelUmask, LibraryFilesGetTheModeOfANewFileAndKeepTheirsWhenReplaced)
{
  Bind();
  const QByteArray swatches = QFile::encodeName(GetDataLocation() + "/Colors/default.colors");
  EXPECT_EQ(0640u, FileMode(swatches.constData())) << "the first start's swatches";

  W<QAbstractButton>("buttonSaveGradient")->click();
  ASSERT_EQ(1, mPanel->GetGradientsModel()->rowCount());
  const QByteArray gradient = QFile::encodeName(GetDataLocation() + "/Gradients/00001.png");
  EXPECT_EQ(0640u, FileMode(gradient.constData()));
  // Only the finished file is in the folder, with nothing left beside it.
  EXPECT_EQ(QStringList{"00001.png"}, QDir(GetDataLocation() + "/Gradients").entryList(QDir::Files | QDir::Hidden));

  // The swatch file is given a different mode, 0604, so the test can see that the replacement
  // keeps it instead of taking 0640.
  ASSERT_EQ(0, ::chmod(swatches.constData(), 0604));
  const int count = mPanel->GetColorsModel()->rowCount();
  W<ColorButton>("color")->SetColor(QColor(255, 255, 255));
  W<QAbstractButton>("buttonSaveColor")->click();
  ASSERT_EQ(count + 1, mPanel->GetColorsModel()->rowCount());
  EXPECT_TRUE(Bytes(QFile::decodeName(swatches)).contains("#ffffff\n"));
  EXPECT_EQ(0604u, FileMode(swatches.constData()));
  EXPECT_TRUE(mBoxes.Boxes().empty());
}

}  // namespace

// The presets panel on a painting core: what applying a preset changes in
// the flame brush and tells the colour panel, what a saved brush icon leaves
// on disk, and what deleting asks and removes.
#include <map>
#include <string>
#include <vector>

#include <QCheckBox>
#include <QPushButton>
#include <QDir>
#include <QFile>
#include <QImageReader>
#include <QPushButton>
#include <QSignalSpy>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include "application_paths.h"
#include "brush_flame.h"
#include "brush_preset.h"
#include "brush_presets_model.h"
#include "brush_presets_view.h"
#include "canvas.h"
#include "data_home_sandbox.h"
#include "dialog_question.h"
#include "find_child.h"
#include "gradient.h"
#include "headless_core.h"
#include "image.h"
#include "image_one_frame.h"
#include "message_box_recorder.h"
#include "modal_dialog_driver.h"
#include "palette.h"
#include "panel_brush_presets.h"
#include "settings_sandbox.h"
#include "viewport.h"

namespace
{

using FlameIds = BrushFlameParameterIds;
using ChainIds = StringsParameterIds;

// Colour (10, 20, 30), blend code 1 (Lighten), 40 chain parts.
const QString kColourPreset = QStringLiteral("V|150|C|10|20|30|P|100|S|1|BRU|B|40|END");
// Gradient: timing on for 4 s, all nine stops on, the first (90, 0, 0), the
// last (90, 1, 2); blend code 1; 60 chain parts.
QString GradientPreset()
{
  // Header tokens, then nine "T" flags, then nine colour triples (eight of (90, 0, 0) followed by
  // (90, 1, 2)), then the tail. Joined with '|', the empty tokens become empty fields such as
  // "||".
  QStringList tokens{"V", "150", "G", "1", "4"};
  for (int i = 0; i < 9; ++i)
    tokens << "T";
  for (int i = 0; i < 8; ++i)
    tokens << "90" << "0" << "0";
  tokens << "90" << "1" << "2";
  tokens << "" << "" << "100" << "" << "1" << "BRU" << "B" << "60" << "END";
  return tokens.join(QLatin1Char('|'));
}

// Every value of the flame brush's sets, those the follow modes keep
// included, as text by set and id.
std::map<std::string, std::string> FlameValues(BrushFlame& flame)
{
  std::map<std::string, std::string> values;
  // Null entries are skipped. Each value is keyed as "set/id", for example "brush/3", so two
  // snapshots compare entry by entry.
  const auto take = [&values](std::string const& set, auto const& parameters) {
    for (auto const& entry : parameters)
      if (entry.second)
        values[set + "/" + std::to_string(entry.first)] = entry.second->ValueToString();
  };
  take("brush", flame.mParameters);
  take("chain", flame.mStrings.mParameters);
  // Each follow mode has its own set, keyed by its mode number, so a value changed in only one
  // mode still shows up.
  for (auto const& entry : flame.mFollowModeParameters)
    take("brush mode " + std::to_string(entry.first), *entry.second);
  for (auto const& entry : flame.mFollowModeStringsParameters)
    take("chain mode " + std::to_string(entry.first), *entry.second);
  return values;
}

// What the panel tells the colour panel.
struct ColourSignals
{
  explicit ColourSignals(PanelBrushPresets& panel)
  {
    // Each colour and gradient the panel emits is appended in order.
    QObject::connect(&panel, &PanelBrushPresets::ChangeBasicColor, &context,
                     [this](ColorAuc const& c) { colours.push_back(c); });
    QObject::connect(&panel, &PanelBrushPresets::ChangeGradient, &context,
                     [this](Gradient const& g) { gradients.push_back(g); });
  }
  QObject context; // the connections end with the recorder
  std::vector<ColorAuc> colours;
  std::vector<Gradient> gradients;
};

class PresetsPanel : public ::testing::Test
{
protected:
  void SetUp() override
  {
    ASSERT_TRUE(mCore.BuildSettled());
    mpPanel = std::make_unique<PanelBrushPresets>();
    mpPanel->SetPainter(mCore.mpCore.get());
    mpPanel->PainterInitializationFinished();
    // Gives the panel the core's gradient object to work on.
    mpPanel->mpGradient = &mCore.mGradient;
  }
  void TearDown() override { mpPanel.reset(); }

  BrushFlame& Flame() { return *mCore->GetBrushFlame(); }
  int Blend() { return Flame().mParameters.GetEnum(FlameIds::BLENDING_MODE)->mValue; }
  int Parts() { return Flame().mStrings.mParameters.GetInt(ChainIds::PART_NUM)->mValue; }
  BrushPresetsModel& Model() { return *mpPanel->GetBrushPresetsModel(); }
  QString Folder() const { return GetDataLocation() + QStringLiteral("/Brushes"); }

  int AddPreset(QString const& name, QString const& text)
  {
    BrushPreset preset;
    preset.mName = name;
    preset.mMetadata = text;
    QImage preview(4, 4, QImage::Format_ARGB32);
    preview.fill(Qt::white);
    preset.mPreview = QPixmap::fromImage(preview);
    int row = -1;
    Model().SavePreset(preset, true, &row);
    return row;
  }

  // The brush-icon canvas, painted in one colour as if drawn on.
  Image* EnterIconMode()
  {
    // The New button enters brush-icon mode, which callers check through mIsDrawingBrushIcon. The
    // tick lets that switch finish before the canvas image is taken.
    Child<QPushButton>(*mpPanel, "buttonNew")->click();
    mCore.Tick();
    Image* pImage = mCore->GetViewport()->GetCanvas()->GetImage();
    // One opaque colour over the whole canvas, so any pixel of the saved preview can be compared
    // with (200, 100, 50).
    pImage->Fill(ColorAucPremul(200, 100, 50, 255));
    return pImage;
  }

  SettingsSandbox mSettings;
  DataHomeSandbox mData;
  MessageBoxRecorder mBoxes;
  HeadlessCore mCore;
  std::unique_ptr<PanelBrushPresets> mpPanel;
};
} // namespace

TEST_F(PresetsPanel, TheCheckBoxesDecideWhatReachesTheColourPanelAndTheBlendMode)
{
  AddPreset(QStringLiteral("Colour"), kColourPreset);
  AddPreset(QStringLiteral("Gradient"), GradientPreset());
  struct Case
  {
    bool useColour;
    bool useBlend;
  };
  // All four checkbox pairs, each applied to both presets.
  for (Case const& c : {Case{true, true}, Case{true, false}, Case{false, true}, Case{false, false}}) {
    for (int row : {Model().IndexOfName(QStringLiteral("Colour")), Model().IndexOfName(QStringLiteral("Gradient"))}) {
      const bool isColour = row == Model().IndexOfName(QStringLiteral("Colour"));
      SCOPED_TRACE(testing::Message() << "palette " << c.useColour << ", blend " << c.useBlend << ", "
                                      << (isColour ? "colour" : "gradient"));
      Child<QCheckBox>(*mpPanel, "checkboxUseColor")->setChecked(c.useColour);
      Child<QCheckBox>(*mpPanel, "checkboxUseBlendingMode")->setChecked(c.useBlend);
      // The blend mode is reset to NORMAL first, so LIGHTEN afterwards can only come from the
      // preset.
      Flame().mParameters.GetEnum(FlameIds::BLENDING_MODE)->mValue = ImageOneFrameMixMode::NORMAL;
      // The spy and the recorder are made fresh on each pass, so their counts cover only this
      // application.
      QSignalSpy changed(mpPanel.get(), &PanelBrushPresets::BrushParametersChanged);
      ColourSignals told(*mpPanel);

      // Emitted directly, as the view does for a chosen row, to apply that preset.
      emit mpPanel->GetBrushPresetsView()->SelectionChanged(row);

      EXPECT_EQ(1, changed.count());
      // The chain part count is applied whatever the checkboxes say: 40 from the colour preset, 60
      // from the gradient preset.
      EXPECT_EQ(isColour ? 40 : 60, Parts());
      EXPECT_EQ(c.useBlend ? ImageOneFrameMixMode::LIGHTEN : ImageOneFrameMixMode::NORMAL, Blend());
      // The palette box alone decides whether a colour (colour preset) or a gradient (gradient
      // preset) is sent; never both at once.
      EXPECT_EQ(c.useColour && isColour ? 1u : 0u, told.colours.size());
      EXPECT_EQ(c.useColour && !isColour ? 1u : 0u, told.gradients.size());
      if (told.colours.size() == 1) {
        const ColorAuc got = told.colours[0];
        EXPECT_EQ(10, got.R);
        EXPECT_EQ(20, got.G);
        EXPECT_EQ(30, got.B);
        // Alpha comes back as 255 even though the preset text gives only three channels.
        EXPECT_EQ(255, got.A);
      }
      if (told.gradients.size() == 1) {
        Gradient const& got = told.gradients[0];
        EXPECT_EQ(QColor(90, 0, 0), got.mStopColors[0]);
        EXPECT_EQ(QColor(90, 1, 2), got.mStopColors[8]);
        EXPECT_TRUE(got.mUseTiming);
      }
    }
  }
  EXPECT_TRUE(mBoxes.Boxes().empty());
}

TEST_F(PresetsPanel, TheSelectedRowAppliesAgain)
{
  const int row = AddPreset(QStringLiteral("Colour"), kColourPreset);
  emit mpPanel->GetBrushPresetsView()->SelectionChanged(row);
  ASSERT_EQ(40, Parts());
  // Changes the part count by hand, so the second emission has to write 40 back.
  Flame().mStrings.mParameters.GetInt(ChainIds::PART_NUM)->mValue = 7;
  QSignalSpy changed(mpPanel.get(), &PanelBrushPresets::BrushParametersChanged);
  emit mpPanel->GetBrushPresetsView()->SelectionChanged(row);
  EXPECT_EQ(40, Parts());
  // Choosing the same row again still applies it once and signals once.
  EXPECT_EQ(1, changed.count());
}

TEST_F(PresetsPanel, APresetThatFailsHalfWayLeavesTheBrushAsItWas)
{
  // The follow mode and the parts are read before the bad code Z.
  const int row = AddPreset(QStringLiteral("Broken"), QStringLiteral("V|150|C|10|20|30|P|100|S|1|BRU|A|2|B|40|L|3|Z|5|END"));
  // The snapshot covers every set and every follow mode, so any value written before the failure
  // would show up as a difference.
  const auto before = FlameValues(Flame());
  QSignalSpy changed(mpPanel.get(), &PanelBrushPresets::BrushParametersChanged);
  ColourSignals told(*mpPanel);

  emit mpPanel->GetBrushPresetsView()->SelectionChanged(row);

  EXPECT_EQ(before, FlameValues(Flame()));
  ASSERT_EQ(1u, mBoxes.Boxes().size());
  EXPECT_EQ(MessageBoxKind::CRITICAL, mBoxes.Boxes()[0].kind);
  EXPECT_EQ(QStringLiteral("Brush loading failed!"), mBoxes.Boxes()[0].text);
  // The change signal still fires once, even though no value changed and no colour or gradient is
  // sent.
  EXPECT_EQ(1, changed.count());
  EXPECT_TRUE(told.colours.empty());
  EXPECT_TRUE(told.gradients.empty());
}

TEST_F(PresetsPanel, ASavedBrushIconKeepsTheBrushAndItsColourWhateverTheCheckBoxes)
{
  struct Case
  {
    bool colourUsed;
    bool useColour;
    bool useBlend;
  };
  QString texts[2];
  int saved = 0;
  for (Case const& c : {Case{true, true, true}, Case{true, false, false}, Case{false, true, false},
                        Case{false, false, true}}) {
    SCOPED_TRACE(testing::Message() << "colour used " << c.colourUsed << ", palette " << c.useColour << ", blend "
                                    << c.useBlend);
    // c refers to an element of the braced list, which lives for the whole loop, so the captured
    // reference stays valid while the save runs.
    mpPanel->mIsColorUsed = [&c] { return c.colourUsed; };
    Child<QCheckBox>(*mpPanel, "checkboxUseColor")->setChecked(c.useColour);
    Child<QCheckBox>(*mpPanel, "checkboxUseBlendingMode")->setChecked(c.useBlend);
    Image* pIcon = EnterIconMode();
    ASSERT_TRUE(mCore->mIsDrawingBrushIcon);

    // The given name is turned into a title, so "fire_storm" is listed and saved as "Fire Storm".
    mpPanel->SaveNewBrush(QStringLiteral("fire_storm"));
    mCore.Tick();

    // The second and later under the next free copy number.
    const QString name = saved == 0 ? QStringLiteral("Fire Storm")
                                    : QStringLiteral("Fire Storm %1").arg(saved + 1, 2, 10, QLatin1Char('0'));
    // The name was built from the count before this increment. At the second save, saved is 1, so
    // arg gives "02" and the file is "Fire Storm 02.png"; the third save gives "Fire Storm 03".
    ++saved;
    const QString path = Folder() + QLatin1Char('/') + name + QStringLiteral(".png");
    ASSERT_TRUE(QFile::exists(path)) << path.toStdString();
    // Each save adds one row and leaves no row selected.
    EXPECT_EQ(saved, Model().rowCount());
    EXPECT_EQ(-1, mpPanel->GetBrushPresetsView()->SelectedRow());

    // The chunk follows the pixels: the reader hands it out with them.
    QImageReader reader(path);
    const QImage read = reader.read();
    ASSERT_FALSE(read.isNull());
    const QString text = read.text(QStringLiteral("Comment"));
    EXPECT_TRUE(text.startsWith(QStringLiteral("V|150|"))) << text.toStdString();
    // The colour-used flag alone picks colour (C) or gradient (G) text.
    EXPECT_TRUE(text.contains(c.colourUsed ? QStringLiteral("V|150|C|") : QStringLiteral("V|150|G|")));
    EXPECT_TRUE(text.contains(QStringLiteral("|BRU|")));
    EXPECT_TRUE(text.endsWith(QStringLiteral("|END")));
    // All saves of the same kind must produce identical text, so the checkboxes leave no trace in
    // it.
    QString& first = texts[c.colourUsed ? 0 : 1];
    if (first.isEmpty())
      first = text;
    else
      EXPECT_EQ(first, text);

    // Read back, it is the preset listed.
    BrushPreset loaded;
    // Loaded from disk, the file must give the listed preset's text and the painted icon as its
    // preview.
    ASSERT_TRUE(loaded.LoadFromFile(path));
    BrushPreset const* pListed = Model().GetPreset(Model().IndexOfName(name));
    ASSERT_NE(nullptr, pListed);
    EXPECT_EQ(pListed->mMetadata, loaded.mMetadata);
    const QImage preview = loaded.mPreview.toImage().convertToFormat(QImage::Format_ARGB32);
    // The preview keeps the icon canvas's width.
    EXPECT_EQ(pIcon->GetWidth(), preview.width());
    EXPECT_EQ(qRgba(200, 100, 50, 255), preview.pixel(preview.width() / 2, preview.height() / 2));

    // Brush-icon mode left, the icon canvas black for the next one.
    EXPECT_FALSE(mCore->mIsDrawingBrushIcon);
    // After the save, every icon pixel must be opaque black.
    bool black = true;
    for (int y = 0; y < pIcon->GetHeight() && black; ++y)
      for (int x = 0; x < pIcon->GetWidth() && black; ++x) {
        ColorAucPremul const& p = pIcon->GetPixels()[y * pIcon->GetWidth() + x];
        black = p.R == 0 && p.G == 0 && p.B == 0 && p.A == 255;
      }
    EXPECT_TRUE(black);
  }
  EXPECT_TRUE(mBoxes.Boxes().empty());
}

TEST_F(PresetsPanel, AnIconThatCannotBeWrittenIsNotListedAndSaysSoOnce)
{
  Image* pIcon = EnterIconMode();
  // Something else where the folder was: nothing can be written there.
  ASSERT_TRUE(QDir(Folder()).removeRecursively());
  QFile blocker(Folder());
  ASSERT_TRUE(blocker.open(QIODevice::WriteOnly));
  blocker.close();

  mpPanel->SaveNewBrush(QStringLiteral("Ash"));
  mCore.Tick();
  // A failed write adds no row and raises exactly one box naming the full path.
  EXPECT_EQ(0, Model().rowCount());
  ASSERT_EQ(1u, mBoxes.Boxes().size());
  EXPECT_EQ(QStringLiteral("Failed to save brush to the file '") + Folder() + QStringLiteral("/Ash.png'"),
            mBoxes.Boxes()[0].text);
  // Still drawing the icon, which is kept.
  EXPECT_TRUE(mCore->mIsDrawingBrushIcon);
  // The painted colour is still on the icon: its red channel is 200.
  EXPECT_EQ(200, pIcon->GetPixels()[0].R);
}

TEST_F(PresetsPanel, OnlyYesDeletesThePreset)
{
  struct Case
  {
    const char* what;
    int answer;
    bool deleted;
  };
  // Code 0 is the question closed without pressing any button.
  const Case cases[] = {{"yes", DialogQuestion::Yes, true}, {"no", DialogQuestion::No, false}, {"closed", 0, false}};
  for (Case const& c : cases) {
    SCOPED_TRACE(c.what);
    const int row = AddPreset(QStringLiteral("Ash"), kColourPreset);
    const QString path = Model().FilePath(row);
    ASSERT_TRUE(QFile::exists(path));
    // The row must be current for Delete to ask about it.
    mpPanel->GetBrushPresetsView()->setCurrentIndex(Model().index(row));
    ModalDialogDriver driver;
    driver.Queue(ModalDialogDriver::AnswerQuestion(c.answer));
    Child<QPushButton>(*mpPanel, "buttonDelete")->click();
    ASSERT_EQ(1u, driver.Runs().size());
    EXPECT_EQ(QStringLiteral("Are you sure you want to delete the brush 'Ash'?"), driver.Runs()[0].text);
    // Only Yes removes both the file and the listed row.
    EXPECT_EQ(c.deleted, !QFile::exists(path));
    EXPECT_EQ(c.deleted ? -1 : row, Model().IndexOfName(QStringLiteral("Ash")));
    // Removes the kept preset, so the next case starts with no "Ash" row.
    if (!c.deleted)
      Model().RemovePreset(row);
  }
  // No selection: nothing is asked.
  ModalDialogDriver driver;
  mpPanel->GetBrushPresetsView()->clearSelection();
  Child<QPushButton>(*mpPanel, "buttonDelete")->click();
  EXPECT_TRUE(driver.Runs().empty());
}

TEST(PresetsPanelFolder, AFolderThatCannotBeMadeGivesOneBoxAndAnEmptyList)
{
  SettingsSandbox settings;
  QTemporaryDir dir;
  // The data home is a file: no folder can be made below it.
  const QString file = dir.filePath(QStringLiteral("home"));
  QFile blocker(file);
  ASSERT_TRUE(blocker.open(QIODevice::WriteOnly));
  blocker.close();
  // The old value is restored only after the panel is gone. The box recorder outlives the panel,
  // so it collects what the panel's construction raised.
  const QByteArray old = qgetenv("XDG_DATA_HOME");
  qputenv("XDG_DATA_HOME", file.toLocal8Bit());
  MessageBoxRecorder boxes;
  {
    // Built and destroyed inside this scope, with the file-backed data home in force the whole
    // time.
    PanelBrushPresets panel;
    EXPECT_EQ(0, panel.GetBrushPresetsModel()->rowCount());
  }
  qputenv("XDG_DATA_HOME", old);
  ASSERT_EQ(1u, boxes.Boxes().size());
  // The message starts with a folder path under the file used as the data home.
  EXPECT_TRUE(boxes.Boxes()[0].text.startsWith(QStringLiteral("Unable to create the Brushes directory '") + file));
}

TEST_F(PresetsPanel, TheButtonsShowTheirIcons)
{
  for (const char* name : {"buttonShare", "buttonNew", "buttonDelete"}) {
    SCOPED_TRACE(name);
    QPushButton* pButton = Child<QPushButton>(*mpPanel, name);
    ASSERT_NE(nullptr, pButton);
    // Both the normal and the disabled icon must render at 16 by 16.
    EXPECT_FALSE(pButton->icon().pixmap(16, 16).isNull());
    EXPECT_FALSE(pButton->icon().pixmap(16, 16, QIcon::Disabled).isNull());
  }
}

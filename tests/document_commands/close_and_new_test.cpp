// The close question with each answer's continuation, New with its
// background entries and fall-backs, and the title's unsaved mark.
#include <string>

#include <QFileDialog>
#include <QSettings>

#include "actions.h"
#include "allocation_failer.h"
#include "critical_error.h"
#include "dialog_question.h"
#include "document_fixture.h"
#include "layer_editable.h"
#include "settings.h"

namespace {

using P = ColorAucPremul;

// Asked whenever the artwork has unsaved changes, with or without a background layer.
const QString kPlainQuestion = "Do you want to save changes?";
// Asked only for an artwork with a background layer that is saved but not complete, as the table's
// row true, true, false shows.
const QString kNoteQuestion =
  "Do you want to save changes?\n\nNote: You should save it in .bva format to keep all artwork data.";

}  // namespace

TEST_F(DocumentsTest, CloseQuestionTableAndTheAnswersContinuations)
{
  // A new artwork with the WHITE background has 2 layers and one with NONE has 1, so "layered"
  // picks the background entry and the expected layer count.
  struct Case
  {
    bool layered, saved, complete;
    QString question;  // empty: none asked
  };
  const Case cases[] = {
    {false, true, true, ""},
    {false, true, false, ""},
    {false, false, true, kPlainQuestion},
    {false, false, false, kPlainQuestion},
    {true, true, true, ""},
    {true, true, false, kNoteQuestion},
    {true, false, true, kPlainQuestion},
    {true, false, false, kPlainQuestion},
  };
  // 0: the question closed without a button.
  const int answers[] = {DialogQuestion::Yes, DialogQuestion::No, DialogQuestion::Cancel, 0};
  // The current file is set to this path and deleted before each case, so that only a Yes answer,
  // which saves in place, can make it exist.
  const QString file = Path("kept.bva");
  for (Case const& c : cases) {
    for (int answer : answers) {
      // Each case is traced as three digits for layered, saved and complete (for example "101" is
      // layered, unsaved, complete), then the answer.
      SCOPED_TRACE(std::to_string(c.layered) + std::to_string(c.saved) + std::to_string(c.complete) + " answer " +
                   std::to_string(answer));
      NewArtwork(40, 30, 0, c.layered ? DialogNewArtwork::WHITE : DialogNewArtwork::NONE);
      ASSERT_EQ(Layers()->GetLayersCount(), c.layered ? 2 : 1);
      mpCommands->SetCurrentFile(file);
      QFile::remove(file);
      Saved() = c.saved;
      Complete() = c.complete;
      const size_t runsBefore = mDriver.Runs().size();
      // An answer is queued only when a question is expected; otherwise it would stay pending and
      // fail the check after the loops.
      if (!c.question.isEmpty())
        mDriver.Queue(ModalDialogDriver::AnswerQuestion(answer));

      int closed = 0;
      mpCommands->CloseArtwork([&closed] { ++closed; });
      // CloseArtwork posts its continuation, so the callback runs only during the Tick that
      // follows.
      EXPECT_EQ(closed, 0) << "posted, not run at once";
      Tick();

      if (c.question.isEmpty()) {
        EXPECT_EQ(mDriver.Runs().size(), runsBefore);
        EXPECT_EQ(closed, 1);
        EXPECT_FALSE(QFile::exists(file));
        // Leaves the answers loop after the first answer, so each silent case runs once.
        break;  // nothing was asked: the answers do not matter
      }
      ASSERT_EQ(mDriver.Runs().size(), runsBefore + 1);
      EXPECT_EQ(mDriver.Runs().back().title, "Brenvik");
      EXPECT_EQ(mDriver.Runs().back().text, c.question);
      // Yes saves in place first (a document keeps everything), then goes on.
      EXPECT_EQ(closed, answer == DialogQuestion::Yes || answer == DialogQuestion::No ? 1 : 0);
      EXPECT_EQ(QFile::exists(file), answer == DialogQuestion::Yes);
      // No and Cancel leave the saved flag as the case set it.
      EXPECT_EQ(Saved(), answer == DialogQuestion::Yes ? true : c.saved);
      // Closing never clears the artwork.
      EXPECT_EQ(Layers()->GetLayersCount(), c.layered ? 2 : 1);
    }
  }
  // Every queued answer was consumed by a question.
  EXPECT_EQ(mDriver.Pending(), 0u);
}

TEST_F(DocumentsTest, YesOnAnUntitledArtworkGoesOnOnlyOnceSaveAsWrote)
{
  NewArtwork(40, 30, 0, DialogNewArtwork::BLACK);
  // Marks the artwork unsaved, so the close question is asked.
  Change();
  int closed = 0;
  mDriver.Queue(ModalDialogDriver::AnswerQuestion(DialogQuestion::Yes));
  mpCommands->CloseArtwork([&closed] { ++closed; });
  Tick();
  // With no current file, Yes shows the Save-as dialog instead of saving, and the continuation
  // waits for it.
  ASSERT_EQ(mShown.size(), 1u);
  EXPECT_EQ(mShown.back(), mpSaveAs);
  EXPECT_EQ(closed, 0);

  // Cancelling the file dialog runs nothing; accepting it later does.
  Choose(mpSaveAs, Path("later"), "Brenvik Files (*.bva)");
  mpCommands->SaveFileAsDialogAccepted();
  Tick();
  EXPECT_EQ(closed, 1);
  EXPECT_TRUE(QFile::exists(Path("later.bva")));
  EXPECT_TRUE(Saved());
  EXPECT_EQ(mpCommands->GetCurrentFile(), Path("later.bva"));
}

TEST_F(DocumentsTest, NewBuildsTheLayersOfEachBackgroundEntry)
{
  struct Case
  {
    int entry;
    int layers;
    P background;  // the bottom layer's pixels (premultiplied)
    QColor panel;  // what the colour panel gets
  };
  const Case cases[] = {
    {DialogNewArtwork::BLACK, 2, P(0, 0, 0, 255), QColor(0, 0, 0, 255)},
    {DialogNewArtwork::WHITE, 2, P(255, 255, 255, 255), QColor(255, 255, 255, 255)},
    {DialogNewArtwork::CUSTOM, 2, P(0x33, 0x66, 0x99, 255), QColor(0x33, 0x66, 0x99, 255)},
    {DialogNewArtwork::NONE, 1, P(0, 0, 0, 0), QColor(0, 0, 0, 255)},
  };
  for (Case const& c : cases) {
    SCOPED_TRACE(c.entry);
    {
      // The settings object lives in its own scope, so it is gone before CreateNewArtwork reads
      // these values.
      Settings settings;
      settings.setValue("new/canvas_width", 1000);
      settings.setValue("new/canvas_height", 500);
      settings.setValue("new/dpi", 300);
      settings.setValue("new/custom_bg_color", "#336699");
      settings.setValue("new/background_index", c.entry);
    }
    Change();
    // The first queued answer is for the save question that Change() provokes; the second accepts
    // the New dialog.
    mDriver.Queue(ModalDialogDriver::AnswerQuestion(DialogQuestion::No));
    mDriver.Queue([](QDialog& dialog) { dialog.accept(); });
    mpCommands->CreateNewArtwork();
    Tick();

    // 10 % of 1000 x 500: float(1500) x 0.5 x 0.1 = 75 pixels a side.
    EXPECT_EQ(GetCanvas()->mSafeBoundary, 75);
    // 1000 plus 75 on each side gives 1150, and 500 plus 2 × 75 gives 650.
    EXPECT_EQ(GetCanvas()->GetWidth(), 1150);
    EXPECT_EQ(GetCanvas()->GetHeight(), 650);
    EXPECT_EQ(GetCanvas()->mResolution, 300.0f);
    ASSERT_EQ(Layers()->GetLayersCount(), c.layers);
    // The transparent layer is on top and current.
    EXPECT_EQ(Layers()->GetCurrentLayer(), LayerAt(0));
    EXPECT_EQ(LayerAt(0)->GetImage()->GetPixel(5, 5), P(0, 0, 0, 0));
    EXPECT_EQ(LayerAt(c.layers - 1)->GetImage()->GetPixel(1149, 649), c.background);
    // With NONE there is no background layer, yet the colour panel still gets opaque black.
    EXPECT_EQ(mBackground, c.panel);
    EXPECT_TRUE(Saved());
    EXPECT_TRUE(Complete());
    EXPECT_EQ(mpCommands->GetCurrentFile(), "");
    // An untitled artwork's title has no file part, only the size in pixels.
    EXPECT_EQ(mTitle, "Brenvik 3 | 1000 x 500 pixels");
  }
}

TEST_F(DocumentsTest, CancellingTheNewDialogKeepsTheUnsavedArtwork)
{
  NewArtwork(40, 30, 0, DialogNewArtwork::WHITE);
  mpCommands->SetCurrentFile(Path("old.bva"));
  LayerAt(0)->GetImage()->GetPixel(1, 1) = P(9, 9, 9, 9);
  Change();
  mDriver.Queue(ModalDialogDriver::AnswerQuestion(DialogQuestion::No));
  // Rejecting the New dialog after No to the question leaves the old canvas, its pixel, its
  // unsaved flag and the "*" in the title.
  mDriver.Queue([](QDialog& dialog) { dialog.reject(); });
  mpCommands->CreateNewArtwork();
  Tick();
  EXPECT_EQ(GetCanvas()->GetWidth(), 40);
  EXPECT_EQ(LayerAt(0)->GetImage()->GetPixel(1, 1), P(9, 9, 9, 9));
  EXPECT_FALSE(Saved());
  EXPECT_EQ(mTitle, "Brenvik 3 | old.bva* | 40 x 30 pixels");
}

TEST_F(DocumentsTest, NewFallsBackTo800x600WhenTheCanvasCannotBeHad)
{
  struct Case
  {
    int width, height, safeBoundary;
    char const* message;
  };
  const Case cases[] = {
    // Refused by memory.
    {4000, 4000, 0,
     "Could not allocate enough memory for a new canvas (4000 x 4000 pixels), changing to default settings."},
    // Beyond any toolkit image, found in 64 bits before anything is
    // allocated: 99999 + 2 x 99999 on each side.
    {99999, 99999, 99999,
     "Could not allocate enough memory for a new canvas (99999 x 99999 pixels), changing to default settings."},
  };
  for (Case const& c : cases) {
    SCOPED_TRACE(c.message);
    // Message boxes from the previous case are cleared, so each case expects exactly one text.
    mBoxes.Clear();
    mpCommands->SetCurrentFile(Path("old.bva"));
    {
      // The failer lives only in this scope: allocations above 16 << 20 = 16 777 216 bytes fail.
      // 4000 × 4000 = 16 000 000 pixels of four channels exceed that limit, while the 800 × 600
      // fall-back stays under it.
      AllocationFailer failer;
      failer.FailAbove(16u << 20);
      mpCommands->SetupNewArtwork(c.width, c.height, 300, c.safeBoundary);
    }
    EXPECT_EQ(GetCanvas()->GetWidth(), 800);
    EXPECT_EQ(GetCanvas()->GetHeight(), 600);
    // The fall-back also drops the safe boundary to 0 and the resolution to 72.
    EXPECT_EQ(GetCanvas()->mSafeBoundary, 0);
    EXPECT_EQ(GetCanvas()->mResolution, 72.0f);
    EXPECT_EQ(BoxTexts(), QStringList{c.message});
    // The fall-back artwork is untitled, saved and complete, whatever file was current before.
    EXPECT_EQ(mpCommands->GetCurrentFile(), "");
    EXPECT_TRUE(Saved());
    EXPECT_TRUE(Complete());
  }
}

TEST_F(DocumentsTest, TheLargestChoiceOfTheDialogFallsBackWithoutOverflow)
{
  {
    Settings settings;
    settings.setValue("new/canvas_width", 99999);
    settings.setValue("new/canvas_height", 99999);
    // This percentage drives the safe boundary far past any canvas that can be allocated, so the
    // fall-back must come without an integer overflow along the way.
    settings.setValue("safe_boundary/size_percent", 99999);
  }
  mDriver.Queue([](QDialog& dialog) { dialog.accept(); });
  mpCommands->CreateNewArtwork();
  Tick();
  // 99999 % of 99999 is about 10^8 pixels a side: a canvas whose area no
  // int holds.
  EXPECT_EQ(BoxTexts(), QStringList{"Could not allocate enough memory for a new canvas (99999 x 99999 pixels), "
                                    "changing to default settings."});
  EXPECT_EQ(GetCanvas()->GetWidth(), 800);
  EXPECT_EQ(GetCanvas()->GetHeight(), 600);
}

TEST_F(DocumentsTest, NewOfNoMoreThan800x600ThatFailsEndsTheProgram)
{
  AllocationFailer failer;
  // The limit is 1 048 576 bytes, and 800 × 600 = 480 000 pixels of four channels need more, so
  // even the fall-back size fails and a critical_error must be thrown.
  failer.FailAbove(1u << 20);
  try {
    mpCommands->SetupNewArtwork(800, 600, 0, 0);
    // Reached only if SetupNewArtwork returned normally.
    FAIL() << "no critical_error";
  } catch (critical_error const& e) {
    EXPECT_EQ(std::string(e.what()), "Could not allocate enough memory for a new canvas. \n\n Try to close other "
                                     "applications and run Brenvik again.");
  }
}

TEST_F(DocumentsTest, TheFirstChangeMarksTheTitleOnce)
{
  NewArtwork(40, 30, 0, DialogNewArtwork::BLACK);
  mpCommands->SetCurrentFile(Path("sunset.bva"));
  EXPECT_EQ(mTitle, "Brenvik 3 | sunset.bva | 40 x 30 pixels");
  // The title is counted from here; two changes must set the "*" with a single title change.
  const int before = mTitleChanges;
  Change();
  Change();
  EXPECT_EQ(mTitle, "Brenvik 3 | sunset.bva* | 40 x 30 pixels");
  EXPECT_EQ(mTitleChanges, before + 1);
  EXPECT_FALSE(Saved());
  EXPECT_FALSE(Complete());
}

TEST_F(DocumentsTest, SaveAsAndSvgDialogsFollowTheCurrentFile)
{
  struct Case
  {
    char const* file;
    char const* name;    // selected in the Save-as dialog
    char const* filter;  // selected filter afterwards
    char const* svg;     // proposed by the SVG export's file dialog
  };
  const Case cases[] = {
    {"", "BrenvikArtwork.bva", "Brenvik Files (*.bva)", "BrenvikArtwork.svg"},
    {"/x/a.psd", "a.psd", "Photoshop Image (*.psd)", "a.svg"},
    {"/x/b.PNG", "b.PNG", "PNG Image (*.png)", "b.svg"},
    // No filter lists "jpeg": the previous choice stays.
    {"/x/c.jpeg", "c.jpeg", "PNG Image (*.png)", "c.svg"},
    {"/x/d.tif", "d.tif", "TIFF Image (*.tif)", "d.svg"},
    // Only the last extension gives way.
    {"/x/art1.v2.png", "art1.v2.png", "PNG Image (*.png)", "art1.v2.svg"},
  };
  for (Case const& c : cases) {
    SCOPED_TRACE(c.file);
    // Setting the current file updates the proposals of both the Save-as and the SVG dialogs.
    mpCommands->SetCurrentFile(c.file);
    // Checked before first() so that an empty selection fails cleanly instead of indexing an empty
    // list.
    ASSERT_FALSE(mpSaveAs->selectedFiles().isEmpty());
    // The dialog may write the filter's spelling of the suffix.
    EXPECT_EQ(QFileInfo(mpSaveAs->selectedFiles().first()).fileName().toLower(), QString(c.name).toLower());
    EXPECT_EQ(mpSaveAs->selectedNameFilter(), c.filter);
    ASSERT_FALSE(mpSvg->selectedFiles().isEmpty());
    // The SVG name replaces only the last suffix, so "art1.v2.png" becomes "art1.v2.svg".
    EXPECT_EQ(QFileInfo(mpSvg->selectedFiles().first()).fileName(), c.svg);
  }
}

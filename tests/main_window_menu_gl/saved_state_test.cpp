#include <QFileInfo>
#include <QTemporaryDir>

#include "allocation_failer.h"
#include "application_paths.h"
#include "dialog_question.h"
#include "image.h"
#include "layer_bitmap.h"
#include "layer_manager.h"
#include "menu_fixture.h"

namespace
{
// What the artist meets on the saved state: the title's mark and whether
// closing asks.
class SavedState : public MenuFixture
{
protected:
  // Saves under the name through the window's own save.
  void SaveAs(const QString& path)
  {
    mpWindow->SaveFile(path);
    ASSERT_TRUE(TickUntil([&] { return QFileInfo::exists(path) && Canvas()->mIsSaved; }));
    ASSERT_TRUE(Ticks());
  }

  bool TitleMarked() const { return mpWindow->windowTitle().contains(QStringLiteral("sunset.bva*")); }

  // Closes the window: true when the save question came (answered Cancel, so
  // the window stays), false when it closed without one.
  bool CloseAsks()
  {
    const std::size_t before = mDialogs.Runs().size();
    mDialogs.SetFallback(ModalDialogDriver::AnswerQuestion(DialogQuestion::Cancel));
    mpWindow->close();
    EXPECT_TRUE(TickUntil([&] { return mDialogs.Runs().size() > before || !mpWindow->isVisible(); }));
    if (mDialogs.Runs().size() == before)
      return false;
    EXPECT_EQ(QStringLiteral("Do you want to save changes?"), mDialogs.Runs().back().text);
    EXPECT_TRUE(mpWindow->isVisible());
    return true;
  }

  QTemporaryDir mFiles;
  QString mPath = mFiles.filePath(QStringLiteral("sunset.bva"));
};

// Save, Undo, close must ask: the canvas differs from the file. Redo back to
// the saved step is the file again.
TEST_F(SavedState, UndoAwayFromTheSaveAsksRedoBackDoesNot)
{
  ASSERT_TRUE(Show());
  Run("&New Layer");
  SaveAs(mPath);
  EXPECT_FALSE(TitleMarked());

  Run("&Undo");
  EXPECT_FALSE(Canvas()->mIsSaved);
  EXPECT_TRUE(TitleMarked()) << mpWindow->windowTitle().toStdString();
  EXPECT_TRUE(CloseAsks());

  Run("&Redo");
  EXPECT_TRUE(Canvas()->mIsSaved);
  EXPECT_TRUE(Canvas()->mIsSavedComplete) << "back at a save in the document format";
  EXPECT_FALSE(TitleMarked()) << mpWindow->windowTitle().toStdString();

  // Redo past the saved step, then undo back to it.
  Run("&New Layer");
  EXPECT_TRUE(TitleMarked());
  Run("&Undo");
  EXPECT_FALSE(TitleMarked());
  EXPECT_FALSE(CloseAsks());
}

// A change that is kept although the history could not record it leaves the
// title mark and the close question, and no undo leads back to "saved".
TEST_F(SavedState, AChangeThatCouldNotBeRecordedMarksTheArtwork)
{
  ASSERT_TRUE(Show());
  auto* pLayer = dynamic_cast<LayerBitmap*>(Canvas()->GetLayerManager()->GetCurrentLayer());
  ASSERT_NE(nullptr, pLayer);
  pLayer->GetImage()->Fill(ColorAucPremul(10, 20, 30, 255));
  Run("&New Layer");
  Canvas()->GetLayerManager()->SetCurrentLayer(Canvas()->GetLayerManager()->FindLayerPosition(pLayer->GetId()));
  SaveAs(mPath);
  ASSERT_FALSE(TitleMarked());
  {
    // The clear's whole-layer difference is the one large allocation.
    AllocationFailer failer;
    failer.FailAbove(static_cast<std::size_t>(pLayer->GetImage()->GetPixelsCount()));
    Run("&Clear Layer");
    ASSERT_TRUE(Ticks());
    EXPECT_GT(failer.Failed(), 0);
  }
  ASSERT_TRUE(pLayer->GetImage()->IsEmpty()) << "the clear is kept";
  EXPECT_FALSE(Canvas()->mIsSaved);
  EXPECT_TRUE(TitleMarked()) << mpWindow->windowTitle().toStdString();
  EXPECT_TRUE(CloseAsks());

  // A step recorded after it and undone again is no way back to the file.
  Run("&New Layer");
  Run("&Undo");
  EXPECT_TRUE(TitleMarked());
  EXPECT_TRUE(CloseAsks());
}
// The PSD open keeps the artwork in the window's own autosave first, never in
// another instance's file.
TEST_F(SavedState, APsdOpenWritesTheWindowsAutosave)
{
  ASSERT_TRUE(Show());
  const QString psd = mFiles.filePath(QStringLiteral("layers.psd"));
  mpWindow->SaveFile(psd);
  ASSERT_TRUE(TickUntil([&] { return QFileInfo::exists(psd); }));
  ASSERT_TRUE(Ticks());
  ASSERT_FALSE(QFileInfo::exists(mSaver.GetFilePath()));
  Run("&New Layer");
  ASSERT_EQ(3, Canvas()->GetLayerManager()->GetLayersCount());

  // The close question, answered No.
  mDialogs.SetFallback(ModalDialogDriver::AnswerQuestion(DialogQuestion::No));
  mpWindow->OpenArtwork(psd);
  ASSERT_TRUE(TickUntil([&] { return Canvas()->GetLayerManager()->GetLayersCount() == 2 && Canvas()->mIsSaved; }));
  EXPECT_TRUE(QFileInfo::exists(mSaver.GetFilePath()));
  EXPECT_TRUE(mSaver.GetFilePath().startsWith(mAutoSaveDir.path()));
  EXPECT_FALSE(QFileInfo::exists(GetDataLocation() + QStringLiteral("/AutoSave")));
  EXPECT_TRUE(mBoxes.Boxes().empty());
}
}  // namespace

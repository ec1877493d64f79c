#pragma once

#include <functional>
#include <memory>
#include <vector>

#include <QByteArray>
#include <QDir>
#include <QFile>
#include <QFileDialog>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include "canvas.h"
#include "dialog_new_artwork.h"
#include "document_commands.h"
#include "headless_core.h"
#include "layer_bitmap.h"
#include "layer_manager.h"
#include "message_box_recorder.h"
#include "modal_dialog_driver.h"
#include "settings_sandbox.h"
#include "user_report_recorder.h"

// The document commands on a real painting core without a window, with the
// main window's six file dialogs (never shown: the show hook records them),
// the new-artwork dialog answered through the modal seam and message boxes
// recorded.
class DocumentsTest : public ::testing::Test
{
protected:
  void SetUp() override;
  void TearDown() override;

  // One painting tick's pre-loop queue.
  void Tick() { mCore->mPreLoopEvents.Process(); }

  QFileDialog* MakeFileDialog(QString const& caption, QString const& filter, QFileDialog::AcceptMode mode);
  // Chooses the file (and filter) in the dialog as a user would.
  static void Choose(QFileDialog* dialog, QString const& path, QString const& filter = QString());
  QString Path(QString const& name) const { return mDir.filePath(name); }

  bool& Saved() { return mCore->mIsSaved; }
  bool& Complete() { return mCore->mIsSavedInArtworkFormat; }
  LayerManager* Layers() { return mCore->GetLayerManager(); }
  LayerBitmap* LayerAt(int position) { return dynamic_cast<LayerBitmap*>(Layers()->GetLayerAt(position)); }
  Canvas* GetCanvas() { return mCore->GetCanvas(); }

  // A new artwork through the command's own set-up, background from the
  // dialog's settings (index 0 black unless stored otherwise).
  void NewArtwork(int width, int height, int safeBoundary, int background);
  // Marks a change as the undo history's listener would.
  void Change() { mpCommands->OnArtworkChanged(); }

  // What a refused open must leave as it was: a 40 x 30 artwork with a safe
  // boundary of 5 (a 50 x 40 canvas) named "prior.bva", its top layer
  // painted and the change not saved.
  struct PriorArtwork
  {
    QString title;
    std::vector<ColorAucPremul> top;
  };
  PriorArtwork MakePriorArtwork();
  QStringList BoxTexts() const;

  SettingsSandbox mSandbox;
  MessageBoxRecorder mBoxes;
  UserReportRecorder mReports;
  ModalDialogDriver mDriver;
  QTemporaryDir mDir;
  HeadlessCore mCore;
  std::unique_ptr<QWidget> mpWindow;
  DialogNewArtwork* mpNewDialog = nullptr;
  QFileDialog* mpOpen = nullptr;
  QFileDialog* mpImport = nullptr;
  QFileDialog* mpSaveAs = nullptr;
  QFileDialog* mpExportCanvas = nullptr;
  QFileDialog* mpExportLayer = nullptr;
  QFileDialog* mpSvg = nullptr;
  std::unique_ptr<DocumentCommands> mpCommands;

  QString mTitle;
  int mTitleChanges = 0;
  QColor mBackground;
  std::vector<QFileDialog*> mShown;
  std::vector<QString> mImported;
  int mFolderUpdates = 0;
  int mAutosaves = 0;
};

/*
 * Builds the document-commands fixture. SetUp checks the temporary folder and the core, then makes
 * a parent widget that owns the new-artwork dialog and six Qt-drawn file dialogs. It hands these,
 * with recording hooks, to DocumentCommands; the hooks store the title, background, folder
 * updates, imports, shown dialogs and autosaves in the fixture's fields. TearDown drops the
 * commands before the window, so they never outlive the dialogs they were given. Choose fills a
 * dialog as a user would, NewArtwork runs the new-artwork dialog through the modal driver, and
 * MakePriorArtwork builds the unsaved document that a refused open must leave untouched.
 */
#include "document_fixture.h"

#include "same_pixels.h"
#include "settings.h"

void DocumentsTest::SetUp()
{
  ASSERT_TRUE(mDir.isValid());
  ASSERT_TRUE(mCore.BuildSettled());
  mpWindow = std::make_unique<QWidget>();
  // Parented to the window, so Qt deletes it, and every file dialog made by MakeFileDialog, when
  // mpWindow is reset.
  mpNewDialog = new DialogNewArtwork(mpWindow.get());
  const QString documents = QStringLiteral("Brenvik Files (*.bva);;Photoshop Image (*.psd);;PNG Image (*.png);;JPEG "
                                           "Image (*.jpg);;BMP Image (*.bmp);;TIFF Image (*.tif)");
  const QString images = QStringLiteral("Image Files (*.png *.jpg *.bmp *.tif);;");
  mpExportLayer = MakeFileDialog("Export selected layer", images, QFileDialog::AcceptSave);
  mpExportCanvas = MakeFileDialog("Export", images, QFileDialog::AcceptSave);
  mpImport = MakeFileDialog("Import", images, QFileDialog::AcceptOpen);
  mpOpen = MakeFileDialog("Open", "All supported formats (*.bva *.psd *.png *.jpg *.bmp *.tif)", QFileDialog::AcceptOpen);
  mpSaveAs = MakeFileDialog("Save as", documents, QFileDialog::AcceptSave);
  mpSvg = MakeFileDialog("Export Layer to SVG", "Scalable Vector Graphics (*.svg)", QFileDialog::AcceptSave);

  DocumentDialogs dialogs;
  dialogs.mpNewArtwork = mpNewDialog;
  dialogs.mpOpen = mpOpen;
  dialogs.mpImport = mpImport;
  dialogs.mpSaveAs = mpSaveAs;
  dialogs.mpExportCanvas = mpExportCanvas;
  dialogs.mpExportLayer = mpExportLayer;
  dialogs.mpExportSvg = mpSvg;
  DocumentWindowHooks hooks;
  hooks.mSetWindowTitle = [this](QString const& title) {
    mTitle = title;
    ++mTitleChanges;
  };
  hooks.mSetBackgroundColor = [this](QColor const& color) { mBackground = color; };
  hooks.mUpdateFileDialogsDirectory = [this] { ++mFolderUpdates; };
  hooks.mImportPicture = [this](QString const& path) { mImported.push_back(path); };
  hooks.mShowFileDialog = [this](QFileDialog& dialog) { mShown.push_back(&dialog); };
  hooks.mWriteAutosave = [this] { ++mAutosaves; };
  mpCommands = std::make_unique<DocumentCommands>(&*mCore, mCore->mIsSaved, mCore->mIsSavedInArtworkFormat, dialogs,
                                                  hooks);
  // As the core's initialisation does.
  mpCommands->SetCurrentFile(QString());
}

void DocumentsTest::TearDown()
{
  mpCommands.reset();
  mpWindow.reset();
}

QFileDialog* DocumentsTest::MakeFileDialog(QString const& caption, QString const& filter, QFileDialog::AcceptMode mode)
{
  auto* dialog = new QFileDialog(mpWindow.get(), caption, mDir.path(), filter);
  // A Qt-drawn dialog, so the directory, file and filter that Choose sets take effect from code
  // and no platform window is involved.
  dialog->setOption(QFileDialog::DontUseNativeDialog);
  dialog->setAcceptMode(mode);
  return dialog;
}

void DocumentsTest::Choose(QFileDialog* dialog, QString const& path, QString const& filter)
{
  // The filter first: choosing one in a save dialog rewrites the suffix of
  // the name typed so far, as it would for a user.
  if (!filter.isEmpty())
    dialog->selectNameFilter(filter);
  // Directory before file: selectFile gets only the bare name, which is resolved in that
  // directory.
  dialog->setDirectory(QFileInfo(path).absolutePath());
  dialog->selectFile(QFileInfo(path).fileName());
}

void DocumentsTest::NewArtwork(int width, int height, int safeBoundary, int background)
{
  {
    Settings settings;
    // Written in an inner scope, so this Settings object is gone before the dialog reads the
    // value.
    settings.setValue("new/background_index", background);
  }
  // The dialog takes its background from the settings when it runs.
  mDriver.Queue([](QDialog& dialog) { dialog.reject(); });
  mpNewDialog->exec();
  mpCommands->SetupNewArtwork(width, height, 0, safeBoundary);
}

QStringList DocumentsTest::BoxTexts() const
{
  QStringList texts;
  for (auto const& box : mBoxes.Boxes())
    texts << box.text;
  return texts;
}

DocumentsTest::PriorArtwork DocumentsTest::MakePriorArtwork()
{
  NewArtwork(40, 30, 5, DialogNewArtwork::WHITE);
  mpCommands->SetCurrentFile(Path("prior.bva"));
  // One painted pixel makes the top layer differ from a fresh one; Change then marks the artwork
  // unsaved, and the title is taken after both.
  LayerAt(0)->GetImage()->GetPixel(7, 7) = ColorAucPremul(9, 9, 9, 9);
  Change();
  return {mTitle, Pixels(*LayerAt(0)->GetImage())};
}

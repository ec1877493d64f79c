// Save, Save As and the exports, and what a failed save leaves alone.
#include <functional>
#include <string>

#include <QFile>
#include <QImage>
#include <QImageReader>
#include <QSettings>

#include "dialog_question.h"
#include "document_fixture.h"
#include "file_size_limit.h"
#include "layer_editable.h"
#include "scoped_umask.h"

namespace {

using P = ColorAucPremul;

QByteArray Bytes(QString const& path)
{
  QFile file(path);
  return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

QByteArray Format(QString const& path)
{
  QImageReader reader(path);
  reader.setDecideFormatFromContent(true);
  return reader.format();
}

// Noise, so that the document's layer images do not compress to nothing.
void FillNoise(Image& image)
{
  uint32_t state = 12345u;
  for (int i = 0; i < image.GetPixelsCount(); ++i) {
    state = state * 1664525u + 1013904223u;
    const auto v = static_cast<unsigned char>(state >> 24);
    image.GetPixels()[i] = P(v, v, v, 255);
  }
}

}  // namespace

TEST_F(DocumentsTest, CanSaveInFormatKeepsOnlyWhatTheFormatCanHold)
{
  enum Stack
  {
    ONE_BITMAP,
    TWO_BITMAPS,
    ONE_EDITABLE,
    ONE_BITMAP_WITH_BOUNDARY
  };
  struct Case
  {
    Stack stack;
    char const* suffix;
    bool keeps;
  };
  const Case cases[] = {
    {ONE_BITMAP, "bva", true},
    {ONE_BITMAP, "psd", true},
    {ONE_BITMAP, "png", true},
    {ONE_BITMAP, "tga", true},
    {ONE_BITMAP, "jpg", false},
    {ONE_BITMAP, "bmp", false},
    {ONE_BITMAP, "tif", false},
    {ONE_BITMAP, "", false},
    {TWO_BITMAPS, "bva", true},
    {TWO_BITMAPS, "psd", true},
    {TWO_BITMAPS, "png", false},
    {ONE_EDITABLE, "bva", true},
    {ONE_EDITABLE, "psd", false},
    {ONE_EDITABLE, "png", false},
    {ONE_BITMAP_WITH_BOUNDARY, "bva", true},
    {ONE_BITMAP_WITH_BOUNDARY, "psd", false},
    {ONE_BITMAP_WITH_BOUNDARY, "png", false},
  };
  for (Case const& c : cases) {
    SCOPED_TRACE(std::to_string(c.stack) + " " + c.suffix);
    switch (c.stack) {
      case ONE_BITMAP:
        NewArtwork(30, 20, 0, DialogNewArtwork::NONE);
        break;
      case TWO_BITMAPS:
        NewArtwork(30, 20, 0, DialogNewArtwork::BLACK);
        break;
      case ONE_EDITABLE:
        mCore->SetupNewArtwork(30, 20, [this] { Layers()->AddNewEditableLayer(); }, false);
        ASSERT_EQ(Layers()->GetLayersCount(), 1);
        break;
      case ONE_BITMAP_WITH_BOUNDARY:
        NewArtwork(30, 20, 3, DialogNewArtwork::NONE);
        break;
    }
    EXPECT_EQ(mpCommands->CanSaveInFormat(c.suffix), c.keeps);
  }
}

TEST_F(DocumentsTest, SaveGoesThroughSaveAsUntilTheFormatKeepsEverything)
{
  NewArtwork(30, 20, 0, DialogNewArtwork::NONE);
  Change();
  int saved = 0;
  mpCommands->SaveFile([&saved] { ++saved; });
  Tick();
  ASSERT_EQ(mShown.size(), 1u);
  EXPECT_EQ(mShown.back(), mpSaveAs);

  // A name without suffix takes the selected filter's first pattern.
  Choose(mpSaveAs, Path("picture"), "PNG Image (*.png)");
  mpCommands->SaveFileAsDialogAccepted();
  Tick();
  EXPECT_EQ(saved, 1);
  EXPECT_EQ(Format(Path("picture.png")), "png");
  EXPECT_EQ(mpCommands->GetCurrentFile(), Path("picture.png"));
  EXPECT_EQ(QSettings().value("open_save_file_path").toString(), mDir.path());
  EXPECT_TRUE(Saved());
  EXPECT_FALSE(Complete());
  EXPECT_EQ(mTitle, "Brenvik 3 | picture.png | 30 x 20 pixels");

  // One bitmap layer in PNG keeps everything: Save writes in place.
  LayerAt(0)->GetImage()->GetPixel(1, 1) = P(0, 0, 0, 255);
  Change();
  QFile::remove(Path("picture.png"));
  mpCommands->SaveFile();
  Tick();
  EXPECT_EQ(mShown.size(), 1u);
  EXPECT_TRUE(QFile::exists(Path("picture.png")));
  EXPECT_TRUE(Saved());

  // A second layer does not fit a PNG: Save As again.
  Layers()->AddNewBitmapLayer(ColorAuc(0, 0, 0, 0));
  Change();
  mpCommands->SaveFile();
  Tick();
  EXPECT_EQ(mShown.size(), 2u);

  // A name with a suffix keeps it whatever the filter; a JPEG is never
  // saved in place.
  Choose(mpSaveAs, Path("kept.png"), "JPEG Image (*.jpg)");
  mpCommands->SaveFileAsDialogAccepted();
  Tick();
  EXPECT_EQ(Format(Path("kept.png")), "png");
  Choose(mpSaveAs, Path("photo"), "JPEG Image (*.jpg)");
  mpCommands->SaveFileAsDialogAccepted();
  Tick();
  EXPECT_EQ(Format(Path("photo.jpg")), "jpeg");
  mpCommands->SaveFile();
  Tick();
  EXPECT_EQ(mShown.size(), 3u);

  // Once a document, Save writes it without a dialog.
  Choose(mpSaveAs, Path("work"), "Brenvik Files (*.bva)");
  mpCommands->SaveFileAsDialogAccepted();
  Tick();
  ASSERT_TRUE(QFile::exists(Path("work.bva")));
  EXPECT_TRUE(Complete());
  QFile::remove(Path("work.bva"));
  Change();
  mpCommands->SaveFile();
  Tick();
  EXPECT_EQ(mShown.size(), 3u);
  EXPECT_TRUE(QFile::exists(Path("work.bva")));
  EXPECT_TRUE(Saved());
  EXPECT_TRUE(Complete());
}

// A name typed without its suffix: the dialog asked about "sunset", the file
// to be replaced is "sunset.bva". The question comes in the dialog's own
// words; No keeps the old file byte for byte and shows the dialog again.
TEST_F(DocumentsTest, SaveAsOntoAnExistingFileTypedWithoutItsSuffixAsks)
{
  NewArtwork(30, 20, 0, DialogNewArtwork::NONE);
  Change();
  const QByteArray old("the artist's earlier work");
  {
    QFile file(Path("sunset.bva"));
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    file.write(old);
  }
  auto bytes = [this] { return Bytes(Path("sunset.bva")); };
  int saved = 0;
  mpCommands->SaveFileAs([&saved] { ++saved; });
  ASSERT_EQ(mShown.size(), 1u);
  const size_t before = mDriver.Runs().size();

  const QString question = QString("sunset.bva already exists.\nDo you want to replace it?");
  Choose(mpSaveAs, Path("sunset"), "Brenvik Files (*.bva)");
  mDriver.Queue(ModalDialogDriver::AnswerQuestion(DialogQuestion::No));
  mpCommands->SaveFileAsDialogAccepted();
  Tick();
  ASSERT_EQ(mDriver.Runs().size(), before + 1);
  EXPECT_EQ(mDriver.Runs().back().text, question);
  EXPECT_EQ(mDriver.Runs().back().title, mpSaveAs->windowTitle());
  EXPECT_EQ(bytes(), old);
  EXPECT_EQ(saved, 0);
  EXPECT_FALSE(Saved());
  EXPECT_EQ(mpCommands->GetCurrentFile(), QString());
  ASSERT_EQ(mShown.size(), 2u);
  EXPECT_EQ(mShown.back(), mpSaveAs);

  // Dismissed counts as No.
  Choose(mpSaveAs, Path("sunset"), "Brenvik Files (*.bva)");
  mDriver.Queue(ModalDialogDriver::Dismiss());
  mpCommands->SaveFileAsDialogAccepted();
  Tick();
  EXPECT_EQ(bytes(), old);
  EXPECT_EQ(saved, 0);

  // Yes replaces it, and the artwork is saved there.
  Choose(mpSaveAs, Path("sunset"), "Brenvik Files (*.bva)");
  mDriver.Queue(ModalDialogDriver::AnswerQuestion(DialogQuestion::Yes));
  mpCommands->SaveFileAsDialogAccepted();
  Tick();
  EXPECT_EQ(mDriver.Runs().size(), before + 3);
  EXPECT_NE(bytes(), old);
  EXPECT_TRUE(bytes().startsWith("PK")) << "a document now";
  EXPECT_EQ(saved, 1);
  EXPECT_EQ(mpCommands->GetCurrentFile(), Path("sunset.bva"));

  // A name typed with its suffix was the dialog's own question: none here.
  Change();
  Choose(mpSaveAs, Path("sunset.bva"), "Brenvik Files (*.bva)");
  mpCommands->SaveFileAsDialogAccepted();
  Tick();
  EXPECT_EQ(mDriver.Runs().size(), before + 3);
  EXPECT_TRUE(Saved());
}

TEST_F(DocumentsTest, ADocumentWithAnEditableLayerIsSavedComplete)
{
  // The document keeps an editable layer with its stroke: nothing is lost,
  // so closing asks no question.
  mCore->SetupNewArtwork(30, 20, [this] {
    Layers()->AddNewBitmapLayer(ColorAuc(255, 255, 255, 255));
    Layers()->AddNewEditableLayer();
  }, false);
  ASSERT_EQ(Layers()->GetLayersCount(), 2);
  mpCommands->SaveFile(Path("mixed.bva"));
  Tick();
  ASSERT_TRUE(QFile::exists(Path("mixed.bva")));
  EXPECT_TRUE(Saved());
  EXPECT_TRUE(Complete());
  mpCommands->CloseArtwork({});
  Tick();
  EXPECT_TRUE(mDriver.Runs().empty());
}

TEST_F(DocumentsTest, AFailedSaveKeepsFileFlagsNameAndTitleAndRunsNothing)
{
  QDir(mDir.path()).mkdir("full");
  struct Case
  {
    char const* name;
    int width;  // of the artwork that is saved
    rlim_t fileLimit;  // 0: none
    char const* error;  // the start of the reason; empty: any
    // The document writer's text is followed by the system's reason on a
    // line of its own.
    bool systemReason = false;
  };
  const Case cases[] = {
    {"missing/a.bva", 40, 0, "Can not create the file.\n", true},
    {"missing/a.png", 40, 0, ""},
    // A disk that fills up half-way through the write.
    {"full/a.bva", 300, 4096, "", true},
    {"full/a.png", 300, 4096, ""},
    // The encoder gives up: JPEG holds at most 65500 pixels a side.
    {"wide.jpg", 70000, 0, ""},
    {"missing/a.psd", 40, 0, ""},
    {"missing/a.tga", 40, 0, ""},
    // The toolkit reads GIF but cannot write it.
    {"a.gif", 40, 0, "Pictures of the format \"gif\" can not be written."},
  };
  for (Case const& c : cases) {
    SCOPED_TRACE(c.name);
    const QString path = Path(c.name);
    QFile::remove(path);
    if (QDir(QFileInfo(path).absolutePath()).exists()) {
      QFile previous(path);
      ASSERT_TRUE(previous.open(QIODevice::WriteOnly));
      previous.write("the previous file");
    }
    NewArtwork(c.width, c.width == 70000 ? 1 : 200, 0, DialogNewArtwork::NONE);
    FillNoise(*LayerAt(0)->GetImage());
    FillNoise(*GetCanvas()->GetImage());
    mpCommands->SetCurrentFile(Path("prior.bva"));
    Change();
    const QString title = mTitle;
    mBoxes.Clear();

    int ran = 0;
    if (c.fileLimit > 0) {
      FileSizeLimit limit(c.fileLimit);
      mpCommands->SaveFile(path, [&ran] { ++ran; });
      Tick();
    } else {
      mpCommands->SaveFile(path, [&ran] { ++ran; });
      Tick();
    }

    EXPECT_EQ(ran, 0);
    ASSERT_EQ(BoxTexts().size(), 1);
    const QString expected =
      QString("Unable to save the file '%1'.\n\nError: %2").arg(QFileInfo(path).absoluteFilePath(), c.error);
    EXPECT_TRUE(BoxTexts()[0].startsWith(expected)) << BoxTexts()[0].toStdString();
    if (c.systemReason) {
      const QStringList lines = BoxTexts()[0].mid(expected.size() - QString(c.error).size()).split('\n');
      EXPECT_EQ(lines.size(), 2) << BoxTexts()[0].toStdString();
      EXPECT_FALSE(lines.value(1).trimmed().isEmpty()) << BoxTexts()[0].toStdString();
    }
    EXPECT_FALSE(Saved());
    EXPECT_FALSE(Complete());
    EXPECT_EQ(mpCommands->GetCurrentFile(), Path("prior.bva"));
    EXPECT_EQ(mTitle, title);
    if (QDir(QFileInfo(path).absolutePath()).exists()) {
      EXPECT_EQ(Bytes(path), QByteArray("the previous file"));
    } else {
      EXPECT_FALSE(QFile::exists(path));
    }
    // No temporary file is left beside the target.
    EXPECT_EQ(QDir(QFileInfo(path).absolutePath()).entryList(QDir::Files).filter(QFileInfo(path).fileName() + ".").size(),
              0);
  }
}

// A disk that fills up in the archive's very last bytes, while it is closed:
// the save fails cleanly and the shortened document never takes the old one's place.
TEST_F(DocumentsTest, ASaveFailingInItsLastBytesKeepsThePreviousFile)
{
  NewArtwork(40, 30, 0, DialogNewArtwork::NONE);
  FillNoise(*LayerAt(0)->GetImage());
  FillNoise(*GetCanvas()->GetImage());
  // The same document written whole tells its size.
  mpCommands->SaveFile(Path("whole.bva"));
  Tick();
  ASSERT_TRUE(Saved());
  const qint64 size = QFileInfo(Path("whole.bva")).size();
  ASSERT_GT(size, 100);

  const QString path = Path("art.bva");
  {
    QFile previous(path);
    ASSERT_TRUE(previous.open(QIODevice::WriteOnly));
    previous.write("the previous file");
  }
  mpCommands->SetCurrentFile(Path("prior.bva"));
  Change();
  const QString title = mTitle;
  mBoxes.Clear();
  int ran = 0;
  {
    FileSizeLimit limit(static_cast<rlim_t>(size - 1));
    mpCommands->SaveFile(path, [&ran] { ++ran; });
    Tick();
  }

  EXPECT_EQ(Bytes(path), QByteArray("the previous file"));
  EXPECT_EQ(QDir(mDir.path()).entryList(QDir::Files | QDir::Hidden).filter("art.bva"), QStringList({"art.bva"}));
  ASSERT_EQ(BoxTexts().size(), 1);
  EXPECT_TRUE(BoxTexts()[0].startsWith(QString("Unable to save the file '%1'.").arg(QFileInfo(path).absoluteFilePath())))
    << BoxTexts()[0].toStdString();
  EXPECT_EQ(ran, 0);
  EXPECT_FALSE(Saved());
  EXPECT_EQ(mpCommands->GetCurrentFile(), Path("prior.bva"));
  EXPECT_EQ(mTitle, title);
}

TEST_F(DocumentsTest, ExportsWriteTheAreaInsideTheSafeBoundaryAndChangeNothing)
{
  // 100 x 50 at 10 %: 7 pixels a side, a canvas of 114 x 64.
  NewArtwork(100, 50, 7, DialogNewArtwork::WHITE);
  ASSERT_EQ(GetCanvas()->GetWidth(), 114);
  // The composite as a tick would have left it.
  GetCanvas()->GetImage()->GetPixel(7 + 3, 7 + 2) = P(200, 0, 0, 255);
  GetCanvas()->GetImage()->GetPixel(7 + 4, 7 + 1) = P(255, 255, 255, 255);
  LayerAt(0)->GetImage()->GetPixel(7 + 4, 7 + 1) = P(0, 0, 100, 100);
  mpCommands->SetCurrentFile(Path("prior.bva"));
  Change();
  const QString title = mTitle;

  struct Case
  {
    QFileDialog* dialog;
    char const* name;
    QRgb atCanvasPixel;  // (3, 2)
    QRgb atLayerPixel;   // (4, 1)
  };
  const Case cases[] = {
    {mpExportCanvas, "canvas.png", qRgba(200, 0, 0, 255), qRgba(255, 255, 255, 255)},
    // Alpha 0 is written as white: transparent white in PNG.
    {mpExportLayer, "layer.png", qRgba(255, 255, 255, 0), qRgba(0, 0, 255, 100)},
    {mpExportCanvas, "canvas.bmp", qRgb(200, 0, 0), qRgb(255, 255, 255)},
  };
  for (Case const& c : cases) {
    SCOPED_TRACE(c.name);
    Choose(c.dialog, Path(c.name));
    if (c.dialog == mpExportCanvas)
      mpCommands->ExportCanvas();
    else
      mpCommands->ExportCurrentLayer();
    Tick();
    QImage written(Path(c.name));
    ASSERT_FALSE(written.isNull());
    EXPECT_EQ(written.size(), QSize(100, 50));
    EXPECT_EQ(written.convertToFormat(QImage::Format_ARGB32).pixel(3, 2), c.atCanvasPixel);
    EXPECT_EQ(written.convertToFormat(QImage::Format_ARGB32).pixel(4, 1), c.atLayerPixel);
    EXPECT_EQ(mpCommands->GetCurrentFile(), Path("prior.bva"));
    EXPECT_EQ(mTitle, title);
    EXPECT_FALSE(Saved());
    EXPECT_EQ(QSettings().value("open_save_file_path").toString(), mDir.path());
  }
  EXPECT_EQ(BoxTexts(), QStringList());
}

TEST_F(DocumentsTest, AFailedExportIsReportedAndKeepsThePreviousFile)
{
  NewArtwork(70000, 1, 0, DialogNewArtwork::WHITE);
  {
    QFile previous(Path("wide.jpg"));
    ASSERT_TRUE(previous.open(QIODevice::WriteOnly));
    previous.write("the previous file");
  }
  Choose(mpExportCanvas, Path("wide.jpg"));
  mpCommands->ExportCanvas();
  Tick();
  ASSERT_EQ(BoxTexts().size(), 1);
  EXPECT_TRUE(BoxTexts()[0].startsWith(
    QString("Unable to export image to the file '%1'.\n\nError: ").arg(QFileInfo(Path("wide.jpg")).absoluteFilePath())));
  EXPECT_EQ(Bytes(Path("wide.jpg")), QByteArray("the previous file"));
}

// Documents and exports are created as any new file (0666 less the umask)
// and keep their mode when saved over.
TEST_F(DocumentsTest, SavedFilesGetTheModeOfANewFileAndKeepTheirsWhenReplaced)
{
  const ScopedUmask umask(027);
  NewArtwork(20, 10, 0, DialogNewArtwork::WHITE);
  const auto write = [this](QString const& name) {
    if (name.startsWith("export")) {
      Choose(mpExportCanvas, Path(name));
      mpCommands->ExportCanvas();
    } else {
      Change();
      mpCommands->SaveFile(Path(name));
    }
    Tick();
  };
  for (char const* name : {"doc.bva", "doc.psd", "export.png"}) {
    SCOPED_TRACE(name);
    const QByteArray path = QFile::encodeName(Path(name));
    write(name);
    ASSERT_TRUE(QFile::exists(Path(name)));
    EXPECT_EQ(0640u, FileMode(path.constData()));
    ASSERT_EQ(0, ::chmod(path.constData(), 0604));
    write(name);
    EXPECT_EQ(0604u, FileMode(path.constData()));
  }
  EXPECT_EQ(BoxTexts(), QStringList());
}

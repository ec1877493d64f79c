// Pictures through File > Open, File > Import and Edit > Paste: one in a
// format the program does not read is refused with the message that names
// the formats it reads, whatever decoders the machine has, and a broken one
// with the reader's reason; the artwork stays as it was. The listed formats
// still read.
#include <vector>

#include <QClipboard>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QGuiApplication>
#include <QImage>
#include <QMimeData>
#include <QRegularExpression>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <quazip.h>
#include <quazipfile.h>
#include <quazipnewinfo.h>
#include <zlib.h>

#include "artwork_file.h"
#include "canvas.h"
#include "layer_bitmap.h"
#include "layer_manager.h"
#include "menu_fixture.h"
#include "picture_format_files.h"
#include "same_pixels.h"
#include "scalable_image.h"
#include "test_files.h"
#include "user_report_recorder.h"

namespace
{
// What a refused file must leave as it was: every layer's pixels, the
// title (file name, saved mark, size) and the current file.
struct ArtworkState
{
  std::vector<std::vector<ColorAucPremul>> layers;
  QString title;
  QString file;
};

// A layer's pixels as a picture, straight alpha.
QImage LayerPicture(LayerBitmap const& layer)
{
  Image const& image = *layer.GetImage();
  QImage picture(image.GetWidth(), image.GetHeight(), QImage::Format_ARGB32_Premultiplied);
  for (int y = 0; y < image.GetHeight(); ++y)
    for (int x = 0; x < image.GetWidth(); ++x) {
      const ColorAucPremul p = image.GetPixel(x, y);
      picture.setPixel(x, y, qRgba(p.R, p.G, p.B, p.A));
    }
  return picture.convertToFormat(QImage::Format_ARGB32);
}

class UnlistedPictures : public MenuFixture
{
protected:
  void SetUp() override
  {
    ASSERT_TRUE(mFolder.isValid());
    ASSERT_TRUE(Show());
  }

  // The file under the name, its folder made when needed.
  QString Write(QString const& name, QByteArray const& bytes)
  {
    const QString path = mFolder.filePath(name);
    EXPECT_TRUE(QDir().mkpath(QFileInfo(path).absolutePath()));
    WriteAll(path, bytes);
    return path;
  }

  // The pictures of other formats under the names the dialogs can give
  // them. The dialog adds its default suffix to a typed name without a dot
  // anywhere in its path, so a file of no suffix sits in a folder with a
  // dot in its name, as the artist's may.
  struct Unlisted
  {
    QString path;
    QString reason;
  };
  std::vector<Unlisted> RefusedFiles()
  {
    std::vector<Unlisted> files;
    for (OtherFormatPicture const& other : OtherFormatPictures())
      for (QString const& name : OtherFormatNames(other, false)) {
        const QString folder = name.contains(QLatin1Char('.')) ? QString() : QStringLiteral("from.camera/");
        files.push_back({Write(folder + name, OtherFormatBytes(other.file)), UnlistedFormatText()});
      }
    for (BrokenPicture const& broken : BrokenPictures())
      files.push_back({Write(broken.name, broken.bytes), broken.reason});
    return files;
  }

  ArtworkState State() const
  {
    ArtworkState state;
    LayerManager* pLayers = Canvas()->GetLayerManager();
    for (int i = 0; i < pLayers->GetLayersCount(); ++i) {
      auto* pLayer = dynamic_cast<LayerBitmap*>(pLayers->GetLayerAt(i));
      state.layers.push_back(pLayer ? Pixels(*pLayer->GetImage()) : std::vector<ColorAucPremul>());
    }
    state.title = mpWindow->windowTitle();
    state.file = mpWindow->GetCurrentFile();
    return state;
  }

  void ExpectUnchanged(ArtworkState const& before) const
  {
    const ArtworkState now = State();
    EXPECT_EQ(before.file, now.file);
    EXPECT_EQ(before.title.toStdString(), now.title.toStdString());
    ASSERT_EQ(before.layers.size(), now.layers.size());
    for (size_t i = 0; i < before.layers.size(); ++i)
      EXPECT_TRUE(before.layers[i] == now.layers[i]) << "layer " << i;
  }

  // A two-colour picture opened as the artwork, through File > Open.
  void OpenArtwork()
  {
    QImage picture(40, 30, QImage::Format_ARGB32);
    picture.fill(qRgb(200, 30, 30));
    for (int y = 0; y < 30; ++y)
      for (int x = 20; x < 40; ++x)
        picture.setPixel(x, y, qRgb(30, 30, 200));
    const QString artwork = Write(QStringLiteral("artwork.png"), PngBytes(picture));
    ChooseFile("&Open...", QStringLiteral("Open"), artwork);
    ASSERT_TRUE(TickUntil([this, &artwork] { return mpWindow->GetCurrentFile() == artwork; }));
    ASSERT_TRUE(Ticks());
    ASSERT_EQ(40, Canvas()->GetCanvas()->GetWidth());
  }

  // File > Open of the file ends in one error box, word for word, and
  // nothing else.
  void ExpectOpenRefused(QString const& path, QString const& reason)
  {
    mBoxes.Clear();
    const ArtworkState before = State();
    ChooseFile("&Open...", QStringLiteral("Open"), path);
    ASSERT_TRUE(TickUntil([&] { return !mBoxes.Boxes().empty() || mpWindow->GetCurrentFile() != before.file; }));
    ASSERT_TRUE(Ticks());
    ASSERT_EQ(1u, mBoxes.Boxes().size());
    EXPECT_EQ(MessageBoxKind::CRITICAL, mBoxes.Boxes()[0].kind);
    EXPECT_EQ(QStringLiteral("Unable to open the file '%1'.\n\nError: %2")
                .arg(QFileInfo(path).absoluteFilePath(), reason)
                .toStdString(),
              mBoxes.Boxes()[0].text.toStdString());
    ExpectUnchanged(before);
  }

  QTemporaryDir mFolder;
  UserReportRecorder mReports;
};

// The document written by the program, its layer pictures replaced by the
// bytes given; the description and the thumbnail as they were.
void WriteWithLayerPictures(QString const& from, QString const& to, QByteArray const& picture)
{
  static const QRegularExpression layerPicture(QStringLiteral("^layer\\d+\\.png$"));
  QuaZip in(from);
  ASSERT_TRUE(in.open(QuaZip::mdUnzip));
  QuaZip out(to);
  ASSERT_TRUE(out.open(QuaZip::mdCreate));
  int replaced = 0;
  for (bool more = in.goToFirstFile(); more; more = in.goToNextFile()) {
    const QString name = in.getCurrentFileName();
    QuaZipFile entry(&in);
    ASSERT_TRUE(entry.open(QIODevice::ReadOnly));
    QByteArray bytes = entry.readAll();
    entry.close();
    if (layerPicture.match(name).hasMatch()) {
      bytes = picture;
      ++replaced;
    }
    QuaZipFile written(&out);
    ASSERT_TRUE(written.open(QIODevice::WriteOnly, QuaZipNewInfo(name), nullptr, 0, Z_DEFLATED));
    ASSERT_EQ(bytes.size(), written.write(bytes));
    written.close();
  }
  out.close();
  ASSERT_EQ(ZIP_OK, out.getZipError());
  ASSERT_GT(replaced, 0);
}
} // namespace

// Over an opened artwork, each file of another format (under its own name,
// a ".png" name and none) and each broken picture: File > Open says why in
// one box, File > Import in one report, while another picture is being
// placed. Nothing changes: the layers, the title, the file name, the
// picture being placed.
TEST_F(UnlistedPictures, OpenAndImportRefuseThemAndChangeNothing)
{
  OpenArtwork();
  const std::vector<Unlisted> files = RefusedFiles();
  for (Unlisted const& file : files) {
    SCOPED_TRACE("Open " + file.path.toStdString());
    ExpectOpenRefused(file.path, file.reason);
  }

  QSignalSpy started(Canvas(), &GLWidget::ScalableImageStarted);
  Import(Write(QStringLiteral("placed.png"), PngOf(QSize(12, 10), QColor(30, 200, 30))));
  ASSERT_TRUE(TickUntil([&] { return started.count() == 1; }));
  ScalableImage* pPlaced = Canvas()->GetScalableImage();
  ASSERT_NE(nullptr, pPlaced);
  for (Unlisted const& file : files) {
    SCOPED_TRACE("Import " + file.path.toStdString());
    mReports.mSeen.clear();
    mBoxes.Clear();
    const ArtworkState before = State();
    Import(file.path);
    ASSERT_TRUE(TickUntil([&] { return !mReports.mSeen.empty() || started.count() > 1; }));
    ASSERT_TRUE(Ticks());
    ASSERT_EQ(1u, mReports.mSeen.size());
    EXPECT_EQ(UserReport::Kind::Error, mReports.mSeen[0].kind);
    EXPECT_EQ(QStringLiteral("Unable to import the file '%1'.\n\nError: %2")
                .arg(QFileInfo(file.path).absoluteFilePath(), file.reason)
                .toStdString(),
              mReports.mSeen[0].text.toStdString());
    EXPECT_TRUE(mBoxes.Boxes().empty());
    EXPECT_EQ(1, started.count());
    ASSERT_EQ(pPlaced, Canvas()->GetScalableImage());
    EXPECT_EQ(QSize(12, 10), pPlaced->GetImage()->size());
    ExpectUnchanged(before);
  }
}

// A document stores its layers as PNG pictures: one whose layer pictures
// are of another format (each of them, most of which this machine's
// decoders read) does not open, and the artwork open before stays.
TEST_F(UnlistedPictures, ADocumentWhoseLayerPictureIsOfAnotherFormatDoesNotOpen)
{
  OpenArtwork();
  const QString saved = mFolder.filePath(QStringLiteral("saved.bva"));
  {
    ArtworkFile file(Canvas());
    ASSERT_TRUE(file.Save(saved, Canvas()->GetQImageSaveWithSafeBoundary()));
  }
  for (OtherFormatPicture const& other : OtherFormatPictures()) {
    SCOPED_TRACE(other.what);
    const QString document = mFolder.filePath(QStringLiteral("layers_%1.bva").arg(QLatin1String(other.file)));
    WriteWithLayerPictures(saved, document, OtherFormatBytes(other.file));
    ExpectOpenRefused(document,
                      QStringLiteral("A layer picture is not a PNG picture, the only kind a document holds."));
  }

  // The premise: the document as written opens.
  mBoxes.Clear();
  ChooseFile("&Open...", QStringLiteral("Open"), saved);
  ASSERT_TRUE(TickUntil([this, &saved] { return mpWindow->GetCurrentFile() == saved; }));
  EXPECT_TRUE(mBoxes.Boxes().empty());
}

// Every listed format opens as the artwork and is placed by Import with its
// own pixels.
TEST_F(UnlistedPictures, ListedFormatsOpenAndImportWithTheirPixels)
{
  QSignalSpy started(Canvas(), &GLWidget::ScalableImageStarted);
  for (ListedFormatPicture const& listed : ListedFormatPictures()) {
    SCOPED_TRACE(listed.what);
    const QString path = Write(QStringLiteral("sample.") + QLatin1String(listed.suffix), ListedFormatBytes(listed));

    ChooseFile("&Open...", QStringLiteral("Open"), path);
    ASSERT_TRUE(TickUntil([this, &path] { return mpWindow->GetCurrentFile() == path || !mBoxes.Boxes().empty(); }));
    ASSERT_TRUE(mBoxes.Boxes().empty()) << mBoxes.Boxes()[0].text.toStdString();
    LayerManager* pLayers = Canvas()->GetLayerManager();
    ASSERT_EQ(1, pLayers->GetLayersCount());
    auto* pLayer = dynamic_cast<LayerBitmap*>(pLayers->GetLayerAt(0));
    ASSERT_NE(nullptr, pLayer);
    EXPECT_TRUE(ShowsListedFormatSample(LayerPicture(*pLayer), listed.exact));

    const int before = started.count();
    Import(path);
    ASSERT_TRUE(TickUntil([&] { return started.count() == before + 1 || !mReports.mSeen.empty(); }));
    ASSERT_TRUE(mReports.mSeen.empty()) << mReports.mSeen[0].text.toStdString();
    ScalableImage* pPlaced = Canvas()->GetScalableImage();
    ASSERT_NE(nullptr, pPlaced);
    EXPECT_TRUE(ShowsListedFormatSample(*pPlaced->GetImage(), listed.exact));
    Canvas()->CancelScalableImage();
    ASSERT_TRUE(Ticks());
  }
}

// Edit > Paste reads the bytes another program put on the clipboard as a
// drop's: a picture of another format offered as "image/png" is refused
// with the message and nothing is placed; the listed formats are placed
// with their pixels.
TEST_F(UnlistedPictures, PasteTakesOnlyTheListedFormats)
{
  QSignalSpy started(Canvas(), &GLWidget::ScalableImageStarted);
  QClipboard* pClipboard = QGuiApplication::clipboard();
  const ArtworkState before = State();
  for (OtherFormatPicture const& other : OtherFormatPictures()) {
    SCOPED_TRACE(other.what);
    mBoxes.Clear();
    auto* pData = new QMimeData;
    pData->setData(QStringLiteral("image/png"), OtherFormatBytes(other.file));
    pClipboard->setMimeData(pData);
    Entry("&Paste")->trigger();
    ASSERT_TRUE(Ticks());
    ASSERT_EQ(1u, mBoxes.Boxes().size());
    EXPECT_EQ(MessageBoxKind::CRITICAL, mBoxes.Boxes()[0].kind);
    EXPECT_EQ((QStringLiteral("Unable to import the image.\n\nError: ") + UnlistedFormatText()).toStdString(),
              mBoxes.Boxes()[0].text.toStdString());
    EXPECT_EQ(0, started.count());
    EXPECT_EQ(nullptr, Canvas()->GetScalableImage());
    ExpectUnchanged(before);
  }

  mBoxes.Clear();
  for (ListedFormatPicture const& listed : ListedFormatPictures()) {
    SCOPED_TRACE(listed.what);
    auto* pData = new QMimeData;
    pData->setData(QStringLiteral("image/") + QLatin1String(listed.format), ListedFormatBytes(listed));
    pClipboard->setMimeData(pData);
    const int count = started.count();
    Entry("&Paste")->trigger();
    ASSERT_TRUE(TickUntil([&] { return started.count() == count + 1 || !mBoxes.Boxes().empty(); }));
    ASSERT_TRUE(mBoxes.Boxes().empty()) << mBoxes.Boxes()[0].text.toStdString();
    ScalableImage* pPlaced = Canvas()->GetScalableImage();
    ASSERT_NE(nullptr, pPlaced);
    EXPECT_TRUE(ShowsListedFormatSample(*pPlaced->GetImage(), listed.exact));
    Canvas()->CancelScalableImage();
    ASSERT_TRUE(Ticks());
  }
  pClipboard->clear();
}

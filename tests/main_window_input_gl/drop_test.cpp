// Things dropped onto the main window: synthetic drag-enter and drop
// events, dropped addresses served from the loopback test server.
#include <memory>
#include <vector>

#include <QApplication>
#include <QBuffer>
#include <QDragEnterEvent>
#include <QDropEvent>
#include <QFile>
#include <QImageReader>
#include <QFileInfo>
#include <QFileDialog>
#include <QMimeData>
#include <QTemporaryDir>
#include <QUrl>

#include "../main_window_gl/main_window_fixture.h"
#include "artwork_file.h"
#include "brush_presets_model.h"
#include "drop_data.h"
#include "http_test_server.h"
#include "layer_bitmap.h"
#include "layer_manager.h"
#include "metadata_handler.h"
#include "network_test_util.h"
#include "panel_brush_presets.h"
#include "picture_format_files.h"
#include "png_header.h"
#include "remote_data.h"
#include "same_pixels.h"
#include "scalable_image.h"
#include "test_files.h"
#include "tga_bytes.h"
#include "user_report_recorder.h"

namespace
{
// Mime data as the platform hands over a drop from another program: an
// encoded picture whose type names a format the toolkit's readers know
// ("image/png", "image/tga", not "image/x-targa") also counts as the
// toolkit's image. Asked for bytes, the platform hands over the encoded
// picture's; asked for an image, it decodes them, leaving the toolkit to
// guess their format.
class ForeignMimeData : public QMimeData
{
public:
  bool hasFormat(QString const& format) const override
  {
    if (format == QLatin1String("application/x-qt-image") && !EncodedFormat().isEmpty())
      return true;
    return QMimeData::hasFormat(format);
  }
  QStringList formats() const override
  {
    QStringList list = QMimeData::formats();
    if (!EncodedFormat().isEmpty())
      list << QStringLiteral("application/x-qt-image");
    return list;
  }

protected:
  QVariant retrieveData(QString const& format, QVariant::Type type) const override
  {
    const QString encoded = EncodedFormat();
    if (format != QLatin1String("application/x-qt-image") || encoded.isEmpty())
      return QMimeData::retrieveData(format, type);
    const QByteArray bytes = QMimeData::data(encoded);
    if (type == QVariant::ByteArray)
      return bytes;
    return QImage::fromData(bytes);
  }

private:
  // The first encoded picture in the base's own list (its hasFormat asks
  // formats() again).
  QString EncodedFormat() const
  {
    const QList<QByteArray> readers = QImageReader::supportedImageFormats();
    for (QString const& format : QMimeData::formats())
      if (format.startsWith(QLatin1String("image/")) && readers.contains(format.mid(6).toLatin1()))
        return format;
    return QString();
  }
};

// A PNG whose header claims 30000 x 30000 pixels (900 Mi pixels, more than
// any canvas).
QByteArray HugePngHeader()
{
  return PngHeaderOnly(30000, 30000);
}

class Drop : public MainWindowFixture
{
protected:
  void SetUp() override
  {
    ASSERT_TRUE(Show());
    mpWindow->SetDropDownloadTimeout(kUnreachedTimeoutMs);
  }

  // Sends drag-enter and drop; returns whether the drop was accepted.
  bool DropOn(QMimeData& data)
  {
    const QPoint at = mpWindow->rect().center();
    QDragEnterEvent enter(at, Qt::CopyAction, &data, Qt::LeftButton, Qt::NoModifier);
    QApplication::sendEvent(mpWindow.get(), &enter);
    if (!enter.isAccepted())
      return false;
    QDropEvent drop(at, Qt::CopyAction, &data, Qt::LeftButton, Qt::NoModifier);
    QApplication::sendEvent(mpWindow.get(), &drop);
    return drop.isAccepted();
  }

  // The picture the drop started placing, once the loop has run it.
  ScalableImage* Placed()
  {
    EXPECT_TRUE(Ticks());
    return Canvas()->GetScalableImage();
  }

  QStringList ErrorTexts() const
  {
    QStringList texts;
    for (auto const& box : mBoxes.Boxes())
      texts << box.text;
    return texts;
  }

  QString LocalFile(QString const& name, QByteArray const& bytes)
  {
    const QString path = mFiles.filePath(name);
    QFile file(path);
    EXPECT_TRUE(file.open(QIODevice::WriteOnly));
    file.write(bytes);
    return path;
  }

  // The file dropped from the disk: the import reports one error, word for
  // word with the reader's reason, and nothing is placed.
  void DropFileRefused(QString const& path, QString const& reason)
  {
    mReports.mSeen.clear();
    QMimeData file;
    file.setUrls({QUrl::fromLocalFile(path)});
    EXPECT_TRUE(DropOn(file));
    ASSERT_TRUE(TickUntil([this] { return !mReports.mSeen.empty() || Canvas()->GetScalableImage(); }));
    ASSERT_EQ(1u, mReports.mSeen.size());
    EXPECT_EQ(UserReport::Kind::Error, mReports.mSeen[0].kind);
    EXPECT_EQ(QStringLiteral("Unable to import the file '%1'.\n\nError: %2")
                .arg(QFileInfo(path).absoluteFilePath(), reason)
                .toStdString(),
              mReports.mSeen[0].text.toStdString());
    EXPECT_EQ(nullptr, Placed());
  }

  QTemporaryDir mFiles;
  UserReportRecorder mReports;
};
} // namespace

TEST_F(Drop, DragEnterWantsAddressesOrAnImage)
{
  struct Row
  {
    char const* what;
    std::function<void(QMimeData&)> fill;
    bool accepted;
  };
  const Row rows[] = {
    {"URLs", [](QMimeData& d) { d.setUrls({QUrl(QStringLiteral("http://example.org/a.png"))}); }, true},
    {"image", [](QMimeData& d) { d.setImageData(QImage(4, 4, QImage::Format_ARGB32)); }, true},
    // Encoded data of any picture type, whether or not the toolkit has a
    // reader for it: the drop decides what it reads.
    {"TGA data as image/x-targa",
     [](QMimeData& d) { d.setData(QStringLiteral("image/x-targa"), TgaFile(TgaKind{"", 2, 24})); }, true},
    {"data of another format",
     [](QMimeData& d) { d.setData(QStringLiteral("image/x-portable-pixmap"), "P6\n1 1\n255\n..."); }, true},
    {"an empty PNG", [](QMimeData& d) { d.setData(QStringLiteral("image/png"), QByteArray()); }, true},
    {"the toolkit's image type as bytes",
     [](QMimeData& d) { d.setData(QStringLiteral("application/x-qt-image"), "x"); }, true},
    {"other data", [](QMimeData& d) { d.setData(QStringLiteral("application/octet-stream"), "x"); }, false},
    {"text only", [](QMimeData& d) { d.setText(QStringLiteral("hello")); }, false},
    {"HTML only", [](QMimeData& d) { d.setHtml(QStringLiteral("<img src=\"http://example.org/a.png\">")); }, false},
    {"nothing", [](QMimeData&) {}, false},
  };
  for (Row const& row : rows) {
    SCOPED_TRACE(row.what);
    QMimeData data;
    row.fill(data);
    QDragEnterEvent enter(QPoint(10, 10), Qt::CopyAction, &data, Qt::LeftButton, Qt::NoModifier);
    enter.setAccepted(false);
    QApplication::sendEvent(mpWindow.get(), &enter);
    EXPECT_EQ(row.accepted, enter.isAccepted());
  }
}

TEST_F(Drop, LocalFiles)
{
  // A real document of a size the default canvas is not.
  ASSERT_TRUE(Ticks());
  const QString document = mFiles.filePath(QStringLiteral("art.bva"));
  {
    ArtworkFile file(Canvas());
    ASSERT_TRUE(file.Save(document, Canvas()->GetQImageSaveWithSafeBoundary()));
  }
  QFile::copy(document, mFiles.filePath(QStringLiteral("ART.BVA")));
  const QString png = LocalFile(QStringLiteral("blue.png"), PngOf(QSize(30, 20), Qt::blue));
  const QString psdCapitals = LocalFile(QStringLiteral("LAYERS.PSD"), QByteArray("8BPS not really"));

  // bva opens as the artwork.
  QMimeData bva;
  bva.setUrls({QUrl::fromLocalFile(document)});
  EXPECT_TRUE(DropOn(bva));
  ASSERT_TRUE(TickUntil([this, document] { return mpWindow->GetCurrentFile() == document; }));
  EXPECT_EQ(nullptr, Placed());

  // The suffix in capitals is the same document, as the file dialogs take
  // it: it opens, nothing is placed.
  mReports.mSeen.clear();
  const QString capitalsPath = mFiles.filePath(QStringLiteral("ART.BVA"));
  QMimeData capitals;
  capitals.setUrls({QUrl::fromLocalFile(capitalsPath)});
  EXPECT_TRUE(DropOn(capitals));
  ASSERT_TRUE(TickUntil([this, capitalsPath] { return mpWindow->GetCurrentFile() == capitalsPath; }));
  EXPECT_EQ(nullptr, Placed());
  EXPECT_TRUE(mReports.mSeen.empty());

  // So is a PSD file named in capitals: the open reads it (and refuses
  // this one); the picture import is never asked.
  QMimeData psd;
  psd.setUrls({QUrl::fromLocalFile(psdCapitals)});
  mReports.mSeen.clear();
  mBoxes.Clear();
  EXPECT_TRUE(DropOn(psd));
  ASSERT_TRUE(TickUntil([this] { return !mBoxes.Boxes().empty(); }));
  EXPECT_EQ(nullptr, Placed());
  for (auto const& report : mReports.mSeen)
    EXPECT_FALSE(report.text.contains(QStringLiteral("can not be imported"))) << report.text.toStdString();
  EXPECT_TRUE(mBoxes.Boxes()[0].text.startsWith(
    QStringLiteral("Unable to open the file '%1'.").arg(QFileInfo(psdCapitals).absoluteFilePath())))
    << mBoxes.Boxes()[0].text.toStdString();
  EXPECT_EQ(capitalsPath, mpWindow->GetCurrentFile());

  // A picture is placed, named by its path.
  QMimeData picture;
  picture.setUrls({QUrl::fromLocalFile(png)});
  EXPECT_TRUE(DropOn(picture));
  ScalableImage* pPlaced = Placed();
  ASSERT_NE(nullptr, pPlaced);
  EXPECT_EQ(QSize(30, 20), pPlaced->GetImage()->size());
  EXPECT_EQ(png, pPlaced->GetName());
}

// Open and Import list every suffix the picture reader takes here, in both
// spellings where a format has two.
TEST_F(Drop, OpenAndImportListEverySuffixTheReaderTakes)
{
  QFileDialog* open = nullptr;
  QFileDialog* import = nullptr;
  for (QFileDialog* dialog : mpWindow->findChildren<QFileDialog*>()) {
    if (dialog->windowTitle() == QStringLiteral("Open"))
      open = dialog;
    if (dialog->windowTitle() == QStringLiteral("Import"))
      import = dialog;
  }
  ASSERT_NE(nullptr, open);
  ASSERT_NE(nullptr, import);
  const QList<QByteArray> readable = QImageReader::supportedImageFormats();
  for (char const* suffix : {"png", "jpg", "jpeg", "bmp", "tif", "tiff", "gif", "webp", "tga"}) {
    SCOPED_TRACE(suffix);
    const QString pattern = QStringLiteral("*.") + QLatin1String(suffix);
    // TGA is read by our own decoder, whatever the toolkit has.
    const bool reads = readable.contains(QByteArray(suffix)) || std::string(suffix) == "tga";
    if (std::string(suffix) != "gif") {
      EXPECT_TRUE(reads) << "the toolkit's readers are installed";
    }
    EXPECT_EQ(reads, open->nameFilters().value(0).contains(pattern + QLatin1Char(' ')) ||
                       open->nameFilters().value(0).contains(pattern + QLatin1Char(')')))
      << open->nameFilters().value(0).toStdString();
    EXPECT_EQ(reads, import->nameFilters().value(0).contains(pattern + QLatin1Char(' ')) ||
                       import->nameFilters().value(0).contains(pattern + QLatin1Char(')')))
      << import->nameFilters().value(0).toStdString();
  }
  EXPECT_TRUE(open->nameFilters().value(0).startsWith(QStringLiteral("All supported formats (*.bva *.psd ")));
}

TEST_F(Drop, ALowerCasePsdOpensAsAnArtwork)
{
  // Not a PSD inside: the open reports it, which shows the open was tried;
  // the picture import would have said something else.
  const QString psd = LocalFile(QStringLiteral("layers.psd"), QByteArray("not a psd at all"));
  QMimeData data;
  data.setUrls({QUrl::fromLocalFile(psd)});
  EXPECT_TRUE(DropOn(data));
  ASSERT_TRUE(Ticks());
  ASSERT_TRUE(Ticks());
  EXPECT_EQ(nullptr, Canvas()->GetScalableImage());
  for (auto const& report : mReports.mSeen)
    EXPECT_FALSE(report.text.contains(QStringLiteral("PSD file can not be imported")));
  EXPECT_FALSE(mBoxes.Boxes().empty());
}

TEST_F(Drop, ImageDataIsPlaced)
{
  QMimeData toolkit;
  toolkit.setImageData(QImage(12, 8, QImage::Format_ARGB32));
  EXPECT_TRUE(DropOn(toolkit));
  ScalableImage* pPlaced = Placed();
  ASSERT_NE(nullptr, pPlaced);
  EXPECT_EQ(QSize(12, 8), pPlaced->GetImage()->size());
  Canvas()->CancelScalableImage();

  ForeignMimeData encoded;
  encoded.setData(QStringLiteral("image/png"), PngOf(QSize(9, 7), Qt::green));
  EXPECT_TRUE(DropOn(encoded));
  pPlaced = Placed();
  ASSERT_NE(nullptr, pPlaced);
  EXPECT_EQ(QSize(9, 7), pPlaced->GetImage()->size());
  EXPECT_TRUE(mBoxes.Boxes().empty());
}

TEST_F(Drop, OversizedPicturesArePlacedNowhere)
{
  // Encoded data whose header is too large: refused before decoding, and
  // no undo step is given up for it.
  ForeignMimeData encoded;
  encoded.setData(QStringLiteral("image/png"), HugePngHeader());
  EXPECT_FALSE(DropOn(encoded));
  EXPECT_EQ(nullptr, Placed());
  EXPECT_EQ(QStringList{QStringLiteral(
              "Unable to import the image.\n\nError: The picture is too large (30000 x 30000 pixels).")},
            ErrorTexts());

  // The same as a local file: the picture import refuses it.
  QMimeData file;
  file.setUrls({QUrl::fromLocalFile(LocalFile(QStringLiteral("huge.png"), HugePngHeader()))});
  EXPECT_TRUE(DropOn(file));
  EXPECT_EQ(nullptr, Placed());
  ASSERT_EQ(1u, mReports.mSeen.size());
  EXPECT_TRUE(mReports.mSeen[0].text.endsWith(QStringLiteral("The picture is too large (30000 x 30000 pixels).")));
}

// A picture of another format is refused before any decoder sees it,
// though this machine's decoders read most of them. Dropped as a file (under
// its own name, a ".png" name or none) the import says so; dropped as
// "image/png" data, whose toolkit image would decode it, the drop says so.
// Nothing is placed, and the layers stay as they were.
TEST_F(Drop, OtherFormatsAreRefusedAsFilesAndAsData)
{
  ASSERT_TRUE(Ticks());
  LayerManager* pLayers = Canvas()->GetLayerManager();
  const int layers = pLayers->GetLayersCount();
  auto* pLayer = dynamic_cast<LayerBitmap*>(pLayers->GetCurrentLayer());
  ASSERT_NE(nullptr, pLayer);
  pLayer->GetImage()->FillRect(3, 4, 5, 6, ColorAucPremul(9, 8, 7, 255));
  const std::vector<ColorAucPremul> pixels = Pixels(*pLayer->GetImage());
  for (OtherFormatPicture const& other : OtherFormatPictures()) {
    SCOPED_TRACE(other.what);
    const QByteArray bytes = OtherFormatBytes(other.file);
    for (QString const& name : OtherFormatNames(other, false)) {
      SCOPED_TRACE(name.toStdString());
      DropFileRefused(LocalFile(name, bytes), UnlistedFormatText());
    }

    mBoxes.Clear();
    ForeignMimeData data;
    data.setData(QStringLiteral("image/png"), bytes);
    EXPECT_FALSE(DropOn(data));
    EXPECT_EQ(nullptr, Placed());
    EXPECT_EQ((QStringLiteral("Unable to import the image.\n\nError: ") + UnlistedFormatText()).toStdString(),
              ErrorTexts().join('\n').toStdString());
  }
  EXPECT_EQ(layers, pLayers->GetLayersCount());
  EXPECT_EQ(pLayer, pLayers->GetCurrentLayer());
  EXPECT_TRUE(SamePixels(*pLayer->GetImage(), pixels));
}

namespace
{
class DropDownload : public Drop
{
protected:
  DropDownload()
    : mServer([this](HttpTestServer::ReceivedRequest const& request) {
        const QByteArray target = request.target;
        if (target.startsWith("/silent"))
          return HttpTestServer::Response::Silent();
        if (target.startsWith("/big"))
          return HttpTestServer::Response::Simple(200, "OK", QByteArray(5000, 'x'));
        if (target.startsWith("/garbage"))
          return HttpTestServer::Response::Simple(200, "OK", QByteArray("this is no picture"));
        if (target.startsWith("/huge"))
          return HttpTestServer::Response::Simple(200, "OK", HugePngHeader());
        if (target.startsWith("/presets/"))
          return HttpTestServer::Response::Simple(200, "OK", mPreset);
        if (target.startsWith("/tga/"))
          return HttpTestServer::Response::Simple(200, "OK", mTga);
        if (target.startsWith("/missing"))
          return HttpTestServer::Response::Simple(404, "Not Found", QByteArray());
        return HttpTestServer::Response::Simple(200, "OK", PngOf(QSize(21, 13), Qt::yellow));
      })
  {
  }

  void SetUp() override
  {
    Drop::SetUp();
    // A preset: any picture with a whole preset text in its "Comment"
    // chunk (a dropped preset is applied at once).
    const QString path = mFiles.filePath(QStringLiteral("preset.png"));
    ASSERT_TRUE(MetadataHandler::WritePngWithComment(path, PngOf(QSize(16, 16), Qt::white),
                                                     "V|150|C|255|0|0|P|100|S|2|BRU|B|40|END"));
    QFile file(path);
    ASSERT_TRUE(file.open(QIODevice::ReadOnly));
    mPreset = file.readAll();
  }

  // The targets the server was asked for.
  QStringList Targets() const
  {
    QStringList targets;
    for (auto const& request : mServer.Requests())
      targets << QString::fromLatin1(request.target);
    return targets;
  }

  bool WaitForBox() { return WaitUntil([this] { return !mBoxes.Boxes().empty(); }); }
  bool WaitForPlacement() { return TickUntil([this] { return Canvas()->GetScalableImage() != nullptr; }); }
  // Placed, or refused with a box: a drop that should place is done waiting
  // at the first box.
  bool WaitForPlacementOrBox()
  {
    return TickUntil([this] { return Canvas()->GetScalableImage() != nullptr || !mBoxes.Boxes().empty(); });
  }

  // The address of the picture on a loopback server of its own, which
  // answers every request with it: one server takes no more than
  // MAX_CONNECTIONS connections in its life, fewer than a table of pictures
  // needs.
  QUrl Served(QString const& name, QByteArray const& bytes)
  {
    mPictureServers.push_back(std::make_unique<HttpTestServer>(
      [bytes](HttpTestServer::ReceivedRequest const&) { return HttpTestServer::Response::Simple(200, "OK", bytes); }));
    return QUrl(mPictureServers.back()->Url(QStringLiteral("/pictures/") + name));
  }

  QByteArray mPreset;
  QByteArray mTga;
  HttpTestServer mServer;
  std::vector<std::unique_ptr<HttpTestServer>> mPictureServers;
};
} // namespace

TEST_F(DropDownload, AddressesFoundInTheDrag)
{
  const QString host = mServer.Url(QString());
  struct Row
  {
    char const* what;
    QString html;
    QString sourcePage;
    QList<QUrl> urls;
    char const* target;
  };
  const Row rows[] = {
    {"absolute source, though URLs are listed", "<img src=\"" + host + "/html/a.png\">", QString(),
     {QUrl(host + "/list/other.png")}, "/html/a.png"},
    {"relative source with a page", "<img src='pics/b.png'>", host + "/gallery", {}, "/gallery/pics/b.png"},
    {"rooted source with a page", "<img src=\"/static/c.png\">", host + "/gallery/page.html", {}, "/static/c.png"},
    {"relative source without a page", "<img src=\"pics/d.png\">", QString(), {QUrl(host + "/list/d.png")},
     "/list/d.png"},
    {"rooted source without a page", "<img src=\"/static/e.png\">", QString(), {QUrl(host + "/list/e.png")},
     "/list/e.png"},
    {"URL list only", QString(), QString(), {QUrl(host + "/list/f.png"), QUrl(host + "/list/g.png")}, "/list/f.png"},
    // Names beyond Latin-1 are fetched by their UTF-8 escapes.
    {"listed name beyond Latin-1", QString(), QString(), {QUrl(host + QString::fromUtf8("/list/\u0447\u0430\u0439.png"))},
     "/list/%D1%87%D0%B0%D0%B9.png"},
    {"source name beyond Latin-1", "<img src=\"" + host + QString::fromUtf8("/html/caf\u00e9 \u4e00.png\">"), QString(), {},
     "/html/caf%C3%A9%20%E4%B8%80.png"},
  };
  for (Row const& row : rows) {
    SCOPED_TRACE(row.what);
    const int before = mServer.Requests().size();
    QMimeData data;
    if (!row.html.isEmpty())
      data.setHtml(row.html);
    if (!row.sourcePage.isEmpty()) {
      QByteArray page(reinterpret_cast<char const*>(row.sourcePage.utf16()), row.sourcePage.size() * 2);
      data.setData(QLatin1String(kDragSourcePageFormat), page + QByteArray(2, '\0'));
    }
    data.setUrls(row.urls);
    EXPECT_TRUE(DropOn(data));
    ASSERT_TRUE(WaitForPlacement());
    ASSERT_EQ(before + 1, mServer.Requests().size());
    EXPECT_EQ(QString::fromLatin1(row.target), Targets().last());
    EXPECT_EQ(QSize(21, 13), Canvas()->GetScalableImage()->GetImage()->size());
    Canvas()->CancelScalableImage();
    ASSERT_TRUE(Ticks());
  }
  EXPECT_TRUE(mBoxes.Boxes().empty());
}

TEST_F(DropDownload, ImageDataWithARelativeSourceAndNoPage)
{
  QMimeData data;
  data.setHtml(QStringLiteral("<img src=\"/static/e.png\">"));
  data.setImageData(QImage(5, 6, QImage::Format_ARGB32));
  EXPECT_TRUE(DropOn(data));
  ScalableImage* pPlaced = Placed();
  ASSERT_NE(nullptr, pPlaced);
  EXPECT_EQ(QSize(5, 6), pPlaced->GetImage()->size());
  Settle(50);
  EXPECT_TRUE(mServer.Requests().isEmpty());
}

TEST_F(DropDownload, TheCarriedImageIsPlacedAndTheBodyUnused)
{
  QMimeData data;
  data.setUrls({QUrl(mServer.Url(QStringLiteral("/garbage.png")))});
  data.setImageData(QImage(3, 4, QImage::Format_ARGB32));
  EXPECT_TRUE(DropOn(data));
  ASSERT_TRUE(WaitForPlacement());
  EXPECT_EQ(QSize(3, 4), Canvas()->GetScalableImage()->GetImage()->size());
  EXPECT_EQ(1, mServer.Requests().size());
  EXPECT_TRUE(mBoxes.Boxes().empty());
}

TEST_F(DropDownload, AServedPresetGoesIntoTheLibrary)
{
  BrushPresetsModel* pModel = mpWindow->GetPanelBrushPresets()->GetBrushPresetsModel();
  const int rows = pModel->rowCount();
  QMimeData data;
  data.setUrls({QUrl(mServer.Url(QStringLiteral("/presets/hot_ember.png")))});
  EXPECT_TRUE(DropOn(data));
  ASSERT_TRUE(WaitUntil([&] { return pModel->rowCount() == rows + 1; }));
  const int row = pModel->IndexOfName(QStringLiteral("Hot Ember"));
  ASSERT_GE(row, 0);
  EXPECT_TRUE(QFile::exists(pModel->mDir.filePath(QStringLiteral("Hot Ember.png"))));
  Settle(50);
  EXPECT_EQ(nullptr, Placed());
  EXPECT_TRUE(mBoxes.Boxes().empty());

  // The same address again: a second preset, its own file, the first kept.
  EXPECT_TRUE(DropOn(data));
  ASSERT_TRUE(WaitUntil([&] { return pModel->rowCount() == rows + 2; }));
  EXPECT_GE(pModel->IndexOfName(QStringLiteral("Hot Ember 02")), 0);
  EXPECT_TRUE(QFile::exists(pModel->mDir.filePath(QStringLiteral("Hot Ember 02.png"))));
}

TEST_F(DropDownload, Failures)
{
  struct Row
  {
    char const* what;
    QString address;
    QString text;
    bool requested;
    // The server stays silent: once it has the request, the download's
    // time-out is made to run out.
    bool silent = false;
  };
  const QString download = QStringLiteral("Unable to download the image.");
  const Row rows[] = {
    // The reader's reason, as Open gives it.
    {"garbage", mServer.Url(QStringLiteral("/garbage.png")),
     QStringLiteral("Unable to open the image.\n\nError: Only PNG, JPEG, BMP, TIFF, GIF, WebP and TGA pictures can be "
                    "read."),
     true},
    {"not found", mServer.Url(QStringLiteral("/missing.png")), download, true},
    {"time-out", mServer.Url(QStringLiteral("/silent.png")), download, true, true},
    {"oversized body", mServer.Url(QStringLiteral("/big.png")), download, true},
    {"oversized picture", mServer.Url(QStringLiteral("/huge.png")),
     QStringLiteral("Unable to open the image.\n\nError: The picture is too large (30000 x 30000 pixels)."), true},
    {"ftp", QStringLiteral("ftp://127.0.0.1:%1/a.png").arg(mServer.Port()), download, false},
    {"data", QStringLiteral("data:image/png;base64,iVBORw0KGgo="), download, false},
  };
  mpWindow->GetRemoteData()->SetMaxReplyBytes(1000);
  for (Row const& row : rows) {
    SCOPED_TRACE(row.what);
    mBoxes.Clear();
    mpWindow->SetDropDownloadTimeout(kUnreachedTimeoutMs);
    const int before = mServer.Requests().size();
    QMimeData data;
    data.setUrls({QUrl(row.address)});
    EXPECT_TRUE(DropOn(data));
    if (row.silent) {
      ASSERT_TRUE(WaitUntil([&] { return mServer.Requests().size() == before + 1; }));
      ASSERT_EQ(1, ExpireTimeouts(*mpWindow->GetRemoteData()));
    }
    ASSERT_TRUE(WaitForBox());
    EXPECT_EQ(QStringList{row.text}, ErrorTexts());
    EXPECT_EQ(row.requested ? before + 1 : before, mServer.Requests().size());
    EXPECT_EQ(nullptr, Placed());
  }
  mServer.CloseAll();
}

// A TGA picture comes in with its own pixels whether its file is dropped
// from the disk or its address from a page (downloaded first): TGA has no
// signature, and the address names it as the file's name does.
TEST_F(DropDownload, TgaPicturesArePlacedFromTheDiskAndFromAPage)
{
  const TgaKind kinds[] = {
    {"grey with alpha 16, footer", 3, 16, 8, false, false, true},
    {"true colour 16, no alpha bits, footer", 2, 16, 0, false, false, true},
    {"run-length colour map of 32 bits with alpha, bottom right", 9, 8, 8, false, true, false, 32},
  };
  for (TgaKind const& kind : kinds) {
    SCOPED_TRACE(kind.name);
    mTga = TgaFile(kind);
    QMimeData fromDisk;
    fromDisk.setUrls({QUrl::fromLocalFile(LocalFile(QStringLiteral("dropped.tga"), mTga))});
    // A page's image names its address in the HTML and the URL list alike.
    const QString address = mServer.Url(QStringLiteral("/tga/picture.tga?size=full"));
    QMimeData fromPage;
    fromPage.setHtml("<img src=\"" + address + "\">");
    fromPage.setUrls({QUrl(address)});
    for (QMimeData* pData : {&fromDisk, &fromPage}) {
      EXPECT_TRUE(DropOn(*pData));
      ASSERT_TRUE(WaitForPlacement());
      EXPECT_EQ("same", TgaVerdict(TgaStoredPixels(*Canvas()->GetScalableImage()->GetImage()),
                                   TgaExpectedPremultiplied(kind), 1));
      Canvas()->CancelScalableImage();
      ASSERT_TRUE(Ticks());
    }
  }
  EXPECT_TRUE(mBoxes.Boxes().empty()) << ErrorTexts().join('\n').toStdString();
}

// Each picture of another format from a page, under its own name, a ".png"
// name and none: refused with the message, nothing placed, no preset made.
TEST_F(DropDownload, OtherFormatsFromAPageAreRefused)
{
  BrushPresetsModel* pModel = mpWindow->GetPanelBrushPresets()->GetBrushPresetsModel();
  const int presets = pModel->rowCount();
  for (OtherFormatPicture const& other : OtherFormatPictures()) {
    SCOPED_TRACE(other.what);
    const QByteArray bytes = OtherFormatBytes(other.file);
    for (QString const& name : OtherFormatNames(other, true)) {
      SCOPED_TRACE(name.toStdString());
      mBoxes.Clear();
      QMimeData data;
      data.setUrls({Served(name, bytes)});
      EXPECT_TRUE(DropOn(data));
      ASSERT_TRUE(WaitForPlacementOrBox());
      EXPECT_EQ((QStringLiteral("Unable to open the image.\n\nError: ") + UnlistedFormatText()).toStdString(),
                ErrorTexts().join('\n').toStdString());
      EXPECT_EQ(nullptr, Placed());
    }
  }
  EXPECT_EQ(presets, pModel->rowCount());
}

// The listed formats, a WebP among them, are placed with their own pixels
// from a page and as dropped data.
TEST_F(DropDownload, ListedFormatsArePlacedFromAPageAndAsData)
{
  for (ListedFormatPicture const& listed : ListedFormatPictures()) {
    SCOPED_TRACE(listed.what);
    const QByteArray bytes = ListedFormatBytes(listed);
    QMimeData page;
    page.setUrls({Served(QStringLiteral("sample.") + QLatin1String(listed.suffix), bytes)});
    ForeignMimeData data;
    data.setData(QStringLiteral("image/") + QLatin1String(listed.format), bytes);
    for (QMimeData* pData : {&page, static_cast<QMimeData*>(&data)}) {
      EXPECT_TRUE(DropOn(*pData));
      ASSERT_TRUE(WaitForPlacementOrBox());
      ASSERT_TRUE(mBoxes.Boxes().empty()) << ErrorTexts().join('\n').toStdString();
      EXPECT_TRUE(ShowsListedFormatSample(*Canvas()->GetScalableImage()->GetImage(), listed.exact));
      Canvas()->CancelScalableImage();
      ASSERT_TRUE(Ticks());
    }
  }
}

// TGA has no signature: from an address that does not end in ".tga", or as
// data under the toolkit's own image type, which names no format, our own
// header check knows it, and every kind is placed with its own pixels.
TEST_F(DropDownload, TgaPicturesWithoutTheirNameArePlacedWithTheirPixels)
{
  for (TgaKind const& kind : TgaKinds()) {
    SCOPED_TRACE(kind.name);
    const QByteArray bytes = TgaFile(kind);
    QMimeData page;
    page.setUrls({Served(QStringLiteral("picture"), bytes)});
    ForeignMimeData data;
    data.setData(QStringLiteral("application/x-qt-image"), bytes);
    for (QMimeData* pData : {&page, static_cast<QMimeData*>(&data)}) {
      EXPECT_TRUE(DropOn(*pData));
      ASSERT_TRUE(WaitForPlacementOrBox());
      ASSERT_TRUE(mBoxes.Boxes().empty()) << ErrorTexts().join('\n').toStdString();
      EXPECT_EQ("same", TgaVerdict(TgaStoredPixels(*Canvas()->GetScalableImage()->GetImage()),
                                   TgaExpectedPremultiplied(kind), 1));
      Canvas()->CancelScalableImage();
      ASSERT_TRUE(Ticks());
    }
  }
}

// A broken picture dropped as a file or from a page gives the reader's
// reason, as Open does; nothing is placed.
TEST_F(DropDownload, BrokenPicturesSayWhyFromTheDiskAndFromAPage)
{
  for (BrokenPicture const& broken : BrokenPictures()) {
    SCOPED_TRACE(broken.what);
    mBoxes.Clear();
    DropFileRefused(LocalFile(broken.name, broken.bytes), broken.reason);

    QMimeData page;
    page.setUrls({Served(broken.name, broken.bytes)});
    EXPECT_TRUE(DropOn(page));
    ASSERT_TRUE(WaitForPlacementOrBox());
    EXPECT_EQ((QStringLiteral("Unable to open the image.\n\nError: ") + broken.reason).toStdString(),
              ErrorTexts().join('\n').toStdString());
    EXPECT_EQ(nullptr, Placed());
    EXPECT_TRUE(mBoxes.Boxes().size() == 1 && mReports.mSeen.size() == 1);
  }
}

// A preset whose picture the PNG decoder does not read (its pixel data a
// PSD's) makes no preset; tried as a picture then, it is refused, and
// nothing is placed.
TEST_F(DropDownload, APresetWhosePictureIsNoPngIsNotTaken)
{
  const QString path = mFiles.filePath(QStringLiteral("psd_preset.png"));
  ASSERT_TRUE(MetadataHandler::WritePngWithComment(path, PngChunksAround(OtherFormatBytes("picture.psd")),
                                                   "V|150|C|255|0|0|P|100|S|2|BRU|B|40|END"));
  mPreset = ReadAll(path);
  BrushPresetsModel* pModel = mpWindow->GetPanelBrushPresets()->GetBrushPresetsModel();
  const int presets = pModel->rowCount();
  QMimeData data;
  data.setUrls({QUrl(mServer.Url(QStringLiteral("/presets/psd_ember.png")))});
  EXPECT_TRUE(DropOn(data));
  ASSERT_TRUE(WaitUntil([&] { return !mBoxes.Boxes().empty() || pModel->rowCount() != presets; }));
  ASSERT_EQ(1u, mBoxes.Boxes().size());
  EXPECT_TRUE(mBoxes.Boxes()[0].text.startsWith(QStringLiteral("Unable to open the image.\n\nError: ")))
    << mBoxes.Boxes()[0].text.toStdString();
  EXPECT_EQ(presets, pModel->rowCount());
  EXPECT_EQ(-1, pModel->IndexOfName(QStringLiteral("Psd Ember")));
  EXPECT_EQ(nullptr, Placed());
}

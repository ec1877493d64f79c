// What a drop onto the preset grid does: which address it takes out of the
// drag, what it fetches from the loopback server or reads from a file, and
// what the artist then meets (a new selected preset, or one error box).
#include <functional>
#include <memory>
#include <random>

#include <QApplication>
#include <QBuffer>
#include <QDir>
#include <QDragEnterEvent>
#include <QDropEvent>
#include <QFile>
#include <QFileInfo>
#include <QImage>
#include <QMimeData>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QUrl>

#include <gtest/gtest.h>

#include "application_paths.h"
#include "brush_presets_model.h"
#include "brush_presets_view.h"
#include "http_test_server.h"
#include "log_recorder.h"
#include "message_box_recorder.h"
#include "metadata_handler.h"
#include "network_test_util.h"
#include "picture_format_files.h"
#include "png_header.h"
#include "remote_data.h"
#include "scoped_umask.h"
#include "test_files.h"
#include "test_wait.h"

namespace
{
const QString kNotValid = QStringLiteral("The brush is not valid.");
const QString kNoDownload = QStringLiteral("Unable to download the brush.");
const QString kBrowser = QStringLiteral(
  "Your browser does not support Drag & Drop metadata.\n\nPlease try another browser or read FAQ on the website "
  "for more info.");

// A preset file: the PNG with a preset text in its "Comment" chunk.
QByteArray PresetFileBytes(QByteArray const& png = PngOf(QSize(8, 8), Qt::red))
{
  QTemporaryDir dir;
  const QString path = dir.filePath(QStringLiteral("p.png"));
  if (!MetadataHandler::WritePngWithComment(path, png, "V|150|C|1|2|3|P|100|S|2|BRU|B|40|END"))
    return QByteArray();
  QFile file(path);
  file.open(QIODevice::ReadOnly);
  return file.readAll();
}

QByteArray Chunk(QByteArray const& type, QByteArray const& data)
{
  QByteArray bytes;
  AppendBigEndian(bytes, static_cast<uint32_t>(data.size()));
  bytes.append(type + data);
  AppendBigEndian(bytes, PngCrc32(type + data));
  return bytes;
}

// A preset text on a picture whose header claims 20000 x 20000 pixels.
QByteArray HugePresetHeader()
{
  QByteArray header;
  AppendBigEndian(header, 20000);
  AppendBigEndian(header, 20000);
  header.append("\x08\x06\x00\x00\x00", 5);
  return QByteArray("\x89PNG\r\n\x1a\n", 8) + Chunk("IHDR", header) +
         Chunk("tEXt", QByteArray("Comment\0V|150|C|1|2|3|P|100|S|2|BRU|B|40|END", 44)) + Chunk("IDAT", {}) +
         Chunk("IEND", {});
}

QStringList TemporaryBrushFiles()
{
  return QDir(GetTempLocation()).entryList({QStringLiteral("brenvik_tmp_brush*")}, QDir::Files | QDir::Hidden);
}

// A drag from outside entering the grid and dropped there: the toolkit
// hands the drop to the widget that took the drag's entry.
void DragAndDrop(BrushPresetsView& view, QMimeData& data)
{
  QDragEnterEvent enter(QPoint(5, 5), Qt::CopyAction, &data, Qt::LeftButton, Qt::NoModifier);
  QApplication::sendEvent(view.viewport(), &enter);
  QDropEvent drop(QPoint(5, 5), Qt::CopyAction, &data, Qt::LeftButton, Qt::NoModifier);
  QApplication::sendEvent(view.viewport(), &drop);
}

class PresetDrop : public ::testing::Test
{
protected:
  PresetDrop()
    : mServer([this](HttpTestServer::ReceivedRequest const& request) {
        if (request.target.startsWith("/ok/"))
          return HttpTestServer::Response::Simple(200, "OK", mPreset);
        if (request.target.startsWith("/garbage/"))
          return HttpTestServer::Response::Simple(200, "OK", "not a picture");
        if (request.target.startsWith("/huge/"))
          return HttpTestServer::Response::Simple(200, "OK", HugePresetHeader());
        if (request.target.startsWith("/psd/"))
          return HttpTestServer::Response::Simple(200, "OK", mPsdPreset);
        if (request.target.startsWith("/silent/"))
          return HttpTestServer::Response::Silent();
        if (request.target.startsWith("/big/"))
          return HttpTestServer::Response::Streamed(
            "HTTP/1.1 200 OK\r\nConnection: close\r\n\r\n", BrushPresetsView::MAX_DROPPED_BYTES + 4096);
        return HttpTestServer::Response::Simple(404, "Not Found", "gone");
      })
  {
  }

  QStringList Names(BrushPresetsModel const& model) const
  {
    QStringList names;
    for (int row = 0; row < model.rowCount(); ++row)
      names << model.GetPreset(row)->mName;
    return names;
  }

  QByteArray mPreset = PresetFileBytes();
  // A preset whose pixel data is a PSD file's, which no PNG decoder reads.
  QByteArray mPsdPreset = PresetFileBytes(PngChunksAround(OtherFormatBytes("picture.psd")));
  HttpTestServer mServer;
  QTemporaryDir mFiles;
};
} // namespace

TEST_F(PresetDrop, EachDropEndsInOnePresetOrOneClearError)
{
  ASSERT_FALSE(mPreset.isEmpty());
  ASSERT_FALSE(mPsdPreset.isEmpty());
  const QString onDisk = mFiles.filePath(QStringLiteral("lava_flow.png"));
  const QString hidden = mFiles.filePath(QStringLiteral(".hidden.png"));
  for (QString const& path : {onDisk, hidden}) {
    QFile file(path);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    file.write(mPreset);
  }
  const QString ok = mServer.Url(QStringLiteral("/ok/hot_ember.png"));

  struct Case
  {
    const char* what;
    std::function<void(QMimeData&)> fill;
    QStringList listed; // names after the drop
    QString box;        // the one error box, or none
    int requests;
    // The server stays silent: once it has the request, the download's
    // time-out is made to run out.
    bool silent = false;
  };
  const Case cases[] = {
    {"html, absolute source, before the urls",
     [&](QMimeData& d) {
       d.setHtml("<p><img alt=\"x\" src=\"" + ok + "\"></p>");
       d.setUrls({QUrl(mServer.Url(QStringLiteral("/ok/the_page.png")))});
     },
     {"Hot Ember"}, {}, 1},
    {"html, upper-case tag",
     [&](QMimeData& d) {
       d.setHtml("< IMG width=2 SRC='" + ok + "'>");
       d.setImageData(QImage(4, 4, QImage::Format_ARGB32));
     },
     {"Hot Ember"}, {}, 1},
    {"html, relative source falls back to the urls",
     [&](QMimeData& d) {
       d.setHtml(QStringLiteral("<img src=\"/ok/relative.png\">"));
       d.setUrls({QUrl(mServer.Url(QStringLiteral("/ok/from_list.png")))});
     },
     {"From List"}, {}, 1},
    {"image without an address", [](QMimeData& d) { d.setImageData(QImage(4, 4, QImage::Format_ARGB32)); }, {},
     kBrowser, 0},
    {"nothing to take", [](QMimeData& d) { d.setText(QStringLiteral("words")); }, {}, {}, 0},
    {"garbage", [&](QMimeData& d) { d.setUrls({QUrl(mServer.Url(QStringLiteral("/garbage/a.png")))}); }, {},
     kNotValid, 1},
    {"not found", [&](QMimeData& d) { d.setUrls({QUrl(mServer.Url(QStringLiteral("/none/a.png")))}); }, {},
     kNoDownload, 1},
    {"silence", [&](QMimeData& d) { d.setUrls({QUrl(mServer.Url(QStringLiteral("/silent/a.png")))}); }, {},
     kNoDownload, 1, true},
    {"oversized body", [&](QMimeData& d) { d.setUrls({QUrl(mServer.Url(QStringLiteral("/big/a.png")))}); }, {},
     kNoDownload, 1},
    {"header of 20000 x 20000",
     [&](QMimeData& d) { d.setUrls({QUrl(mServer.Url(QStringLiteral("/huge/a.png")))}); }, {}, kNotValid, 1},
    {"picture of another format",
     [&](QMimeData& d) { d.setUrls({QUrl(mServer.Url(QStringLiteral("/psd/a.png")))}); }, {}, kNotValid, 1},
    {"file in the url list", [&](QMimeData& d) { d.setUrls({QUrl::fromLocalFile(onDisk)}); }, {"Lava Flow"}, {},
     0},
    {"hidden file name", [&](QMimeData& d) { d.setUrls({QUrl::fromLocalFile(hidden)}); }, {"Brush"}, {}, 0},
    {"file address in html is not taken",
     [&](QMimeData& d) {
       d.setHtml("<img src=\"" + QUrl::fromLocalFile(onDisk).toString() + "\">");
       d.setUrls({QUrl(mServer.Url(QStringLiteral("/ok/from_list.png")))});
     },
     {"From List"}, {}, 1},
    {"file address in html alone",
     [&](QMimeData& d) {
       d.setHtml("<img src=\"" + QUrl::fromLocalFile(onDisk).toString() + "\">");
       d.setImageData(QImage(4, 4, QImage::Format_ARGB32));
     },
     {}, kBrowser, 0},
    {"a folder in the url list", [&](QMimeData& d) { d.setUrls({QUrl::fromLocalFile(mFiles.path())}); }, {},
     kNoDownload, 0},
  };
  for (Case const& c : cases) {
    SCOPED_TRACE(c.what);
    QTemporaryDir folder;
    BrushPresetsModel model(QDir(folder.path()), nullptr);
    BrushPresetsView view;
    view.SetModel(&model);
    view.mDownloadTimeoutMs = kUnreachedTimeoutMs;
    QSignalSpy chosen(&view, &BrushPresetsView::SelectionChanged);
    MessageBoxRecorder boxes;
    const int requestsBefore = mServer.Requests().size();

    QMimeData data;
    c.fill(data);
    DragAndDrop(view, data);
    if (c.silent) {
      ASSERT_TRUE(WaitUntil([&] { return mServer.Requests().size() == requestsBefore + 1; }));
      ASSERT_EQ(1, ExpireTimeouts(*view.GetRemoteData()));
    }
    ASSERT_TRUE(WaitUntil([&] { return view.GetRemoteData()->GetPendingCount() == 0; }));

    EXPECT_EQ(c.listed, Names(model));
    EXPECT_EQ(c.requests, mServer.Requests().size() - requestsBefore);
    if (c.box.isEmpty()) {
      EXPECT_TRUE(boxes.Boxes().empty()) << boxes.Boxes().front().text.toStdString();
    } else {
      ASSERT_EQ(1u, boxes.Boxes().size());
      EXPECT_EQ(MessageBoxKind::CRITICAL, boxes.Boxes()[0].kind);
      EXPECT_EQ(c.box, boxes.Boxes()[0].text);
    }
    if (!c.listed.isEmpty()) {
      // Written into the library, selected and reported for applying.
      EXPECT_TRUE(QFile::exists(QDir(folder.path()).filePath(c.listed.first() + QStringLiteral(".png"))));
      EXPECT_EQ(0, view.SelectedRow());
      ASSERT_EQ(1, chosen.count());
      EXPECT_EQ(0, chosen.at(0).at(0).toInt());
    } else {
      EXPECT_EQ(0, chosen.count());
    }
  }
  EXPECT_EQ(QStringList{}, TemporaryBrushFiles());
}

TEST_F(PresetDrop, OneAddressDroppedTwiceGivesTwoPresets)
{
  QTemporaryDir folder;
  BrushPresetsModel model(QDir(folder.path()), nullptr);
  BrushPresetsView view;
  view.SetModel(&model);
  MessageBoxRecorder boxes;
  for (int i = 0; i < 2; ++i) {
    QMimeData data;
    data.setUrls({QUrl(mServer.Url(QStringLiteral("/ok/hot_ember.png")))});
    DragAndDrop(view, data);
  }
  ASSERT_TRUE(WaitUntil([&] { return view.GetRemoteData()->GetPendingCount() == 0; }));
  EXPECT_EQ((QStringList{QStringLiteral("Hot Ember"), QStringLiteral("Hot Ember 02")}), Names(model));
  EXPECT_EQ((QStringList{QStringLiteral("Hot Ember 02.png"), QStringLiteral("Hot Ember.png")}),
            QDir(folder.path()).entryList(QDir::Files, QDir::Name));
  EXPECT_TRUE(boxes.Boxes().empty());
  EXPECT_EQ(QStringList{}, TemporaryBrushFiles());
}

namespace
{

// A preset file of its own text, so each file's bytes tell it apart.
bool WritePresetFile(QString const& path, std::string const& text)
{
  const QByteArray png = PngOf(QSize(4, 4), Qt::blue);
  return MetadataHandler::WritePngWithComment(path, png, text);
}
} // namespace

// "A  B.png" is listed as "A B"; a dropped "a : b.png" loses its colon and
// would be named "A  B": taken, its copy "A  B 02" becomes "A B 02" once
// the blanks merge, which is listed and has its file. The copy takes the
// next free number instead, and no file is written over.
TEST_F(PresetDrop, ADroppedNameNeverReplacesAListedPreset)
{
  QTemporaryDir folder;
  const QDir library(folder.path());
  ASSERT_TRUE(WritePresetFile(library.filePath(QStringLiteral("A  B.png")), "V|150|first"));
  ASSERT_TRUE(WritePresetFile(library.filePath(QStringLiteral("A B 02.png")), "V|150|second"));
  const QByteArray first = Bytes(library.filePath(QStringLiteral("A  B.png")));
  const QByteArray second = Bytes(library.filePath(QStringLiteral("A B 02.png")));

  BrushPresetsModel model(library, nullptr);
  BrushPresetsView view;
  view.SetModel(&model);
  ASSERT_EQ((QStringList{QStringLiteral("A B"), QStringLiteral("A B 02")}), Names(model));
  MessageBoxRecorder boxes;
  QMimeData data;
  data.setUrls({QUrl(mServer.Url(QStringLiteral("/ok/a : b.png")))});
  DragAndDrop(view, data);
  ASSERT_TRUE(WaitUntil([&] { return view.GetRemoteData()->GetPendingCount() == 0; }));

  EXPECT_TRUE(boxes.Boxes().empty());
  const QStringList listed{QStringLiteral("A B"), QStringLiteral("A B 02"), QStringLiteral("A B 03")};
  EXPECT_EQ(listed, Names(model));
  EXPECT_EQ(first, Bytes(library.filePath(QStringLiteral("A  B.png"))));
  EXPECT_EQ(second, Bytes(library.filePath(QStringLiteral("A B 02.png"))));
  MetadataHandler written;
  ASSERT_TRUE(written.ReadCommentFromPath(library.filePath(QStringLiteral("A B 03.png"))));
  EXPECT_STREQ("V|150|C|1|2|3|P|100|S|2|BRU|B|40|END", written.GetText());
  // The next start lists the same three.
  BrushPresetsModel again(library, nullptr);
  EXPECT_EQ(listed, Names(again));
}

// A preset file is created as any new file is: its mode from the umask,
// not a temporary file's private one.
TEST_F(PresetDrop, ADroppedPresetIsWrittenWithTheModeOfANewFile)
{
  QTemporaryDir folder;
  BrushPresetsModel model(QDir(folder.path()), nullptr);
  BrushPresetsView view;
  view.SetModel(&model);
  MessageBoxRecorder boxes;
  for (mode_t mask : {mode_t(027), mode_t(002)}) {
    SCOPED_TRACE(mask);
    const ScopedUmask umask(mask);
    QMimeData data;
    data.setUrls({QUrl(mServer.Url(QStringLiteral("/ok/hot_ember.png")))});
    DragAndDrop(view, data);
    ASSERT_TRUE(WaitUntil([&] { return view.GetRemoteData()->GetPendingCount() == 0; }));
    const QString path = model.FilePath(model.rowCount() - 1);
    ASSERT_TRUE(QFile::exists(path)) << path.toStdString();
    EXPECT_EQ(0666 & ~mask, FileMode(QFile::encodeName(path).constData()));
  }
  EXPECT_TRUE(boxes.Boxes().empty());
}

namespace
{
// A paletted picture of noise: every pixel an index drawn at random, so the
// PNG keeps about a byte a pixel, while the same picture stored at 32 bits a
// pixel cannot shrink below four.
QByteArray PalettedNoisePng(QSize size, unsigned seed)
{
  std::mt19937 rng(seed);
  QImage picture(size, QImage::Format_Indexed8);
  QVector<QRgb> colours;
  for (int i = 0; i < 256; ++i)
    colours << qRgb(static_cast<int>(rng() % 256), static_cast<int>(rng() % 256), static_cast<int>(rng() % 256));
  picture.setColorTable(colours);
  for (int y = 0; y < size.height(); ++y) {
    uchar* line = picture.scanLine(y);
    for (int x = 0; x < size.width(); ++x)
      line[x] = static_cast<uchar>(rng());
  }
  return PngBytes(picture);
}
} // namespace

// A preset file within the drop limit is kept in a form the next start
// reads: a new library on the same folder lists it under its name.
TEST_F(PresetDrop, ADroppedPresetIsListedAgainAtTheNextStart)
{
  const QSize size(3000, 3000);
  const std::string text = "V|150|C|1|2|3|P|100|S|2|BRU|B|40|END";
  const QString dropped = mFiles.filePath(QStringLiteral("noise_storm.png"));
  ASSERT_TRUE(MetadataHandler::WritePngWithComment(dropped, PalettedNoisePng(size, 7), text));
  // Taken by a drop, while its pixels at four bytes each are over the size
  // the library reads at start.
  ASSERT_LT(QFileInfo(dropped).size(), BrushPresetsView::MAX_DROPPED_BYTES);
  ASSERT_GT(qint64(size.width()) * size.height() * 4, BrushPresetsModel::MAX_FILE_BYTES);

  QTemporaryDir folder;
  {
    BrushPresetsModel model(QDir(folder.path()), nullptr);
    BrushPresetsView view;
    view.SetModel(&model);
    MessageBoxRecorder boxes;
    QMimeData data;
    data.setUrls({QUrl::fromLocalFile(dropped)});
    DragAndDrop(view, data);
    ASSERT_TRUE(WaitUntil([&] { return view.GetRemoteData()->GetPendingCount() == 0; }));
    EXPECT_TRUE(boxes.Boxes().empty()) << boxes.Boxes().front().text.toStdString();
    ASSERT_EQ(QStringList{QStringLiteral("Noise Storm")}, Names(model));
  }

  MessageBoxRecorder boxes;
  LogRecorder log;
  BrushPresetsModel next(QDir(folder.path()), nullptr);
  ASSERT_EQ(QStringList{QStringLiteral("Noise Storm")}, Names(next));
  EXPECT_EQ(QString::fromStdString(text), next.GetPreset(0)->mMetadata);
  EXPECT_EQ(size, next.GetPreset(0)->mPreview.size());
  EXPECT_TRUE(boxes.Boxes().empty()) << boxes.Boxes().front().text.toStdString();
  EXPECT_EQ(QStringList{}, log.Warnings());
}

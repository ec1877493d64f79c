#include <QBuffer>
#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QImage>
#include <QTemporaryDir>
#include <QTest>

#include <gtest/gtest.h>

#include "application_paths.h"
#include "core_painter.h"
#include "data_home_sandbox.h"
#include "layer_bitmap.h"
#include "message_box_recorder.h"
#include "picture_format_files.h"
#include "plugin_photoshop.h"
#include "test_wait.h"

namespace {

const char kNotRunning[] = "It seems that Photoshop or Brenvik Connect is not running.\n\n"
                           "Ensure that Photoshop is running on your system\n"
                           "and Brenvik Connect plug-in is installed and running in Photoshop.\n";

bool WriteBytes(QString const& path, QByteArray const& bytes)
{
  QFile file(path);
  return file.open(QIODevice::WriteOnly) && file.write(bytes) == bytes.size();
}

QByteArray Png(QImage const& picture)
{
  QByteArray bytes;
  QBuffer buffer(&bytes);
  buffer.open(QIODevice::WriteOnly);
  picture.save(&buffer, "PNG");
  return bytes;
}

// A stand-in for the host's plug-in: takes the sent file and answers.
struct ScriptedHost
{
  QImage Take()
  {
    QImage sent(PluginPhotoshop::GetExchangeFilePath(), "PNG");
    QFile::remove(PluginPhotoshop::GetExchangeFilePath());
    return sent;
  }
  bool Answer(QByteArray const& bytes) { return WriteBytes(PluginPhotoshop::GetReplyFilePath(), bytes); }
};

class ExchangeFolderTest : public ::testing::Test
{
protected:
  ExchangeFolderTest() : painter(4, 3), plugin(&painter)
  {
    plugin.SetImportHandler([this](QImage const& picture) { imported.push_back(picture); });
    auto* pLayer = dynamic_cast<LayerBitmap*>(painter.manager->GetCurrentLayer());
    Image* pImage = pLayer->GetImage();
    for (int y = 0; y < pImage->GetHeight(); ++y)
      for (int x = 0; x < pImage->GetWidth(); ++x)
        pImage->GetPixel(x, y) = ColorAucPremul(0, 0, 0, 0);
    pImage->GetPixel(1, 2) = ColorAucPremul(200, 100, 50, 255);
  }

  void Export()
  {
    plugin.ExportToPhotoshop();
    painter.RunPostedEvents();
  }

  DataHomeSandbox data;
  MessageBoxRecorder boxes;
  CorePainter painter;
  PluginPhotoshop plugin;
  std::vector<QImage> imported;
  ScriptedHost host;
};

TEST_F(ExchangeFolderTest, FolderAndFileNames)
{
  EXPECT_EQ(PluginPhotoshop::GetExchangeDir(), GetDataLocation() + "/Data/Photoshop_plugin");
  EXPECT_EQ(PluginPhotoshop::GetExchangeFilePath(), GetDataLocation() + "/Data/Photoshop_plugin/brenvik2photoshop.dat");
  EXPECT_TRUE(GetDataLocation().startsWith(data.path()));
  EXPECT_FALSE(QFileInfo::exists(PluginPhotoshop::GetExchangeDir()));
  EXPECT_TRUE(PluginPhotoshop::EnsureExchangeDir());
  EXPECT_TRUE(QFileInfo(PluginPhotoshop::GetExchangeDir()).isDir());
  EXPECT_TRUE(PluginPhotoshop::EnsureExchangeDir());
}

TEST_F(ExchangeFolderTest, ExportWritesTheCurrentLayerAndWaitsForTheHost)
{
  Export();
  ASSERT_TRUE(boxes.Boxes().empty()) << boxes.Boxes()[0].text.toStdString();
  EXPECT_TRUE(plugin.IsWaitingForHost());
  // Only the finished file: no temporary left beside it.
  EXPECT_EQ(QStringList{"brenvik2photoshop.dat"}, QDir(PluginPhotoshop::GetExchangeDir()).entryList(QDir::Files));

  const QImage sent = host.Take();
  ASSERT_EQ(QSize(4, 3), sent.size());
  EXPECT_EQ(qRgba(200, 100, 50, 255), sent.pixel(1, 2));
  EXPECT_EQ(0, qAlpha(sent.pixel(0, 0)));

  // The host took it: no message at the answer time.
  plugin.OnDirectoryChanged(PluginPhotoshop::GetExchangeDir());
  EXPECT_FALSE(plugin.IsWaitingForHost());
  plugin.OnTimeout();
  EXPECT_TRUE(boxes.Boxes().empty());
}

TEST_F(ExchangeFolderTest, MessageOnlyWhileTheSentFileIsStillThere)
{
  plugin.OnTimeout();
  EXPECT_TRUE(boxes.Boxes().empty());

  Export();
  plugin.OnTimeout();
  ASSERT_EQ(1u, boxes.Boxes().size());
  EXPECT_EQ(MessageBoxKind::INFORMATION, boxes.Boxes()[0].kind);
  EXPECT_EQ(boxes.Boxes()[0].text, kNotRunning);

  QFile::remove(PluginPhotoshop::GetExchangeFilePath());
  plugin.OnTimeout();
  EXPECT_EQ(1u, boxes.Boxes().size());
}

TEST_F(ExchangeFolderTest, TheAnswerTimeRunsOnTheEventLoop)
{
  plugin.SetAnswerTimeMs(1);
  Export();
  EXPECT_TRUE(WaitUntil([this] { return !boxes.Boxes().empty(); }));
  EXPECT_EQ(boxes.Boxes().at(0).text, kNotRunning);
}

TEST_F(ExchangeFolderTest, AnswerIsReadBackAndTaken)
{
  Export();
  host.Take();
  QImage answer(5, 2, QImage::Format_ARGB32);
  answer.fill(qRgba(10, 20, 30, 255));
  ASSERT_TRUE(host.Answer(Png(answer)));
  plugin.OnDirectoryChanged(PluginPhotoshop::GetExchangeDir());
  ASSERT_EQ(1u, imported.size());
  EXPECT_EQ(QSize(5, 2), imported[0].size());
  EXPECT_EQ(qRgba(10, 20, 30, 255), imported[0].pixel(4, 1));
  EXPECT_FALSE(QFileInfo::exists(PluginPhotoshop::GetReplyFilePath()));
  EXPECT_TRUE(boxes.Boxes().empty());
}

// An answer is taken only once it decodes: one that does not yet (it may
// still be being written) is left in place without a word; one refused for
// good is reported once and left too. Nothing unread is deleted.
TEST_F(ExchangeFolderTest, BadAnswersAreLeftInPlace)
{
  // Beyond the layer-image cap of a 4 x 3 canvas (1 Mi pixels).
  QImage huge(2048, 1024, QImage::Format_Mono);
  huge.fill(0);
  QImage small(2, 2, QImage::Format_ARGB32);
  small.fill(qRgba(1, 2, 3, 255));
  const QByteArray whole = Png(small);
  const struct
  {
    const char* name;
    QByteArray bytes;
    int boxes;
  } cases[] = {
    {"not a picture", QByteArray("plain words"), 0},
    {"empty", QByteArray(), 0},
    {"a picture cut short", whole.left(whole.size() - 20), 0},
    {"a picture without its end", whole.left(whole.size() - 12), 0},
    {"too many pixels", Png(huge), 1},
    // What was sent is a PNG, and so is the answer: no other decoder sees
    // one, even where this machine's plugins would read it.
    {"a flat PSD", OtherFormatBytes("picture.psd"), 0},
    {"an animated cursor", OtherFormatBytes("cursor.ani"), 0},
    {"a JPEG", ListedFormatBytesOf("jpeg"), 0},
  };
  ASSERT_TRUE(PluginPhotoshop::EnsureExchangeDir());
  for (auto const& c : cases) {
    boxes.Clear();
    ASSERT_TRUE(host.Answer(c.bytes)) << c.name;
    plugin.ImportFromPhotoshop();
    plugin.ImportFromPhotoshop();
    EXPECT_TRUE(imported.empty()) << c.name;
    ASSERT_EQ(size_t(c.boxes), boxes.Boxes().size()) << c.name << ": said once";
    if (c.boxes > 0) {
      EXPECT_EQ(MessageBoxKind::CRITICAL, boxes.Boxes()[0].kind) << c.name;
    }
    QFile left(PluginPhotoshop::GetReplyFilePath());
    ASSERT_TRUE(left.open(QIODevice::ReadOnly)) << c.name;
    EXPECT_EQ(c.bytes, left.readAll()) << c.name;
  }
}

// An answer written in three parts with pauses, as a plug-in that ignores the
// rename rule would: nothing is taken before the last part, and the whole
// picture is taken once, through the folder watch.
TEST_F(ExchangeFolderTest, AnAnswerWrittenInPartsIsTakenOnceWhole)
{
  Export();
  host.Take();
  QImage answer(6, 3, QImage::Format_ARGB32);
  answer.fill(qRgba(40, 50, 60, 255));
  answer.setPixel(5, 2, qRgba(200, 0, 0, 255));
  const QByteArray bytes = Png(answer);
  const int third = bytes.size() / 3;
  const QList<QByteArray> parts = {bytes.left(third), bytes.mid(third, third), bytes.mid(2 * third)};

  QFile file(PluginPhotoshop::GetReplyFilePath());
  ASSERT_TRUE(file.open(QIODevice::WriteOnly));
  for (int i = 0; i < 2; ++i) {
    ASSERT_EQ(parts[i].size(), file.write(parts[i]));
    ASSERT_TRUE(file.flush());
    // The watch sees the file appear and grow; a look now finds it partial.
    QCoreApplication::processEvents();
    plugin.ImportFromPhotoshop();
    EXPECT_TRUE(imported.empty()) << "part " << i + 1;
    EXPECT_TRUE(QFileInfo::exists(PluginPhotoshop::GetReplyFilePath())) << "part " << i + 1;
  }
  ASSERT_EQ(parts[2].size(), file.write(parts[2]));
  file.close();
  ASSERT_TRUE(QTest::qWaitFor([this] { return !imported.empty(); }, kWaitLimitMs));
  QCoreApplication::processEvents();
  ASSERT_EQ(1u, imported.size());
  EXPECT_EQ(QSize(6, 3), imported[0].size());
  EXPECT_EQ(qRgba(200, 0, 0, 255), imported[0].pixel(5, 2));
  EXPECT_FALSE(QFileInfo::exists(PluginPhotoshop::GetReplyFilePath()));
  EXPECT_TRUE(boxes.Boxes().empty());
}

TEST_F(ExchangeFolderTest, LinksAreNeverFollowed)
{
  QTemporaryDir outside;
  const QString secret = outside.path() + "/secret.png";
  QImage picture(2, 2, QImage::Format_ARGB32);
  picture.fill(qRgba(1, 2, 3, 255));
  ASSERT_TRUE(WriteBytes(secret, Png(picture)));
  const QByteArray secretBytes = Png(picture);
  ASSERT_TRUE(PluginPhotoshop::EnsureExchangeDir());

  // An answer that is a link to a picture elsewhere is not read.
  ASSERT_TRUE(QFile::link(secret, PluginPhotoshop::GetReplyFilePath()));
  plugin.ImportFromPhotoshop();
  EXPECT_TRUE(imported.empty());
  EXPECT_EQ(1u, boxes.Boxes().size());

  // A link at the sent file's place is replaced, not written through.
  ASSERT_TRUE(QFile::link(secret, PluginPhotoshop::GetExchangeFilePath()));
  Export();
  EXPECT_FALSE(QFileInfo(PluginPhotoshop::GetExchangeFilePath()).isSymLink());
  EXPECT_EQ(QSize(4, 3), QImage(PluginPhotoshop::GetExchangeFilePath()).size());
  QFile file(secret);
  ASSERT_TRUE(file.open(QIODevice::ReadOnly));
  EXPECT_EQ(secretBytes, file.readAll());

  // A linked folder gets nothing.
  QFile::remove(PluginPhotoshop::GetExchangeFilePath());
  QDir(PluginPhotoshop::GetExchangeDir()).removeRecursively();
  ASSERT_TRUE(QFile::link(outside.path(), PluginPhotoshop::GetExchangeDir()));
  boxes.Clear();
  Export();
  EXPECT_FALSE(QFileInfo::exists(outside.path() + "/brenvik2photoshop.dat"));
  EXPECT_EQ(1u, boxes.Boxes().size());
}

} // namespace

/*
 * Checks the file helpers on temporary folders. ReadFileBytes reads a whole file only when its
 * size fits the cap, ReadRegularFileBytes also refuses anything but a regular file, and
 * WriteFileBytesAtomically replaces a file wholly or leaves it as it was. Each case checks the
 * return value, the output buffer and the error text, and a failed read must leave the buffer as
 * it was.
 */
#include <QDir>
#include <QFile>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include "fifo_feeder.h"
#include "file_bytes.h"
#include "test_files.h"

TEST(FileBytes, ReadsUpToTheCap)
{
  QTemporaryDir dir;
  const QString path = dir.filePath(QStringLiteral("data.bin"));
  QByteArray content;
  // The i * 7 values wrap around as chars, so the bytes vary and a short or shifted read would not
  // match.
  for (int i = 0; i < 300000; ++i)
    content += static_cast<char>(i * 7);
  WriteAll(path, content);

  struct Case
  {
    qint64 cap;
    bool ok;
  };
  // The cap is inclusive: 300000 and above read the 300000-byte file, while 299999 is one byte
  // short and fails as "too large", as does a cap of 0.
  for (Case c : {Case{300000, true}, Case{300001, true}, Case{1 << 30, true}, Case{299999, false}, Case{0, false}}) {
    // Seeded with "old" so a failed read can be seen to leave the buffer untouched.
    QByteArray bytes("old");
    QString error;
    EXPECT_EQ(ReadFileBytes(path, c.cap, &bytes, &error), c.ok) << c.cap;
    if (c.ok) {
      EXPECT_EQ(bytes, content) << c.cap;
    } else {
      EXPECT_EQ(bytes, QByteArray("old")) << c.cap;
      EXPECT_TRUE(error.contains(QStringLiteral("too large"))) << error.toStdString();
    }
  }

  QByteArray bytes;
  QString error;
  WriteAll(dir.filePath(QStringLiteral("empty")), QByteArray());
  // An empty file fits even a cap of 0, since its size 0 does not exceed it.
  EXPECT_TRUE(ReadFileBytes(dir.filePath(QStringLiteral("empty")), 0, &bytes, &error));
  EXPECT_TRUE(bytes.isEmpty());
  EXPECT_FALSE(ReadFileBytes(dir.filePath(QStringLiteral("missing")), 100, &bytes, &error));
  EXPECT_FALSE(error.isEmpty());
  error.clear();
  EXPECT_FALSE(ReadFileBytes(dir.path(), 100, &bytes, &error));
  EXPECT_FALSE(error.isEmpty());
}

// Only a regular file (also behind a link) is read; a pipe, a device or a
// folder is refused at once, without waiting for a writer or reading on.
TEST(FileBytes, RegularFilesOnly)
{
  QTemporaryDir dir;
  const QString regular = dir.filePath(QStringLiteral("data.bin"));
  WriteAll(regular, QByteArray("content"));
  ASSERT_TRUE(QFile::link(regular, dir.filePath(QStringLiteral("link"))));
  FifoFeeder pipe(dir.filePath(QStringLiteral("pipe")), QByteArray("piped"));
  ASSERT_TRUE(pipe.IsMade());
  // A link to the pipe shows that the type test follows links instead of accepting the link
  // itself.
  ASSERT_TRUE(QFile::link(dir.filePath(QStringLiteral("pipe")), dir.filePath(QStringLiteral("pipe link"))));

  struct Case
  {
    QString path;
    bool ok;
  };
  const Case cases[] = {
    {regular, true},
    {dir.filePath(QStringLiteral("link")), true},
    {dir.filePath(QStringLiteral("pipe")), false},
    {dir.filePath(QStringLiteral("pipe link")), false},
    {QStringLiteral("/dev/zero"), false},
    {dir.path(), false},
    {dir.filePath(QStringLiteral("missing")), false},
  };
  for (Case const& c : cases) {
    SCOPED_TRACE(c.path.toStdString());
    QByteArray bytes("old");
    QString error;
    EXPECT_EQ(c.ok, ReadRegularFileBytes(c.path, 100, &bytes, &error));
    EXPECT_EQ(c.ok ? QByteArray("content") : QByteArray("old"), bytes);
    EXPECT_EQ(c.ok, error.isEmpty()) << error.toStdString();
  }
  QByteArray bytes;
  QString error;
  // The cap holds here too: "content" is 7 bytes, one more than 6.
  EXPECT_FALSE(ReadRegularFileBytes(regular, 6, &bytes, &error));
  EXPECT_TRUE(error.contains(QStringLiteral("too large"))) << error.toStdString();
}

TEST(FileBytes, WritesWholeFilesOrNothing)
{
  QTemporaryDir dir;
  const QString path = dir.filePath(QStringLiteral("out.bin"));
  QString error;
  const QByteArray first(100000, 'a');
  ASSERT_TRUE(WriteFileBytesAtomically(path, first.constData(), first.size(), &error)) << error.toStdString();
  EXPECT_EQ(ReadAll(path), first);
  const QByteArray second("b");
  // Going from 100000 bytes to 1 shows the file is replaced whole, with no tail of the old content
  // left.
  ASSERT_TRUE(WriteFileBytesAtomically(path, second.constData(), second.size(), &error));
  EXPECT_EQ(ReadAll(path), second);

  // A folder in the way, or a missing folder: an error, the old file kept
  // and nothing left beside it.
  EXPECT_FALSE(WriteFileBytesAtomically(dir.path(), second.constData(), second.size(), &error));
  EXPECT_FALSE(error.isEmpty());
  EXPECT_FALSE(
    WriteFileBytesAtomically(dir.filePath(QStringLiteral("no/such/file")), second.constData(), second.size(), &error));
  EXPECT_EQ(ReadAll(path), second);
  // Only out.bin is listed, so the failed writes left no temporary file beside it.
  EXPECT_EQ(QDir(dir.path()).entryList(QDir::Files), QStringList{QStringLiteral("out.bin")});
}

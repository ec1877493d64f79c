// Committing a QSaveFile whose buffered bytes never reach the disk: the old
// file must stay as it was.

#include <optional>

#include <QByteArray>
#include <QDir>
#include <QFile>
#include <QSaveFile>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include "file_size_limit.h"
#include "save_file.h"

namespace
{
} // namespace

// Each case writes 400 bytes through a QSaveFile, sometimes under a file size limit, then checks
// both what CommitSaveFile returns and what is left on disk.
TEST(SaveFile, CommitReplacesTheFileOnlyWhenEveryByteReachedTheDisk)
{
  // The old and new contents differ in length and in byte, so a truncated or half-replaced file
  // cannot pass for either of them.
  const QByteArray previous(300, 'o');
  const QByteArray next(400, 'n');
  struct Case
  {
    const char* name;
    bool previousFile;
    std::optional<rlim_t> limit;
    bool committed;
  };
  // A limit below 400 stops the flush at commit. At 399 the new file is one byte short and the
  // commit fails; at exactly 400 it fits and the commit succeeds.
  const Case cases[] = {
    // Fits the write buffer whole: only the flush meets the limit.
    {"the limit cuts the new file short", true, rlim_t(100), false},
    {"the limit cuts it short, no file before", false, rlim_t(100), false},
    {"the new file stops one byte short", true, rlim_t(399), false},
    {"no limit", true, std::nullopt, true},
    {"the new file just fits", true, rlim_t(400), true},
    {"no file before", false, std::nullopt, true},
  };
  for (Case const& c : cases) {
    SCOPED_TRACE(c.name);
    QTemporaryDir dir;
    const QString path = dir.filePath("kept.dat");
    if (c.previousFile) {
      QFile old(path);
      ASSERT_TRUE(old.open(QIODevice::WriteOnly));
      ASSERT_EQ(old.write(previous), previous.size());
    }

    bool committed = false;
    QString error;
    {
      QSaveFile file(path);
      ASSERT_TRUE(file.open(QIODevice::WriteOnly));
      std::optional<FileSizeLimit> full;
      if (c.limit) {
        full.emplace(*c.limit);
        ASSERT_TRUE(full->IsSet());
      }
      ASSERT_EQ(file.write(next), next.size()) << "buffered, so the write itself succeeds";
      committed = CommitSaveFile(file);
      // The error text is read while the QSaveFile still exists.
      error = file.errorString();
    }

    EXPECT_EQ(committed, c.committed);
    QFile result(path);
    if (c.committed) {
      ASSERT_TRUE(result.open(QIODevice::ReadOnly));
      EXPECT_EQ(result.readAll(), next);
    } else if (c.previousFile) {
      ASSERT_TRUE(result.open(QIODevice::ReadOnly));
      EXPECT_EQ(result.readAll(), previous) << "the old file, byte for byte";
      EXPECT_FALSE(error.isEmpty());
    } else {
      EXPECT_FALSE(result.exists());
    }
    // Nothing unfinished is left beside it.
    const QStringList left = QDir(dir.path()).entryList(QDir::Files | QDir::Hidden);
    // When there was no previous file and the commit failed, the directory must be empty.
    EXPECT_EQ(left, (c.committed || c.previousFile) ? QStringList({"kept.dat"}) : QStringList());
  }
}

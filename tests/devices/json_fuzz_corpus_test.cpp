#include <QDir>
#include <QFileInfo>

#include <gtest/gtest.h>

#include "json_fuzz_input.h"
#include "test_files.h"

namespace
{

// Every input the JSON fuzzer keeps (seeds and the cases it once broke on)
// runs here under the sanitizers of the test build.
TEST(JsonFuzzCorpus, EveryInputHoldsTheInvariants)
{
  const QDir corpus(QString(BRENVIK_TEST_DATA_DIR) + "/json_fuzz");
  const QFileInfoList files = corpus.entryInfoList(QDir::Files, QDir::Name);
  ASSERT_FALSE(files.isEmpty()) << corpus.absolutePath().toStdString();
  for (const QFileInfo& file : files) {
    const QByteArray input = ReadAll(file.filePath());
    EXPECT_TRUE(RunJsonFuzzInput(reinterpret_cast<const std::uint8_t*>(input.constData()),
                                 static_cast<std::size_t>(input.size())))
      << file.fileName().toStdString();
  }
}

}  // namespace

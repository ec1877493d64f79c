#include <QDir>
#include <QFileInfo>

#include <gtest/gtest.h>

#include "preset_fuzz_input.h"
#include "test_files.h"

namespace
{

// Every input the preset fuzzer keeps (seeds and the cases it once broke on)
// runs here under the sanitizers of the test build.
TEST(PresetFuzzCorpus, EveryInputHoldsTheInvariants)
{
  const QDir corpus(QString(BRENVIK_TEST_DATA_DIR) + "/preset_fuzz");
  const QFileInfoList files = corpus.entryInfoList(QDir::Files, QDir::Name);
  ASSERT_FALSE(files.isEmpty()) << corpus.absolutePath().toStdString();
  for (const QFileInfo& file : files) {
    const QByteArray input = ReadAll(file.filePath());
    EXPECT_TRUE(RunPresetFuzzInput(reinterpret_cast<const std::uint8_t*>(input.constData()),
                                   static_cast<std::size_t>(input.size())))
      << file.fileName().toStdString();
  }
}

}  // namespace

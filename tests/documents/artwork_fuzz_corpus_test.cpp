/*
 * Runs every file in the fuzz corpus folder through RunArtworkFuzzInput and expects true for each.
 * When BRENVIK_WRITE_FUZZ_SEEDS is 1, it first rewrites three seed documents. Two of them are
 * saved by the program itself and one is an archive built by hand.
 */
#include <QDir>
#include <QFileInfo>

#include <gtest/gtest.h>

#include "artwork_fuzz_input.h"
#include "artwork_test_support.h"
#include "test_files.h"

using namespace artwork_test;

namespace
{
QString CorpusFolder()
{
  return QString(BRENVIK_TEST_DATA_DIR) + "/artwork_fuzz";
}

// The fuzzer's starting documents, written by the program itself (run with
// BRENVIK_WRITE_FUZZ_SEEDS=1 to make them again).
void WriteSeeds()
{
  QDir().mkpath(CorpusFolder());
  {
    CorePainter painter(8, 6);
    painter.SetupNewArtwork(8, 6, [&] {
      painter.canvas->mSafeBoundary = 1;
      for (int i = 0; i < 3; ++i)
        painter.manager->AddNewBitmapLayer(ColorAuc(0, 0, 0, 0));
    }, false);
    // Names with markup characters, a tab, a newline and multibyte UTF-8 make the saved
    // description exercise escaping and encoding.
    SetLayer(BitmapAt(painter, 0), "Tom's & <b>\t\n", 0.5f, false, ColorMixMode::MULTIPLY);
    SetLayer(BitmapAt(painter, 1), "\xc3\x89t\xc3\xa9", 1.0f / 3.0f, true, ColorMixMode::LUMINOSITY);
    PaintNoise(painter, 5);
    ArtworkFile(&painter).Save(CorpusFolder() + "/seed_three_layers", painter.GetQImageSaveWithSafeBoundary());
  }
  {
    CorePainter painter(3, 2);
    // With the stack cleared, the save produces a document that has no layers.
    painter.manager->Clear();
    ArtworkFile(&painter).Save(CorpusFolder() + "/seed_no_layers", painter.GetQImageSaveWithSafeBoundary());
  }
  // The layers list also holds a comment, a non-layer element and a character reference, so the
  // parser meets more than plain layer entries.
  const QByteArray xml =
    "<?xml version='1.0' encoding='UTF-8'?>\n<brenvik_artwork version='320'>\n\t<canvas width='4' height='3'/>\n"
    "\t<layers>\n\t\t<layer opacity='2' visibility='T' blending_mode='multiply'/>\n<!-- c -->\n"
    "\t\t<other name='x&#9;y'/>\n\t</layers>\n</brenvik_artwork>\n";
  QImage picture(5, 2, QImage::Format_ARGB32);
  picture.fill(qRgba(200, 100, 50, 128));
  // The archive names layer0.png twice with different picture sizes, and it holds an entry the
  // description never mentions.
  WriteArchive(CorpusFolder() + "/seed_hand_made",
               {{"artwork.xml", xml, true},
                {"old_layer1_copy.png", PngBytes(picture), false},
                {"layer0.png", PngBytes(picture.scaled(2, 2)), true},
                {"layer0.png", PngBytes(picture), true},
                {"canvas.png", PngBytes(picture), true}});
}
}  // namespace

// Every input the document fuzzer keeps (seeds and the cases it once broke
// on) runs here under the sanitizers of the test build.
TEST(ArtworkFuzzCorpus, EveryInputHoldsTheInvariants)
{
  // Seeds are rewritten only when the value is exactly 1. Otherwise the files already in the
  // folder are used as they are.
  if (qEnvironmentVariableIntValue("BRENVIK_WRITE_FUZZ_SEEDS") == 1)
    WriteSeeds();
  const QFileInfoList files = QDir(CorpusFolder()).entryInfoList(QDir::Files, QDir::Name);
  // A missing or empty folder fails the test instead of passing with nothing run.
  ASSERT_FALSE(files.isEmpty()) << CorpusFolder().toStdString();
  for (QFileInfo const& file : files) {
    const QByteArray input = ReadAll(file.filePath());
    // The message names the file whose bytes broke an invariant.
    EXPECT_TRUE(RunArtworkFuzzInput(reinterpret_cast<const std::uint8_t*>(input.constData()),
                                    static_cast<std::size_t>(input.size())))
      << file.fileName().toStdString();
  }
}

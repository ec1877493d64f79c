// Opening documents and pictures, and what a failed open leaves alone.
#include <algorithm>
#include <cstdint>
#include <string>
#include <vector>

#include <QBuffer>
#include <QCoreApplication>
#include <QCursor>
#include <QFile>
#include <QFileInfo>
#include <QGuiApplication>
#include <QImage>
#include <QSettings>
#include <QThread>

#include "allocation_failer.h"
#include "dialog_question.h"
#include "document_fixture.h"
#include "png_header.h"
#include "psd_layer_records.h"
#include "same_pixels.h"
#include "tga_bytes.h"

namespace {

using P = ColorAucPremul;

// The six opaque colours of the 3 x 2 test pictures, row after row.
const QRgb kColours[6] = {qRgb(10, 20, 30), qRgb(200, 100, 50), qRgb(255, 255, 255),
                          qRgb(0, 0, 0),    qRgb(1, 2, 3),      qRgb(128, 64, 32)};

// With alpha 255 the premultiplied channels equal the straight ones, so each colour of kColours
// maps unchanged.
std::vector<P> ExpectedPixels()
{
  std::vector<P> pixels;
  for (QRgb c : kColours)
    pixels.push_back(P(static_cast<unsigned char>(qRed(c)), static_cast<unsigned char>(qGreen(c)),
                       static_cast<unsigned char>(qBlue(c)), 255));
  return pixels;
}

QImage Picture(QImage::Format format)
{
  QImage picture(3, 2, format);
  // Indexed pictures store each pixel as its index into kColours, e.g. i = 4 gives pixel (1, 1)
  // with index 4, which is (1, 2, 3).
  if (format == QImage::Format_Indexed8) {
    picture.setColorTable(QVector<QRgb>(std::begin(kColours), std::end(kColours)));
    for (int i = 0; i < 6; ++i)
      picture.setPixel(i % 3, i / 3, static_cast<uint>(i));
  } else {
    for (int i = 0; i < 6; ++i)
      picture.setPixelColor(i % 3, i / 3, QColor(kColours[i]));
  }
  // Every picture written from this image carries the same resolution, so a test can check that
  // the open reads it back.
  picture.setDotsPerMeterX(11811);  // 300 dpi
  picture.setDotsPerMeterY(11811);
  return picture;
}

// An uncompressed 24-bit TGA of the test colours, top row first, with the
// footer of the format's second version (the toolkit reads no other).
QByteArray Tga()
{
  QByteArray bytes(18, '\0');
  bytes[2] = 2;
  bytes[12] = 3;
  bytes[14] = 2;
  bytes[16] = 24;
  bytes[17] = 0x20;
  // Pixels in blue, green, red byte order, in the order of kColours, so the top row comes first.
  for (QRgb c : kColours) {
    bytes.append(static_cast<char>(qBlue(c)));
    bytes.append(static_cast<char>(qGreen(c)));
    bytes.append(static_cast<char>(qRed(c)));
  }
  // The footer: eight zero bytes, then the signature and its closing zero.
  bytes.append(QByteArray(8, '\0'));
  bytes.append("TRUEVISION-XFILE.");
  bytes.append('\0');
  return bytes;
}

void Write(QString const& path, QByteArray const& bytes)
{
  QFile file(path);
  // A failed assertion here ends only this helper; the calling test goes on and fails on its own
  // later checks.
  ASSERT_TRUE(file.open(QIODevice::WriteOnly));
  ASSERT_EQ(file.write(bytes), bytes.size());
}

}  // namespace

TEST_F(DocumentsTest, PicturesOpenAsOneLayerWhateverTheirPixelFormat)
{
  struct Case
  {
    QString name;
    QImage::Format format;  // written by the toolkit; Invalid: bytes below
    char const* writerFormat;
  };
  const Case cases[] = {
    {"rgb.png", QImage::Format_RGB32, "png"},
    {"grey.png", QImage::Format_Grayscale8, "png"},
    {"indexed.png", QImage::Format_Indexed8, "png"},
    {"deep.png", QImage::Format_RGBA64, "png"},
    {"alpha.tif", QImage::Format_ARGB32, "tif"},
    {"plain.bmp", QImage::Format_RGB32, "bmp"},
    {"old.tga", QImage::Format_Invalid, nullptr},
  };
  for (Case const& c : cases) {
    SCOPED_TRACE(c.name.toStdString());
    std::vector<P> expected = ExpectedPixels();
    // For grey pictures, the expected values come from qGray of the toolkit's own grey image, not
    // from the colours.
    if (c.format == QImage::Format_Grayscale8) {
      // Grey pictures store one channel: what the toolkit made of each colour.
      const QImage grey = Picture(c.format);
      for (int i = 0; i < 6; ++i) {
        const auto v = static_cast<unsigned char>(qGray(grey.pixel(i % 3, i / 3)));
        expected[static_cast<size_t>(i)] = P(v, v, v, 255);
      }
    }
    // Format_Invalid marks the case whose bytes come from Tga() rather than from the toolkit's
    // writer.
    if (c.format == QImage::Format_Invalid) {
      Write(Path(c.name), Tga());
    } else {
      ASSERT_TRUE(Picture(c.format).save(Path(c.name), c.writerFormat));
    }

    // A fresh 40 x 30 artwork before each case, so each open replaces a document with a safe
    // boundary and two layers.
    NewArtwork(40, 30, 5, DialogNewArtwork::WHITE);
    mBoxes.Clear();
    mpCommands->OpenArtwork_Process(Path(c.name));

    EXPECT_EQ(BoxTexts(), QStringList());
    ASSERT_EQ(Layers()->GetLayersCount(), 1);
    EXPECT_EQ(Layers()->GetCurrentLayer(), LayerAt(0));
    EXPECT_EQ(GetCanvas()->GetWidth(), 3);
    EXPECT_EQ(GetCanvas()->GetHeight(), 2);
    // An opened picture gets no safe boundary, so the canvas is exactly the picture's 3 x 2.
    EXPECT_EQ(GetCanvas()->mSafeBoundary, 0);
    EXPECT_TRUE(SamePixels(*LayerAt(0)->GetImage(), expected));
    EXPECT_TRUE(Saved());
    // Saved but not complete: the picture holds only the pixels, not the whole artwork.
    EXPECT_FALSE(Complete());
    EXPECT_EQ(mpCommands->GetCurrentFile(), Path(c.name));
    EXPECT_EQ(mTitle, "Brenvik 3 | " + c.name + " | 3 x 2 pixels");
    // The resolution is checked only for the grey, indexed and deep PNGs and the TIFF; Tga()
    // writes no resolution, and the RGB32 cases are left unchecked.
    if (c.format != QImage::Format_Invalid && c.format != QImage::Format_RGB32) {
      EXPECT_NEAR(GetCanvas()->mResolution, 300.0f, 0.01f);
    }
  }
}

// Every kind of TGA opens as a one-layer artwork with its own pixels, rows
// and channels in their places.
TEST_F(DocumentsTest, TgaPicturesOpenWithTheirPixels)
{
  // Counts the kinds to give each one its own file name.
  int n = 0;
  for (TgaKind const& kind : TgaKinds()) {
    SCOPED_TRACE(kind.name);
    const QString name = QStringLiteral("kind%1.tga").arg(n++);
    Write(Path(name), TgaFile(kind));

    NewArtwork(40, 30, 5, DialogNewArtwork::WHITE);
    mBoxes.Clear();
    mpCommands->OpenArtwork_Process(Path(name));

    EXPECT_EQ(BoxTexts(), QStringList());
    ASSERT_EQ(Layers()->GetLayersCount(), 1);
    ASSERT_EQ(GetCanvas()->GetWidth(), kTgaWidth);
    ASSERT_EQ(GetCanvas()->GetHeight(), kTgaHeight);
    std::vector<QRgb> layer;
    // Reads the layer row by row into qRgba values of its premultiplied channels, to compare with
    // the premultiplied expectation for this kind.
    for (int y = 0; y < kTgaHeight; ++y)
      for (int x = 0; x < kTgaWidth; ++x) {
        const P p = LayerAt(0)->GetImage()->GetPixel(x, y);
        layer.push_back(qRgba(p.R, p.G, p.B, p.A));
      }
    EXPECT_EQ("same", TgaVerdict(layer, TgaExpectedPremultiplied(kind), 1));
    EXPECT_EQ(mpCommands->GetCurrentFile(), Path(name));
    EXPECT_EQ(mTitle, "Brenvik 3 | " + name + " | 5 x 3 pixels");
  }
}

TEST_F(DocumentsTest, JpegOpensWithinItsLoss)
{
  QImage flat(16, 8, QImage::Format_RGB32);
  flat.fill(QColor(90, 160, 220));
  ASSERT_TRUE(flat.save(Path("flat.jpg"), "jpg"));
  mpCommands->OpenArtwork_Process(Path("flat.jpg"));
  ASSERT_EQ(Layers()->GetLayersCount(), 1);
  EXPECT_EQ(GetCanvas()->GetWidth(), 16);
  // A pixel inside the flat 16 x 8 picture; each channel may be off by up to 3 from JPEG loss, but
  // alpha must be exactly 255.
  const P pixel = LayerAt(0)->GetImage()->GetPixel(7, 3);
  EXPECT_NEAR(pixel.R, 90, 3);
  EXPECT_NEAR(pixel.G, 160, 3);
  EXPECT_NEAR(pixel.B, 220, 3);
  EXPECT_EQ(pixel.A, 255);
}

TEST_F(DocumentsTest, AFailedOpenChangesNothing)
{
  QBuffer png;
  png.open(QIODevice::WriteOnly);
  ASSERT_TRUE(Picture(QImage::Format_RGB32).save(&png, "png"));
  // The first 40 bytes of a valid PNG: a file that starts right and is then cut off.
  Write(Path("broken.png"), png.data().left(40));
  Write(Path("empty.png"), QByteArray());
  // Only a header, declaring 60000 x 60000 pixels.
  Write(Path("huge.png"), PngHeaderOnly(60000, 60000));
  Write(Path("fake.bva"), QByteArray("not an archive"));
  // Only the four-byte PSD signature; photo.PSD repeats it under an upper-case suffix.
  Write(Path("layers.psd"), QByteArray("8BPS"));
  Write(Path("photo.PSD"), QByteArray("8BPS"));
  for (BrokenTga const& broken : BrokenTgaFiles())
    Write(Path(broken.name), broken.bytes);
  Write(Path("huge.tga"), HugeTgaHeader());

  struct Case
  {
    QString name;
    QString message;  // %1: the absolute path
    bool reasonFollows = false;  // the reader's own reason comes after the message
    QString reasonSays = QString();  // a word the reason holds
  };
  // A missing file and a file in a missing folder get the same message.
  std::vector<Case> cases = {
    {"nothere.png", "File does not exist: '%1'."},
    {"sub/nothere.bva", "File does not exist: '%1'."},
    {"broken.png", "Unable to open the file '%1'.\n\nError: ", true},
    {"empty.png", "Unable to open the file '%1'.\n\nError: ", true},
    {"huge.png", "Unable to open the file '%1'.\n\nError: The picture is too large (60000 x 60000 pixels)."},
    // The document reader's reason on a line of its own.
    {"fake.bva", "Unable to open the file '%1'.\n\nError: The file is not a readable archive."},
    {"layers.psd", "Unable to open the file '%1'.\n\nError: ", true},
    {"photo.PSD", "Unable to open the file '%1'.\n\nError: ", true},
    // Larger than any canvas, judged from the header alone.
    {"huge.tga", "Unable to open the file '%1'.\n\nError: The picture is too large (65535 x 65535 pixels)."},
  };
  // TGA files cut off or malformed, each refused saying why.
  for (BrokenTga const& broken : BrokenTgaFiles())
    cases.push_back({broken.name, "Unable to open the file '%1'.\n\nError: ", true, broken.says});

  // Made once; every case must leave this document exactly as it was.
  const PriorArtwork prior = MakePriorArtwork();
  const QString& title = prior.title;
  const std::vector<P>& top = prior.top;
  for (Case const& c : cases) {
    SCOPED_TRACE(c.name.toStdString());
    mBoxes.Clear();
    // The baseline, since each case must add exactly one folder update.
    const int folderUpdates = mFolderUpdates;
    mpCommands->OpenArtwork_Process(Path(c.name));
    const QString message = c.message.arg(QFileInfo(Path(c.name)).absoluteFilePath());
    // The box must start with the message, go on past it with the reader's reason, and that tail
    // must hold reasonSays.
    if (c.reasonFollows) {
      ASSERT_EQ(BoxTexts().size(), 1);
      EXPECT_TRUE(BoxTexts()[0].startsWith(message) && BoxTexts()[0].size() > message.size())
        << BoxTexts()[0].toStdString();
      EXPECT_TRUE(BoxTexts()[0].mid(message.size()).contains(c.reasonSays)) << BoxTexts()[0].toStdString();
    } else {
      EXPECT_EQ(BoxTexts(), QStringList{message});
    }
    // The folder is remembered also for a file that does not exist.
    EXPECT_EQ(QSettings().value("open_save_file_path").toString(), QFileInfo(Path(c.name)).absolutePath());
    EXPECT_EQ(mFolderUpdates, folderUpdates + 1);

    // The prior artwork is intact: two layers, the painted top layer, a canvas of 40 + 2 x 5 = 50
    // pixels wide, and the change still unsaved.
    ASSERT_EQ(Layers()->GetLayersCount(), 2);
    EXPECT_TRUE(SamePixels(*LayerAt(0)->GetImage(), top));
    EXPECT_EQ(GetCanvas()->GetWidth(), 50);
    EXPECT_EQ(GetCanvas()->mSafeBoundary, 5);
    EXPECT_FALSE(Saved());
    EXPECT_FALSE(Complete());
    EXPECT_EQ(mpCommands->GetCurrentFile(), Path("prior.bva"));
    EXPECT_EQ(mTitle, title);
  }
}

TEST_F(DocumentsTest, ACanvasThatCannotBeHadFallsBackTo800x600)
{
  QImage big(3000, 3000, QImage::Format_RGB32);
  big.fill(Qt::white);
  ASSERT_TRUE(big.save(Path("big.png"), "png"));
  mpCommands->SetCurrentFile(Path("prior.bva"));
  {
    // Scoped, so the failer is gone before the checks. A 3000 x 3000 canvas at four bytes per
    // pixel needs 36,000,000 bytes, more than the 16,777,216 bytes (16u << 20) the failer allows
    // in one allocation.
    AllocationFailer failer;
    failer.FailAbove(16u << 20);
    mpCommands->OpenArtwork_Process(Path("big.png"));
  }
  EXPECT_EQ(BoxTexts(), QStringList{QString("Unable to open the file '%1'.\n\nError: Not enough memory")
                                      .arg(QFileInfo(Path("big.png")).absoluteFilePath())});
  // Even the prior artwork is not kept: the result is a fresh, saved 800 x 600 canvas with no file
  // name.
  EXPECT_EQ(GetCanvas()->GetWidth(), 800);
  EXPECT_EQ(GetCanvas()->GetHeight(), 600);
  EXPECT_EQ(mpCommands->GetCurrentFile(), "");
  EXPECT_TRUE(Saved());
}

TEST_F(DocumentsTest, ADocumentOpensAsItWasSaved)
{
  NewArtwork(60, 40, 4, DialogNewArtwork::WHITE);
  GetCanvas()->mResolution = 150.0f;
  LayerAt(0)->GetImage()->GetPixel(10, 12) = P(40, 30, 20, 128);
  // (67, 47) is the canvas's last pixel: 60 + 2 x 4 = 68 by 40 + 2 x 4 = 48, so it lies inside the
  // safe boundary and checks that the boundary is stored too.
  LayerAt(0)->GetImage()->GetPixel(67, 47) = P(255, 0, 0, 255);
  const std::vector<P> top = Pixels(*LayerAt(0)->GetImage());
  const std::vector<P> bottom = Pixels(*LayerAt(1)->GetImage());
  Change();
  // Tick runs the pre-loop queue, where the save takes place; the file must exist afterwards.
  mpCommands->SaveFile(Path("doc.bva"));
  Tick();
  ASSERT_TRUE(QFile::exists(Path("doc.bva")));

  // Open through the menu's way: close (answer No), then the Open dialog.
  NewArtwork(20, 20, 0, DialogNewArtwork::BLACK);
  Change();
  // Change made the artwork unsaved, so closing asks; No discards it, and the Open dialog goes to
  // the show hook, which records it instead of showing it.
  mDriver.Queue(ModalDialogDriver::AnswerQuestion(DialogQuestion::No));
  mpCommands->OpenArtwork();
  Tick();
  ASSERT_EQ(mShown.size(), 1u);
  EXPECT_EQ(mShown.back(), mpOpen);
  Choose(mpOpen, Path("doc.bva"));
  // The accepted dialog queues the open, which the next Tick carries out.
  mpCommands->OpenDialogAccepted();
  Tick();

  ASSERT_EQ(Layers()->GetLayersCount(), 2);
  EXPECT_EQ(GetCanvas()->GetWidth(), 68);
  EXPECT_EQ(GetCanvas()->GetHeight(), 48);
  EXPECT_EQ(GetCanvas()->mSafeBoundary, 4);
  // Stored in whole dots per metre: 5905 is 149.987 dpi.
  EXPECT_NEAR(GetCanvas()->mResolution, 150.0f, 0.02f);
  EXPECT_TRUE(SamePixels(*LayerAt(0)->GetImage(), top));
  EXPECT_TRUE(SamePixels(*LayerAt(1)->GetImage(), bottom));
  EXPECT_TRUE(Saved());
  EXPECT_TRUE(Complete());
  EXPECT_EQ(mTitle, "Brenvik 3 | doc.bva | 60 x 40 pixels");
}

TEST_F(DocumentsTest, ALayeredPsdOpensWithItsLayers)
{
  NewArtwork(60, 40, 0, DialogNewArtwork::WHITE);
  // Opaque pixels come back exactly; the layers keep their order.
  LayerAt(0)->GetImage()->GetPixel(10, 12) = P(40, 30, 20, 255);
  // (59, 39) is the last pixel, since a safe boundary of 0 makes the canvas 60 x 40.
  LayerAt(0)->GetImage()->GetPixel(59, 39) = P(255, 0, 0, 255);
  const std::vector<P> top = Pixels(*LayerAt(0)->GetImage());
  const std::vector<P> bottom = Pixels(*LayerAt(1)->GetImage());
  Change();
  mpCommands->SaveFile(Path("layers.psd"));
  Tick();
  ASSERT_TRUE(QFile::exists(Path("layers.psd")));
  EXPECT_TRUE(BoxTexts().isEmpty()) << BoxTexts().join("|").toStdString();

  NewArtwork(20, 20, 0, DialogNewArtwork::BLACK);
  // No autosave before the open; the open itself must write exactly one.
  EXPECT_EQ(mAutosaves, 0);
  mpCommands->OpenArtwork_Process(Path("layers.psd"));
  EXPECT_EQ(mAutosaves, 1) << "the window's autosave, before the file is read";
  EXPECT_TRUE(BoxTexts().isEmpty()) << BoxTexts().join("|").toStdString();
  ASSERT_EQ(Layers()->GetLayersCount(), 2);
  EXPECT_EQ(GetCanvas()->GetWidth(), 60);
  EXPECT_EQ(GetCanvas()->GetHeight(), 40);
  EXPECT_TRUE(SamePixels(*LayerAt(0)->GetImage(), top));
  EXPECT_TRUE(SamePixels(*LayerAt(1)->GetImage(), bottom));
  // Saved, but a PSD file is not the whole artwork: closing suggests the document.
  EXPECT_TRUE(Saved());
  EXPECT_FALSE(Complete());
  EXPECT_EQ(mpCommands->GetCurrentFile(), Path("layers.psd"));
}

TEST_F(DocumentsTest, OpenWithANameClosesAndOpensInOneTick)
{
  ASSERT_TRUE(Picture(QImage::Format_RGB32).save(Path("one.png"), "png"));
  // Unsaved, so the named open first asks whether to save; No lets close and open both run in the
  // one Tick.
  Change();
  mDriver.Queue(ModalDialogDriver::AnswerQuestion(DialogQuestion::No));
  mpCommands->OpenArtwork(Path("one.png"));
  Tick();
  EXPECT_EQ(mpCommands->GetCurrentFile(), Path("one.png"));
  EXPECT_EQ(GetCanvas()->GetWidth(), 3);

  // Cancel leaves it all.
  Change();
  // Cancel stops before the open, so even a missing file raises no message.
  mDriver.Queue(ModalDialogDriver::AnswerQuestion(DialogQuestion::Cancel));
  mpCommands->OpenArtwork(Path("nothere.png"));
  Tick();
  EXPECT_EQ(BoxTexts(), QStringList());
  EXPECT_EQ(mpCommands->GetCurrentFile(), Path("one.png"));
}

TEST_F(DocumentsTest, ImportHandsThePictureOnAndRemembersItsFolder)
{
  QDir(mDir.path()).mkdir("in");
  ASSERT_TRUE(Picture(QImage::Format_RGB32).save(Path("in/pic.png"), "png"));
  Choose(mpImport, Path("in/pic.png"));
  mpCommands->ImportFile();
  Tick();
  // The import only hands the path to the window's hook; the artwork keeps its two layers.
  ASSERT_EQ(mImported.size(), 1u);
  EXPECT_EQ(QFileInfo(mImported[0]).canonicalFilePath(), QFileInfo(Path("in/pic.png")).canonicalFilePath());
  EXPECT_EQ(QSettings().value("open_save_file_path").toString(), QFileInfo(Path("in/pic.png")).absolutePath());
  EXPECT_EQ(Layers()->GetLayersCount(), 2);
}

// While the open works the pointer shows it is busy; the program's normal
// cursor is back once it is done, and a failure is told with it.
TEST_F(DocumentsTest, OpeningShowsTheWaitCursorUntilDone)
{
  NewArtwork(60, 40, 0, DialogNewArtwork::WHITE);
  mpCommands->SaveFile(Path("doc.bva"));
  Tick();
  ASSERT_TRUE(QFile::exists(Path("doc.bva")));
  ASSERT_EQ(QGuiApplication::overrideCursor(), nullptr);

  // Sampled whenever the GUI thread makes an image.
  std::vector<int> shapes;
  // Samples the override cursor on each allocation hook call made on the GUI thread only,
  // returning false each time; the previous hook is put back after the open.
  const AllocationFailureHook previous = SetAllocationFailureHook([&shapes](std::size_t) {
    if (QThread::currentThread() == QCoreApplication::instance()->thread())
      shapes.push_back(QGuiApplication::overrideCursor() ? QGuiApplication::overrideCursor()->shape() : -1);
    return false;
  });
  mpCommands->OpenArtwork_Process(Path("doc.bva"));
  SetAllocationFailureHook(previous);
  ASSERT_FALSE(shapes.empty());
  // Every sample taken during the open must be the wait cursor.
  EXPECT_EQ(std::count(shapes.begin(), shapes.end(), int(Qt::WaitCursor)), int(shapes.size()));
  EXPECT_EQ(QGuiApplication::overrideCursor(), nullptr);
  EXPECT_EQ(mpCommands->GetCurrentFile(), Path("doc.bva"));

  // A failed open must also restore the normal cursor.
  mpCommands->OpenArtwork_Process(Path("nothere.bva"));
  EXPECT_EQ(QGuiApplication::overrideCursor(), nullptr);
}

namespace {
QByteArray FileBytes(QString const& path)
{
  QFile file(path);
  // An unreadable file gives no bytes, which makes ReadPsdLayerRecords fail the test below.
  return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}
}  // namespace

// A layered PSD 8 pixels wide whose first run-length packet of a layer
// channel repeats a byte 128 times, past the row's end: refused with its
// reason before the library decodes it, by File > Open and by a path from
// the command line, and nothing of the current artwork changes.
TEST_F(DocumentsTest, APsdWhosePacketRunsPastItsRowIsRefusedWithItsReason)
{
  NewArtwork(8, 6, 0, DialogNewArtwork::WHITE);
  LayerAt(0)->GetImage()->GetPixel(2, 3) = P(40, 30, 20, 255);
  Change();
  mpCommands->SaveFile(Path("good.psd"));
  Tick();
  QByteArray bytes = FileBytes(Path("good.psd"));
  PsdHeader header;
  std::vector<PsdLayerRecord> records;
  // Parses the saved file to find where the first layer's channel data begins and how big the
  // layer is.
  ASSERT_TRUE(ReadPsdLayerRecords(bytes, &header, &records));
  ASSERT_EQ(2u, records.size());
  ASSERT_EQ(8, records[0].Width());
  // The first channel: compression 1 (run-length), the rows' lengths, the rows.
  const int channel = static_cast<int>(header.layerDataBegin);
  ASSERT_EQ(0, bytes.at(channel));
  ASSERT_EQ(1, bytes.at(channel + 1));
  // The low byte of the first row's stored length; at least two bytes leave room for a packet
  // header and the byte it repeats.
  ASSERT_GE(static_cast<uint8_t>(bytes.at(channel + 3)), 2) << "a run of two bytes or more";
  // Skips the two compression bytes and two length bytes per row (a layer of 6 rows gives channel
  // + 14) to reach the first packet header of the first row. 0x81 tells PackBits to repeat the
  // next byte 128 times, far past a row of 8 pixels.
  bytes[channel + 2 + 2 * static_cast<int>(records[0].Height())] = static_cast<char>(0x81);
  Write(Path("past_row.psd"), bytes);
  const QString expected =
    QString("Unable to open the file '%1'.\n\nError: The file could not be read as a PSD file: a run-length row "
            "decodes past the row's end.")
      .arg(QFileInfo(Path("past_row.psd")).absoluteFilePath());

  const PriorArtwork prior = MakePriorArtwork();
  const QString& title = prior.title;
  const std::vector<P>& top = prior.top;
  // Shared by both ways of opening; an ASSERT inside it ends only the lambda, not the test.
  const auto unchanged = [&] {
    EXPECT_EQ(BoxTexts(), QStringList{expected});
    ASSERT_EQ(Layers()->GetLayersCount(), 2);
    EXPECT_TRUE(SamePixels(*LayerAt(0)->GetImage(), top));
    EXPECT_EQ(GetCanvas()->GetWidth(), 50);
    EXPECT_FALSE(Saved());
    EXPECT_EQ(mpCommands->GetCurrentFile(), Path("prior.bva"));
    EXPECT_EQ(mTitle, title);
  };

  {
    SCOPED_TRACE("File > Open");
    mBoxes.Clear();
    // The prior artwork is unsaved, so closing asks first; No lets the open go on.
    mDriver.Queue(ModalDialogDriver::AnswerQuestion(DialogQuestion::No));
    // Shows the Open dialog through the hook; the file is then chosen and accepted as a user
    // would.
    mpCommands->OpenArtwork();
    Tick();
    Choose(mpOpen, Path("past_row.psd"));
    mpCommands->OpenDialogAccepted();
    Tick();
    unchanged();
  }
  {
    SCOPED_TRACE("the command line");
    mBoxes.Clear();
    mDriver.Queue(ModalDialogDriver::AnswerQuestion(DialogQuestion::No));
    // The same file given by path, as from the command line, goes through the same close and the
    // same refusal.
    mpCommands->OpenArtwork(Path("past_row.psd"));
    Tick();
    unchanged();
  }
}

// Which pictures from outside are read, and by which decoder: a picture goes
// to the decoder of the listed format its first bytes name, whatever its
// name says; a TGA picture, which has no signature, by its name or by our
// own header check; anything else is refused before any decoder sees it,
// even what an image plugin of this machine would decode.
#include <functional>
#include <optional>
#include <stdexcept>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include <QFile>
#include <QImage>
#include <QTemporaryDir>

#include "picture_format_files.h"
#include "picture_formats.h"
#include "picture_reading.h"
#include "png_header.h"
#include "tga_bytes.h"

namespace
{
// How a read ended: the picture, or the kind of refusal with its text.
struct Outcome
{
  QImage picture;
  // Empty when the picture was read; "unlisted", "too large" or "failed".
  std::string refusal;
  std::string text;
};

template <typename Read>
Outcome Attempt(Read read)
{
  Outcome outcome;
  try {
    outcome.picture = read();
  } catch (UnlistedPictureFormat const& e) {
    outcome = {QImage(), "unlisted", e.what()};
  } catch (PictureTooLarge const& e) {
    outcome = {QImage(), "too large", e.what()};
  } catch (std::runtime_error const& e) {
    outcome = {QImage(), "failed", e.what()};
  }
  return outcome;
}

std::string FormatName(std::optional<PictureFormat::Enum> format)
{
  return format ? FactsOf(*format).name : "none";
}

class PictureFiles : public ::testing::Test
{
protected:
  QString Write(QString const& name, QByteArray const& bytes)
  {
    const QString path = mDir.filePath(name);
    QFile file(path);
    EXPECT_TRUE(file.open(QIODevice::WriteOnly | QIODevice::Truncate));
    EXPECT_EQ(file.write(bytes), bytes.size());
    return path;
  }

  QTemporaryDir mDir;
};

TEST(PictureSignatures, FirstBytesNameTheListedFormat)
{
  const TgaKind tga{"", 2, 24};
  const struct
  {
    char const* what;
    QByteArray head;
    char const* format;
  } cases[] = {
    {"PNG", QByteArray("\x89PNG\r\n\x1a\n\0\0\0\x0dIHDR", 16), "PNG"},
    {"PNG signature alone", QByteArray("\x89PNG\r\n\x1a\n", 8), "PNG"},
    {"PNG signature a byte short", QByteArray("\x89PNG\r\n\x1a", 7), "none"},
    // What a transfer that turns line ends leaves of one.
    {"PNG signature with its line end turned", QByteArray("\x89PNG\n\x1a\n\0\0\0\x0dI", 12), "none"},
    {"PNG signature a byte in", QByteArray(" \x89PNG\r\n\x1a\n", 9), "none"},
    {"JPEG with an application marker", QByteArray("\xff\xd8\xff\xe0\0\x10JFIF\0", 11), "JPEG"},
    {"JPEG with a table first", QByteArray("\xff\xd8\xff\xdb\0\x43", 6), "JPEG"},
    {"JPEG start of image alone", QByteArray("\xff\xd8", 2), "none"},
    {"JPEG start of image, no marker after it", QByteArray("\xff\xd8\0\xe0", 4), "none"},
    {"BMP", QByteArray("BM\x46\0\0\0\0\0\0\0\x36\0", 12), "BMP"},
    {"BMP in lower case", QByteArray("bm\x46\0\0\0", 6), "none"},
    {"B alone", QByteArray("B"), "none"},
    {"TIFF little-endian", QByteArray("II*\0\x08\0\0\0", 8), "TIFF"},
    {"TIFF big-endian", QByteArray("MM\0*\0\0\0\x08", 8), "TIFF"},
    {"TIFF of mixed byte orders", QByteArray("II\0*\0\0\0\x08", 8), "none"},
    // The large kind, version 43 where the classic has 42.
    {"BigTIFF little-endian", QByteArray("II+\0\x08\0\0\0", 8), "TIFF"},
    {"BigTIFF big-endian", QByteArray("MM\0+\0\x08\0\0", 8), "TIFF"},
    {"BigTIFF of mixed byte orders", QByteArray("II\0+\0\x08\0\0", 8), "none"},
    {"BigTIFF's version in the wrong byte", QByteArray("MM+\0\0\x08\0\0", 8), "none"},
    {"TIFF of version 44", QByteArray("II,\0\x08\0\0\0", 8), "none"},
    {"GIF of 1987", QByteArray("GIF87a\x02\0\x02\0", 10), "GIF"},
    {"GIF of 1989", QByteArray("GIF89a\x02\0\x02\0", 10), "GIF"},
    {"GIF of another version", QByteArray("GIF88a\x02\0\x02\0", 10), "none"},
    {"GIF cut in its version", QByteArray("GIF8"), "none"},
    {"WebP, lossless", QByteArray("RIFF\x1a\0\0\0WEBPVP8L", 16), "WebP"},
    {"WebP, any size field", QByteArray("RIFF\xff\xff\xff\xffWEBPVP8 ", 16), "WebP"},
    {"WebP cut in its kind", QByteArray("RIFF\x1a\0\0\0WEB", 11), "none"},
    {"animated cursor", QByteArray("RIFF\x1a\0\0\0ACONLIST", 16), "none"},
    {"RIFF sound", QByteArray("RIFF\x1a\0\0\0WAVEfmt ", 16), "none"},
    {"WEBP without RIFF", QByteArray("RIFX\x1a\0\0\0WEBPVP8L", 16), "none"},
    {"PSD", QByteArray("8BPS\0\x01\0\0\0\0\0\0", 12), "none"},
    {"TGA header", TgaFile(tga).left(18), "none"},
    {"empty", QByteArray(), "none"},
  };
  for (auto const& c : cases)
    EXPECT_EQ(FormatName(PictureFormatBySignature(c.head)), c.format) << c.what;

  // The listed samples, BigTIFF files among them, and the real pictures of
  // other formats, from their first byte.
  for (ListedFormatPicture const& listed : ListedFormatPictures())
    EXPECT_EQ(QString::fromStdString(FormatName(PictureFormatBySignature(ListedFormatBytes(listed))))
                .toLower()
                .toStdString(),
              listed.format)
      << listed.what;

  for (OtherFormatPicture const& other : OtherFormatPictures())
    EXPECT_EQ(FormatName(PictureFormatBySignature(OtherFormatBytes(other.file))), "none") << other.what;
}

// The data types another program offers a picture under (a drag, the
// clipboard), in any case: the registered type and the others in use.
TEST(PictureMimeTypes, OfferedTypesNameTheListedFormat)
{
  const std::pair<char const*, char const*> cases[] = {
    {"image/png", "PNG"},
    {"IMAGE/PNG", "PNG"},
    {"image/x-png", "PNG"},
    {"image/jpeg", "JPEG"},
    {"image/jpg", "JPEG"},
    {"image/pjpeg", "JPEG"},
    {"image/bmp", "BMP"},
    {"image/x-ms-bmp", "BMP"},
    {"image/tiff", "TIFF"},
    {"image/gif", "GIF"},
    {"image/webp", "WebP"},
    {"image/tga", "TGA"},
    {"image/x-tga", "TGA"},
    {"image/x-targa", "TGA"},
    {"Image/X-Targa", "TGA"},
    // Other formats, and what only looks like a listed type.
    {"image/x-portable-pixmap", "none"},
    {"image/vnd.adobe.photoshop", "none"},
    {"image/svg+xml", "none"},
    {"image/avif", "none"},
    {"image/pngx", "none"},
    {"image/png ", "none"},
    {"png", "none"},
    {"image/", "none"},
    {"", "none"},
    {"text/plain", "none"},
    // The toolkit's own image type names no format.
    {"application/x-qt-image", "none"},
  };
  for (auto const& [type, format] : cases)
    EXPECT_EQ(FormatName(PictureFormatByMimeType(QString::fromLatin1(type))), format) << '"' << type << '"';
}

TEST_F(PictureFiles, EveryListedFormatReadsWhateverItsName)
{
  const std::vector<ListedFormatPicture> listed = ListedFormatPictures();
  for (size_t i = 0; i < listed.size(); ++i) {
    ListedFormatPicture const& format = listed[i];
    SCOPED_TRACE(format.what);
    const QByteArray bytes = ListedFormatBytes(format);
    // Its own suffix, the next format's, TGA's (which has no signature to
    // tell it from), and none.
    const QString own = QStringLiteral("own.") + QLatin1String(format.suffix);
    const QString other = QStringLiteral("other.") + QLatin1String(listed[(i + 1) % listed.size()].suffix);
    const struct
    {
      char const* how;
      std::function<QImage()> read;
    } reads[] = {
      {"file of its own suffix", [&] { return ReadPictureFile(Write(own, bytes)); }},
      {"file of another format's suffix", [&] { return ReadPictureFile(Write(other, bytes)); }},
      {"file named as a TGA", [&] { return ReadPictureFile(Write(QStringLiteral("named.tga"), bytes)); }},
      {"file without a suffix", [&] { return ReadPictureFile(Write(QStringLiteral("plain"), bytes)); }},
      {"data without a name", [&] { return ReadPictureData(bytes, QString()); }},
      {"data named as a TGA", [&] { return ReadPictureData(bytes, QStringLiteral("/pictures/named.TGA")); }},
    };
    for (auto const& r : reads) {
      const Outcome outcome = Attempt(r.read);
      EXPECT_EQ(outcome.refusal, "") << r.how << ": " << outcome.text;
      EXPECT_TRUE(ShowsListedFormatSample(outcome.picture, format.exact)) << r.how;
    }
  }
}

TEST_F(PictureFiles, OtherFormatsAreRefusedHoweverNamed)
{
  for (OtherFormatPicture const& other : OtherFormatPictures()) {
    SCOPED_TRACE(other.what);
    const QByteArray bytes = OtherFormatBytes(other.file);
    ASSERT_FALSE(bytes.isEmpty());
    // A picture this machine decodes when its plugins guess: only the
    // program's refusal keeps it out.
    if (other.pluginReadsIt) {
      ASSERT_FALSE(QImage::fromData(bytes).isNull()) << "the plugins take no such picture";
    }

    const QString file = QString::fromLatin1(other.file);
    const struct
    {
      char const* how;
      std::function<QImage()> read;
    } reads[] = {
      {"file of its own name", [&] { return ReadPictureFile(Write(file, bytes)); }},
      {"file named as a PNG", [&] { return ReadPictureFile(Write(QStringLiteral("picture.png"), bytes)); }},
      {"file without a suffix", [&] { return ReadPictureFile(Write(QStringLiteral("plain"), bytes)); }},
      {"data without a name", [&] { return ReadPictureData(bytes, QString()); }},
      {"data of its own name", [&] { return ReadPictureData(bytes, QStringLiteral("/pictures/") + file); }},
    };
    for (auto const& r : reads) {
      const Outcome outcome = Attempt(r.read);
      EXPECT_EQ(outcome.refusal, "unlisted") << r.how << ": " << outcome.text;
      EXPECT_EQ(QString::fromStdString(outcome.text), UnlistedFormatText()) << r.how;
      EXPECT_TRUE(outcome.picture.isNull()) << r.how;
    }

    // Named as a TGA it reaches our own TGA decoder, which takes none of
    // them, and no other.
    const Outcome asTga = Attempt([&] { return ReadPictureFile(Write(QStringLiteral("picture.tga"), bytes)); });
    EXPECT_EQ(asTga.refusal, "failed") << asTga.text;
    EXPECT_TRUE(asTga.picture.isNull());
  }
}

TEST_F(PictureFiles, NamelessDataThatIsNoTgaIsNotTakenForOne)
{
  // Broken TGA files are never read: refused as no picture, or by the
  // decoder, but never shown.
  for (BrokenTga const& broken : BrokenTgaFiles()) {
    SCOPED_TRACE(broken.name.toStdString());
    const Outcome outcome = Attempt([&] { return ReadPictureData(broken.bytes, QString()); });
    EXPECT_TRUE(outcome.refusal == "unlisted" || outcome.refusal == "failed") << outcome.refusal;
  }
  // A TGA picture larger than any canvas is still one: reading it says so.
  EXPECT_EQ(Attempt([] { return ReadPictureData(HugeTgaHeader(), QString()); }).refusal, "too large");
  // Words, and a header of 18 zero bytes, are no TGA.
  for (QByteArray const& bytes : {QByteArray("a picture of nothing at all, honestly"), QByteArray(18, '\0')}) {
    const Outcome outcome = Attempt([&] { return ReadPictureData(bytes, QString()); });
    EXPECT_EQ(outcome.refusal, "unlisted") << bytes.toHex().toStdString();
    EXPECT_EQ(QString::fromStdString(outcome.text), UnlistedFormatText());
  }
}

// A picture cut off inside its header goes to its format's decoder, which
// gives no reason of its own: the user is told which picture it is.
TEST(PictureDamage, APictureCutInItsHeaderIsNamedByItsFormat)
{
  const std::pair<char const*, char const*> formats[] = {
    {"png", "PNG"}, {"jpeg", "JPEG"}, {"bmp", "BMP"}, {"tiff", "TIFF"}, {"gif", "GIF"}, {"webp", "WebP"},
  };
  for (auto const& [format, name] : formats) {
    const QByteArray head = ListedFormatBytesOf(format).left(16);
    const Outcome outcome = Attempt([&] { return ReadPictureData(head, QString()); });
    EXPECT_EQ(outcome.refusal, "failed") << format;
    EXPECT_EQ(QString::fromStdString(outcome.text), QStringLiteral("The %1 picture is damaged or cut off.").arg(name));
  }
  // A BigTIFF cut off reaches the TIFF decoder all the same, and the user
  // hears that reason, never that TIFF is not read.
  for (ListedFormatPicture const& bigTiff : BigTiffPictures()) {
    const QByteArray head = ListedFormatBytes(bigTiff).left(16);
    const Outcome outcome = Attempt([&] { return ReadPictureData(head, QString()); });
    EXPECT_EQ(outcome.refusal, "failed") << bigTiff.what;
    EXPECT_EQ(outcome.text, "The TIFF picture is damaged or cut off.") << bigTiff.what;
  }
}

// Where a file format stores PNG alone, no other decoder is asked.
TEST(PictureAsPng, OnlyAPngIsRead)
{
  for (ListedFormatPicture const& format : ListedFormatPictures()) {
    SCOPED_TRACE(format.what);
    const Outcome outcome = Attempt([&] { return ReadPictureDataAs(ListedFormatBytes(format), PictureFormat::PNG); });
    if (std::string(format.format) == "png") {
      EXPECT_EQ(outcome.refusal, "") << outcome.text;
      EXPECT_TRUE(ShowsListedFormatSample(outcome.picture, true));
    } else {
      EXPECT_EQ(outcome.refusal, "failed") << outcome.text;
    }
  }
  for (OtherFormatPicture const& other : OtherFormatPictures()) {
    const Outcome outcome = Attempt([&] { return ReadPictureDataAs(OtherFormatBytes(other.file), PictureFormat::PNG); });
    EXPECT_EQ(outcome.refusal, "failed") << other.what << ": " << outcome.text;
  }
  const Outcome tga = Attempt([] { return ReadPictureDataAs(TgaFile(TgaKinds().front()), PictureFormat::PNG); });
  EXPECT_EQ(tga.refusal, "failed") << tga.text;
}

// A picture larger than the caller's bound is refused from its header: one
// that claims the size and holds no pixels says so, not that it is damaged.
TEST_F(PictureFiles, ABoundRefusesLargerPicturesFromTheHeader)
{
  const QByteArray png = ListedFormatBytes(ListedFormatPictures().front());
  const QByteArray tga = TgaFile(TgaKinds().front());
  const QByteArray tgaClaiming = BlackTga(5000, 4000).left(18);
  const struct
  {
    char const* what;
    QByteArray bytes;
    char const* name;
    QSize largest;
    char const* refusal;
  } cases[] = {
    {"PNG the bound's size", png, "p", QSize(16, 8), ""},
    {"PNG a column wider", png, "p", QSize(15, 100), "too large"},
    {"PNG a row taller", png, "p", QSize(100, 7), "too large"},
    {"PNG claiming more", PngHeaderOnly(5000, 4000), "p", QSize(4096, 4096), "too large"},
    // Without the bound the claim is allowed, and its missing pixels tell.
    {"PNG claiming, no bound", PngHeaderOnly(5000, 4000), "p", QSize(), "failed"},
    {"PNG claiming more than any canvas", PngHeaderOnly(100000, 100000), "p", QSize(), "too large"},
    {"TGA the bound's size", tga, "t", QSize(5, 3), ""},
    {"TGA a column wider", tga, "t", QSize(4, 3), "too large"},
    {"TGA a row taller", tga, "t.tga", QSize(5, 2), "too large"},
    {"TGA of 4097 x 1", BlackTga(4097, 1), "t", QSize(4096, 4096), "too large"},
    {"TGA of 4096 x 1", BlackTga(4096, 1), "t", QSize(4096, 4096), ""},
    {"TGA claiming more", tgaClaiming, "t.tga", QSize(4096, 4096), "too large"},
    {"TGA claiming, no bound", tgaClaiming, "t.tga", QSize(), "failed"},
  };
  for (auto const& c : cases) {
    SCOPED_TRACE(c.what);
    const QString name = QString::fromLatin1(c.name);
    const Outcome fromMemory =
      Attempt([&] { return ReadPictureData(c.bytes, name.contains(QLatin1Char('.')) ? name : QString(), c.largest); });
    const Outcome fromFile = Attempt([&] { return ReadPictureFile(Write(name, c.bytes), c.largest); });
    for (Outcome const& outcome : {fromMemory, fromFile}) {
      EXPECT_EQ(outcome.refusal, c.refusal) << outcome.text;
      EXPECT_EQ(outcome.picture.isNull(), *c.refusal != '\0');
    }
  }
}
} // namespace

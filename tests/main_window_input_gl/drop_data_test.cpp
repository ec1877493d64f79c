// Reading what a drop carries: the source page a browser names and the
// image address in its HTML.
#include <cstring>

#include <QByteArray>
#include <QString>

#include <gtest/gtest.h>

#include "drop_data.h"
#include "picture_reading.h"

namespace
{
// UTF-16 in the machine's byte order, as the browser writes it.
QByteArray Utf16(QString const& text, bool terminated)
{
  QByteArray bytes(reinterpret_cast<char const*>(text.utf16()), text.size() * 2);
  if (terminated)
    bytes.append(2, '\0');
  return bytes;
}
} // namespace

TEST(DragSourcePage, IsReadWithinTheData)
{
  const QString page = QStringLiteral("https://example.org/gallery");
  struct Row
  {
    char const* what;
    QByteArray data;
    QString expected;
  };
  QByteArray odd = Utf16(page, false);
  odd.append('h');
  QByteArray early = Utf16(QStringLiteral("https://a.example"), true);
  early.append(Utf16(QStringLiteral("/more"), true));
  const Row rows[] = {
    {"terminated", Utf16(page, true), page},
    {"no terminator", Utf16(page, false), page},
    {"odd length, no terminator", odd, page},
    {"text after the terminator", early, QStringLiteral("https://a.example")},
    {"empty", QByteArray(), QString()},
    {"one byte", QByteArray("h"), QString()},
  };
  for (Row const& row : rows) {
    SCOPED_TRACE(row.what);
    EXPECT_EQ(row.expected, ReadDragSourcePage(row.data));
  }
}

TEST(HtmlImageAddress, Table)
{
  const QString page = QStringLiteral("https://example.org:8443/gallery/page.html");
  struct Row
  {
    char const* html;
    QString sourcePage;
    char const* expected;
  };
  const Row rows[] = {
    // Absolute: taken as it is, with or without a page.
    {"<p><img src=\"http://img.example/a.png\"></p>", QString(), "http://img.example/a.png"},
    {"<IMG alt='x' SRC='https://img.example/b.jpg' >", page, "https://img.example/b.jpg"},
    {"< img\tclass=\"c\" src=\"ftp://files.example/c.png\">", QString(), "ftp://files.example/c.png"},
    // Relative: appended to the page with a "/".
    {"<img src=\"pics/d.png\">", QStringLiteral("https://example.org/gallery"), "https://example.org/gallery/pics/d.png"},
    {"<img src=\"pics/d.png\">", QString(), ""},
    // Rooted: the page's scheme and host (and port).
    {"<img src=\"/static/e.png\">", page, "https://example.org:8443/static/e.png"},
    {"<img src=\"//cdn.example/f.png\">", page, "https://cdn.example/f.png"},
    {"<img src=\"/static/e.png\">", QString(), ""},
    {"<img src=\"/static/e.png\">", QStringLiteral("not a page"), ""},
    // The first image tag only; no tag, no address.
    {"<img src=\"http://one.example/1.png\"><img src=\"http://two.example/2.png\">", QString(),
     "http://one.example/1.png"},
    {"<a href=\"http://x.example/g.png\">link</a>", page, ""},
    {"<imgsrc=\"http://x.example/h.png\">", page, ""},
  };
  for (Row const& row : rows) {
    SCOPED_TRACE(row.html);
    EXPECT_EQ(QString::fromLatin1(row.expected), ImageAddressFromHtml(QString::fromLatin1(row.html), row.sourcePage));
  }
}

TEST(PictureSize, NoLargerThanTheLargestCanvas)
{
  // The largest canvas holds INT32_MAX / 4 = 536870911 pixels:
  // 23170 x 23170 = 536848900 fits, 23171 x 23171 = 536895241 does not.
  EXPECT_NO_THROW(CheckPictureSize(QSize(23170, 23170)));
  EXPECT_NO_THROW(CheckPictureSize(QSize(536870911, 1)));
  EXPECT_THROW(CheckPictureSize(QSize(23171, 23171)), PictureTooLarge);
  EXPECT_THROW(CheckPictureSize(QSize(536870912, 1)), PictureTooLarge);
  EXPECT_THROW(CheckPictureSize(QSize(0, 10)), PictureTooLarge);
}

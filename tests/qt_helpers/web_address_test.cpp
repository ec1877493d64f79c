/*
 * Checks IsWebPageAddress and IsSecureDownloadAddress against a table of addresses parsed in
 * tolerant mode.
 */
#include <QUrl>

#include <gtest/gtest.h>

#include "web_address.h"

namespace {

TEST(WebAddress, PagesAndDownloads)
{
  struct Case
  {
    const char* address;
    bool page;
    bool download;
  };
  // Pages need http or https and a host; downloads also need https unless the host is 127.x.x.x,
  // [::1] or localhost in any case, but not a name that only starts with localhost. Other schemes,
  // empty hosts and relative paths fail both.
  const Case cases[] = {
    {"https://www.example.org/a?b=1", true, true},
    {"HTTPS://www.example.org/", true, true},
    {"http://www.example.org/", true, false},
    {"http://127.0.0.1:8080/splash.php", true, true},
    {"http://127.4.5.6/", true, true},
    {"http://[::1]:9000/p.png", true, true},
    {"http://localhost/p.png", true, true},
    {"http://LocalHost:81/", true, true},
    {"http://localhost.example.org/", true, false},
    {"http://128.0.0.1/", true, false},
    {"http://10.0.0.1/", true, false},
    {"file:///etc/passwd", false, false},
    {"ftp://example.org/x", false, false},
    {"javascript:alert(1)", false, false},
    {"data:text/html,hi", false, false},
    {"mailto:someone@example.org", false, false},
    {"https:///nohost", false, false},
    {"/relative/path.png", false, false},
    {"", false, false},
    {"no_url", false, false},
  };
  for (Case const& c : cases) {
    const QUrl url(QString::fromLatin1(c.address), QUrl::TolerantMode);
    EXPECT_EQ(c.page, IsWebPageAddress(url)) << c.address;
    EXPECT_EQ(c.download, IsSecureDownloadAddress(url)) << c.address;
  }
}

} // namespace

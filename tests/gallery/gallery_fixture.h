#pragma once

#include <QByteArray>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QList>
#include <QNetworkProxy>
#include <QString>

#include <gtest/gtest.h>

#include <vector>

#include "application_paths.h"
#include "crypto_aes_cfb.h"
#include "data_home_sandbox.h"
#include "gallery_config.h"
#include "http_test_server.h"
#include "memory_secret_store.h"
#include "message_box_recorder.h"
#include "settings.h"
#include "settings_sandbox.h"
#include "test_wait.h"

using Response = HttpTestServer::Response;
using Received = HttpTestServer::ReceivedRequest;

inline Response Ok(const QByteArray& body)
{
  return Response::Simple(200, "OK", body, {"Content-Type: text/plain"});
}

inline Response NotFound()
{
  return Response::Simple(404, "Not Found", "");
}

// The gallery's side of the service on the loopback address: the
// configuration download and the sign-in, each answered as the test says.
struct FakeGallery
{
  Response config = NotFound();
  Response login = Ok("true");
  HttpTestServer server{[this](const Received& r) {
    return r.target.endsWith("/BVGalleryDefault.dat") ? config : login;
  }};

  QList<Received> Logins() const
  {
    QList<Received> logins;
    for (const Received& r : server.Requests())
      if (r.target == "/gallery/list.php")
        logins.append(r);
    return logins;
  }
  int ConfigDownloads() const { return server.Requests().size() - Logins().size(); }
};

// Settings, data folder and secret store of the test's own; the gallery's
// configuration built afresh by each test.
class GalleryFixture : public ::testing::Test
{
protected:
  GalleryFixture()
  {
    // Whatever the environment says, test traffic goes straight to the
    // loopback server.
    QNetworkProxy::setApplicationProxy(QNetworkProxy::NoProxy);
    GalleryConfig::ResetInstance();
  }
  ~GalleryFixture() override { GalleryConfig::ResetInstance(); }

  // The web site and the web interface's site at this base address.
  static void PointServicesAt(const QString& base)
  {
    Settings settings;
    settings.setValue(QStringLiteral("web/site_url"), base);
    settings.setValue(QStringLiteral("web/interface_site_url"), base);
  }
  static void PointServicesAt(const FakeGallery& gallery) { PointServicesAt(gallery.server.Url(QString())); }

  // The configuration text enciphered as the service and the program store
  // it, with the built-in key and IV unless others are given.
  static QByteArray Encipher(const QByteArray& text, std::vector<unsigned char> key = GalleryConfig::GetBuiltInKey(),
                             std::vector<unsigned char> iv = GalleryConfig::GetBuiltInIv())
  {
    std::vector<unsigned char> out;
    EXPECT_TRUE(Crypto::AesCfbEncrypt(key, iv, reinterpret_cast<const unsigned char*>(text.constData()),
                                      static_cast<std::size_t>(text.size()), out));
    return QByteArray(reinterpret_cast<const char*>(out.data()), static_cast<int>(out.size()));
  }

  static void WriteLocalCopy(const QByteArray& bytes)
  {
    const QString path = GalleryConfig::GetLocalCopyPath();
    ASSERT_TRUE(QDir().mkpath(QFileInfo(path).absolutePath()));
    QFile file(path);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly | QIODevice::Truncate));
    ASSERT_EQ(bytes.size(), file.write(bytes));
  }

  // The local copy's bytes, or a null array when there is none.
  static QByteArray ReadLocalCopy()
  {
    QFile file(GalleryConfig::GetLocalCopyPath());
    if (!file.open(QIODevice::ReadOnly))
      return QByteArray();
    QByteArray bytes = file.readAll();
    if (bytes.isNull())
      bytes = QByteArray("");
    return bytes;
  }

  // Builds the configuration and waits until its download has ended.
  static GalleryConfig& BuildAndRefresh()
  {
    GalleryConfig& config = GalleryConfig::GetInstance();
    EXPECT_TRUE(WaitUntil([&] { return !config.IsRefreshPending(); }));
    return config;
  }

  SettingsSandbox mSettings;
  DataHomeSandbox mDataHome;
  MemorySecretStore mSecrets;
  MessageBoxRecorder mBoxes;
};

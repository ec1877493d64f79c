#pragma once

#include <QFile>
#include <QSslCertificate>
#include <QSslConfiguration>
#include <QSslKey>

// The test-only self-signed certificate for "localhost" and its key, for a
// loopback HTTPS server (HttpTestServer takes both).
struct TestCertificate
{
  QSslCertificate certificate;
  QSslKey key;

  // Null members when the files do not read.
  static TestCertificate Load()
  {
    TestCertificate loaded;
    QFile certFile(BRENVIK_TEST_DATA_DIR "/network/self_signed_cert.pem");
    QFile keyFile(BRENVIK_TEST_DATA_DIR "/network/self_signed_key.pem");
    if (certFile.open(QIODevice::ReadOnly) && keyFile.open(QIODevice::ReadOnly)) {
      loaded.certificate = QSslCertificate(&certFile, QSsl::Pem);
      loaded.key = QSslKey(&keyFile, QSsl::Rsa, QSsl::Pem);
    }
    return loaded;
  }

  bool IsNull() const { return certificate.isNull() || key.isNull(); }
};

// While alive, the client trusts the certificate as its only authority: the
// trust stays with the one test that needs it, and the previous default comes
// back also when an assertion leaves the test early.
class TrustCertificate
{
public:
  explicit TrustCertificate(QSslCertificate const& certificate)
    : mBefore(QSslConfiguration::defaultConfiguration())
  {
    QSslConfiguration trusting = mBefore;
    trusting.setCaCertificates({certificate});
    QSslConfiguration::setDefaultConfiguration(trusting);
  }
  ~TrustCertificate() { QSslConfiguration::setDefaultConfiguration(mBefore); }

  TrustCertificate(TrustCertificate const&) = delete;
  TrustCertificate& operator=(TrustCertificate const&) = delete;

private:
  QSslConfiguration mBefore;
};

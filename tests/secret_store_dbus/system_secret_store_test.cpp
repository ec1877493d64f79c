/*
 * Checks the secret store on the system keyring: storing, looking up, replacing and removing
 * secrets keyed by a service address and an email, that a second process sees a stored secret, and
 * that a gallery account keeps its password in the keyring and not in the settings file. main
 * doubles as that second process: given --lookup, a service and an email, it prints the secret and
 * exits before any test runs.
 */
#include <QApplication>
#include <QCoreApplication>
#include <QFile>
#include <QProcess>
#include <QStringList>

#include <gtest/gtest.h>

#include <cstdio>
#include <cstring>
#include <string>

#include "application_paths.h"
#include "gallery_account.h"
#include "secret_store.h"
#include "settings.h"
#include "settings_sandbox.h"
#include "system_secrets.h"
#include "test_environment.h"
#include "test_wait.h"

// These tests talk to a real secret service: run_in_session.sh gives the
// suite a private session bus and a throwaway keyring.

namespace {

const QString kGallery = QStringLiteral("https://www.brenvik.example");

TEST(SystemSecretStore, StoresLooksUpReplacesAndRemoves)
{
  // Stops at once when no session bus address is set.
  ASSERT_FALSE(qgetenv("DBUS_SESSION_BUS_ADDRESS").isEmpty()) << "not on the suite's own session bus";
  SystemSecretStore store;
  const QString email = QStringLiteral("ann@x.example");
  QString secret;
  // A lookup with no stored item returns false.
  EXPECT_FALSE(store.Lookup(kGallery, email, secret));

  ASSERT_TRUE(store.Store(kGallery, email, QStringLiteral("first"))) << "the keyring is not answering";
  ASSERT_TRUE(store.Lookup(kGallery, email, secret));
  EXPECT_EQ(secret, QStringLiteral("first"));

  // Storing again under the same pair replaces the secret, and non-ASCII text comes back
  // unchanged.
  ASSERT_TRUE(store.Store(kGallery, email, QStringLiteral("sëcond ✓")));
  ASSERT_TRUE(store.Lookup(kGallery, email, secret));
  EXPECT_EQ(secret, QStringLiteral("sëcond ✓"));

  // Items are told apart by both attributes.
  ASSERT_TRUE(store.Store(kGallery, QStringLiteral("bo@x.example"), QStringLiteral("bo's")));
  ASSERT_TRUE(store.Store(QStringLiteral("https://other.example"), email, QStringLiteral("other")));
  ASSERT_TRUE(store.Lookup(kGallery, email, secret));
  EXPECT_EQ(secret, QStringLiteral("sëcond ✓"));

  EXPECT_TRUE(store.Remove(kGallery, email));
  EXPECT_FALSE(store.Lookup(kGallery, email, secret));
  // Removing an item that is already gone still returns true.
  EXPECT_TRUE(store.Remove(kGallery, email)) << "nothing left to remove is no failure";
  ASSERT_TRUE(store.Lookup(kGallery, QStringLiteral("bo@x.example"), secret));
  EXPECT_EQ(secret, QStringLiteral("bo's"));
  ASSERT_TRUE(store.Lookup(QStringLiteral("https://other.example"), email, secret));
  EXPECT_EQ(secret, QStringLiteral("other"));
}

TEST(SystemSecretStore, AnotherProcessSeesTheStoredItem)
{
  SystemSecretStore store;
  const QString email = QStringLiteral("cy@x.example");
  ASSERT_TRUE(store.Store(kGallery, email, QStringLiteral("shared secret")));

  QProcess other;
  // Runs this same binary in lookup mode, so the secret has to cross to another process through
  // the keyring.
  other.start(QCoreApplication::applicationFilePath(), {QStringLiteral("--lookup"), kGallery, email});
  ASSERT_TRUE(other.waitForStarted(kWaitLimitMs));
  ASSERT_TRUE(other.waitForFinished(kWaitLimitMs));
  EXPECT_EQ(0, other.exitCode()) << other.readAllStandardError().toStdString();
  // The output is the bare secret with no newline, as main writes it.
  EXPECT_EQ(other.readAllStandardOutput(), QByteArray("shared secret"));
  EXPECT_TRUE(store.Remove(kGallery, email));
}

TEST(SystemSecretStore, TheAccountKeepsItsPasswordInTheKeyringOnly)
{
  SettingsSandbox sandbox;
  // Setting a null store returns the one set before; null there means no other store stands in for
  // the system one.
  ASSERT_EQ(nullptr, SetGallerySecretStore(nullptr)) << "the system store is in use";
  GalleryAccount account;
  account.author = QStringLiteral("Ann");
  account.email = QStringLiteral("ann@x.example");
  account.password = QStringLiteral("keyring only");
  account.website = QStringLiteral("https://ann.example");
  ASSERT_EQ(PasswordKeeping::STORED, StoreGalleryAccount(account));

  Settings settings;
  // sync writes the settings to disk so the file read below holds them.
  settings.sync();
  QFile file(settings.fileName());
  ASSERT_TRUE(file.open(QIODevice::ReadOnly));
  const QByteArray text = file.readAll();
  EXPECT_TRUE(text.contains("ann@x.example"));
  EXPECT_FALSE(text.contains("keyring only"));

  const GalleryAccount loaded = LoadGalleryAccount();
  EXPECT_EQ(loaded.password, QStringLiteral("keyring only"));
  EXPECT_TRUE(IsGalleryAccountComplete());
  // With the keyring item gone the account no longer counts as complete, though the settings still
  // hold the email.
  EXPECT_TRUE(GetGallerySecretStore().Remove(GetWebSiteUrl(), account.email));
  EXPECT_FALSE(IsGalleryAccountComplete());
}

} // namespace

int main(int argc, char** argv)
{
  // The second process of the tests: prints the stored secret.
  if (argc == 4 && std::strcmp(argv[1], "--lookup") == 0) {
    std::string secret;
    // Exits with 1 when no item is found, which fails the parent test on its exit code.
    if (!SystemSecrets::Lookup(argv[2], argv[3], secret))
      return 1;
    std::fwrite(secret.data(), 1, secret.size(), stdout);
    return 0;
  }
  // Runs before the QApplication is created.
  PrepareTestEnvironment();
  QApplication app(argc, argv);
  ::testing::InitGoogleTest(&argc, argv);
  return RUN_ALL_TESTS();
}

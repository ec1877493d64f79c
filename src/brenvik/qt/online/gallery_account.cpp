/*
 * Loads and stores the gallery account. Author, e-mail and website go through the settings group.
 * The password is kept per gallery and e-mail in the secret store, or in RunSecrets when the store
 * refuses it. Loading also moves a password left in the settings into the store. Storing first
 * removes the items of a replaced e-mail, so a later load never finds a password under an address
 * the account no longer uses.
 */
#include "gallery_account.h"

#include "application_paths.h"
#include "secret_store.h"
#include "settings.h"

namespace GalleryAccountSettings {
const char* const kGroup = "gallery";
const char* const kAuthor = "author";
const char* const kEmail = "email";
const char* const kWebsite = "website";
const char* const kOldPassword = "password";
} // namespace GalleryAccountSettings

namespace {

using namespace GalleryAccountSettings;

QString Key(const char* key)
{
  return QString::fromLatin1(key);
}

// Items are kept per gallery, so an account is never handed to another site
// (a test server, a moved service).
QString GalleryId()
{
  return GetWebSiteUrl();
}

} // namespace

GalleryAccount LoadGalleryAccount()
{
  GalleryAccount account;
  QString oldPassword;
  bool hadOldPassword = false;
  {
    Settings settings;
    settings.beginGroup(Key(kGroup));
    account.author = settings.value(Key(kAuthor), QString()).toString();
    account.email = settings.value(Key(kEmail), QString()).toString();
    account.website = settings.value(Key(kWebsite), QString()).toString();
    // The key is removed even when the store later fails to take the password, so the old password
    // is read out of the settings at most once.
    if (settings.contains(Key(kOldPassword))) {
      hadOldPassword = true;
      oldPassword = settings.value(Key(kOldPassword), QString()).toString();
      settings.remove(Key(kOldPassword));
    }
    settings.endGroup();
  }

  SecretStore& store = GetGallerySecretStore();
  // Without an e-mail there is no item to move the password under, so it is dropped.
  if (hadOldPassword && !oldPassword.isEmpty() && !account.email.isEmpty())
    store.Store(GalleryId(), account.email, oldPassword);
  if (!account.email.isEmpty()) {
    // One held for this run is newer than whatever the store may have.
    QString password;
    if (RunSecrets::Lookup(GalleryId(), account.email, password) ||
        store.Lookup(GalleryId(), account.email, password))
      account.password = password;
  }
  return account;
}

PasswordKeeping StoreGalleryAccount(const GalleryAccount& account)
{
  SecretStore& store = GetGallerySecretStore();
  Settings settings;
  settings.beginGroup(Key(kGroup));
  const QString oldEmail = settings.value(Key(kEmail), QString()).toString();
  if (!oldEmail.isEmpty() && oldEmail != account.email) {
    store.Remove(GalleryId(), oldEmail);
    RunSecrets::Forget(GalleryId(), oldEmail);
  }
  settings.setValue(Key(kAuthor), account.author);
  settings.setValue(Key(kEmail), account.email);
  settings.setValue(Key(kWebsite), account.website);
  settings.remove(Key(kOldPassword));
  settings.endGroup();
  // A successful store also forgets any copy held for this run, since LoadGalleryAccount asks
  // RunSecrets first and a stale held password would shadow the new one.
  if (store.Store(GalleryId(), account.email, account.password)) {
    RunSecrets::Forget(GalleryId(), account.email);
    return PasswordKeeping::STORED;
  }
  // An older password of this e-mail must not stand in for the new one.
  store.Remove(GalleryId(), account.email);
  // Hold returning true picks the FIRST_TIME value, so the caller tells the user only once per
  // run.
  return RunSecrets::Hold(GalleryId(), account.email, account.password)
           ? PasswordKeeping::HELD_FOR_THIS_RUN_FIRST_TIME
           : PasswordKeeping::HELD_FOR_THIS_RUN;
}

bool IsGalleryAccountComplete()
{
  // Reads settings and secrets anew on each call, so it also runs the move of an old settings
  // password.
  return LoadGalleryAccount().IsComplete();
}

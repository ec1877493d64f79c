#include "secret_store.h"

#include <string>

#include "system_secrets.h"

namespace {

SecretStore* gpInstalled = nullptr;

std::string Utf8(const QString& text)
{
  return text.toUtf8().toStdString();
}

} // namespace

bool SystemSecretStore::Store(const QString& gallery, const QString& email, const QString& secret)
{
  return SystemSecrets::Store(Utf8(gallery), Utf8(email), Utf8(secret));
}

bool SystemSecretStore::Lookup(const QString& gallery, const QString& email, QString& secret)
{
  std::string found;
  if (!SystemSecrets::Lookup(Utf8(gallery), Utf8(email), found))
    return false;
  secret = QString::fromStdString(found);
  return true;
}

bool SystemSecretStore::Remove(const QString& gallery, const QString& email)
{
  return SystemSecrets::Remove(Utf8(gallery), Utf8(email));
}

SecretStore& GetGallerySecretStore()
{
  static SystemSecretStore system;
  return gpInstalled != nullptr ? *gpInstalled : system;
}

SecretStore* SetGallerySecretStore(SecretStore* store)
{
  SecretStore* previous = gpInstalled;
  gpInstalled = store;
  return previous;
}

/*
 * Adapts the UTF-8 SystemSecrets calls to the QString-based SecretStore interface and chooses the
 * store the gallery account uses. A store installed through SetGallerySecretStore takes precedence
 * over a static SystemSecretStore. Installing a store also clears the RunSecrets held in memory,
 * so those secrets go with the store they stood in for.
 */
#include "secret_store.h"

#include <string>

#include "system_secrets.h"

namespace {

SecretStore* gpInstalled = nullptr;

struct HeldSecrets
{
  MemorySecrets items;
  bool anyHeld = false; // this run, even if forgotten since
};

HeldSecrets& Held()
{
  // A function-local static is built on first use, so it does not depend on the order in which
  // globals are initialised.
  static HeldSecrets held;
  return held;
}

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
  // Replacing the struct as a whole also resets anyHeld. The first Hold after a store change
  // therefore returns true again.
  Held() = HeldSecrets();
  return previous;
}

bool MemorySecrets::Store(const QString& gallery, const QString& email, const QString& secret)
{
  // QMap::insert replaces the value of an existing key, so storing the same gallery and e-mail
  // twice keeps one item.
  mItems.insert({gallery, email}, secret);
  return true;
}

bool MemorySecrets::Lookup(const QString& gallery, const QString& email, QString& secret)
{
  const auto it = mItems.constFind({gallery, email});
  if (it == mItems.cend())
    return false;
  secret = *it;
  return true;
}

bool MemorySecrets::Remove(const QString& gallery, const QString& email)
{
  // Removing a key that is absent changes nothing, and true still holds because no item is left.
  mItems.remove({gallery, email});
  return true;
}

namespace RunSecrets {

bool Hold(const QString& gallery, const QString& email, const QString& secret)
{
  HeldSecrets& held = Held();
  held.items.Store(gallery, email, secret);
  // This is read before the flag is set. The first Hold returns true and later ones false, even
  // after a Forget.
  const bool first = !held.anyHeld;
  held.anyHeld = true;
  return first;
}

bool Lookup(const QString& gallery, const QString& email, QString& secret)
{
  return Held().items.Lookup(gallery, email, secret);
}

void Forget(const QString& gallery, const QString& email)
{
  Held().items.Remove(gallery, email);
}

} // namespace RunSecrets

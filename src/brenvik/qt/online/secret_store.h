#pragma once

#include <QMap>
#include <QPair>
#include <QString>

// Where account secrets are kept: never the settings file. Items are found by
// two attributes, the gallery (its web site) and the e-mail of the account.
class SecretStore
{
public:
  virtual ~SecretStore() = default;

  // Stores or replaces the item; false when the store cannot be reached.
  virtual bool Store(const QString& gallery, const QString& email, const QString& secret) = 0;
  // true with the secret when an item is stored; false when there is none or
  // the store cannot be reached.
  virtual bool Lookup(const QString& gallery, const QString& email, QString& secret) = 0;
  // Removes the item; true when none is left (also when there was none).
  virtual bool Remove(const QString& gallery, const QString& email) = 0;
};

// The desktop's secret service over the session bus.
class SystemSecretStore : public SecretStore
{
public:
  bool Store(const QString& gallery, const QString& email, const QString& secret) override;
  bool Lookup(const QString& gallery, const QString& email, QString& secret) override;
  bool Remove(const QString& gallery, const QString& email) override;
};

// Secrets in this process's memory only, gone when it ends: never written to
// a file, the settings or a log. It is always reachable.
class MemorySecrets : public SecretStore
{
public:
  using Items = QMap<QPair<QString, QString>, QString>; // (gallery, e-mail) -> secret

  bool Store(const QString& gallery, const QString& email, const QString& secret) override;
  bool Lookup(const QString& gallery, const QString& email, QString& secret) override;
  bool Remove(const QString& gallery, const QString& email) override;

  const Items& GetItems() const { return mItems; }

private:
  Items mItems;
};

// The store the gallery account uses: the system store unless another has
// been installed (tests install one in memory). GUI thread only.
SecretStore& GetGallerySecretStore();
// Installs a store (not owned; null restores the system store) and returns
// the one it replaces, or null when that was the system store. The secrets
// held for this run (below) belong to the store they stood in for: they are
// forgotten with it.
SecretStore* SetGallerySecretStore(SecretStore* store);

// Secrets that the store could not keep, held in memory (MemorySecrets) for
// the rest of the run. One item per gallery and e-mail, as in the store. GUI
// thread only.
namespace RunSecrets {
// Holds or replaces the item. true only for the first secret held this run,
// so the user is told once that it will not be remembered.
bool Hold(const QString& gallery, const QString& email, const QString& secret);
bool Lookup(const QString& gallery, const QString& email, QString& secret);
void Forget(const QString& gallery, const QString& email);
} // namespace RunSecrets

#pragma once

#include <QMap>
#include <QPair>
#include <QString>

#include "secret_store.h"

// A secret store in memory, installed while alive. With SetAvailable(false)
// it behaves as a desktop without a secret service: nothing is kept, nothing
// is found.
class MemorySecretStore : public SecretStore
{
public:
  MemorySecretStore() : mpPrevious(SetGallerySecretStore(this)) {}
  ~MemorySecretStore() override { SetGallerySecretStore(mpPrevious); }

  MemorySecretStore(const MemorySecretStore&) = delete;
  MemorySecretStore& operator=(const MemorySecretStore&) = delete;

  bool Store(const QString& gallery, const QString& email, const QString& secret) override
  {
    if (!mAvailable)
      return false;
    mItems[{gallery, email}] = secret;
    return true;
  }
  bool Lookup(const QString& gallery, const QString& email, QString& secret) override
  {
    const auto it = mItems.constFind({gallery, email});
    if (!mAvailable || it == mItems.cend())
      return false;
    secret = *it;
    return true;
  }
  bool Remove(const QString& gallery, const QString& email) override
  {
    if (!mAvailable)
      return false;
    mItems.remove({gallery, email});
    return true;
  }

  void SetAvailable(bool available) { mAvailable = available; }
  const QMap<QPair<QString, QString>, QString>& Items() const { return mItems; }

private:
  QMap<QPair<QString, QString>, QString> mItems;
  bool mAvailable = true;
  SecretStore* mpPrevious;
};

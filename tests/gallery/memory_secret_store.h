#pragma once

#include "secret_store.h"

// The program's in-memory store, installed while alive. With
// SetAvailable(false) it behaves as a desktop without a secret service:
// nothing is kept, nothing is found.
class MemorySecretStore : public MemorySecrets
{
public:
  MemorySecretStore() : mpPrevious(SetGallerySecretStore(this)) {}
  ~MemorySecretStore() override { SetGallerySecretStore(mpPrevious); }

  MemorySecretStore(const MemorySecretStore&) = delete;
  MemorySecretStore& operator=(const MemorySecretStore&) = delete;

  bool Store(const QString& gallery, const QString& email, const QString& secret) override
  {
    return mAvailable && MemorySecrets::Store(gallery, email, secret);
  }
  bool Lookup(const QString& gallery, const QString& email, QString& secret) override
  {
    return mAvailable && MemorySecrets::Lookup(gallery, email, secret);
  }
  bool Remove(const QString& gallery, const QString& email) override
  {
    return mAvailable && MemorySecrets::Remove(gallery, email);
  }

  void SetAvailable(bool available) { mAvailable = available; }

private:
  bool mAvailable = true;
  SecretStore* mpPrevious;
};

/*
 * Wraps libsecret's synchronous password calls under one schema keyed by gallery and e-mail. Each
 * call passes its attributes as name/value pairs ending in nullptr. Failed frees any GError, so
 * callers get only a bool.
 */
#include "system_secrets.h"

#include <libsecret/secret.h>

namespace SystemSecrets {

namespace {

// Our own schema: the items are the program's, found by gallery and e-mail.
const SecretSchema* Schema()
{
  static const SecretSchema schema = {
    "example.brenvik.GalleryAccount",
    SECRET_SCHEMA_NONE,
    {
      {"gallery", SECRET_SCHEMA_ATTRIBUTE_STRING},
      {"email", SECRET_SCHEMA_ATTRIBUTE_STRING},
      {nullptr, SECRET_SCHEMA_ATTRIBUTE_STRING},
    },
    0, nullptr, nullptr, nullptr, nullptr, nullptr, nullptr, nullptr};
  return &schema;
}

bool Failed(GError* error)
{
  if (error == nullptr)
    return false;
  g_error_free(error);
  return true;
}

} // namespace

bool Store(const std::string& gallery, const std::string& email, const std::string& secret)
{
  GError* error = nullptr;
  const gboolean stored =
    secret_password_store_sync(Schema(), SECRET_COLLECTION_DEFAULT, "Gallery account", secret.c_str(), nullptr,
                               &error, "gallery", gallery.c_str(), "email", email.c_str(), nullptr);
  // Failed is evaluated first, so the error is freed even when stored is false.
  return !Failed(error) && stored;
}

bool Lookup(const std::string& gallery, const std::string& email, std::string& secret)
{
  GError* error = nullptr;
  gchar* found = secret_password_lookup_sync(Schema(), nullptr, &error, "gallery", gallery.c_str(), "email",
                                             email.c_str(), nullptr);
  if (Failed(error) || found == nullptr) {
    if (found != nullptr)
      secret_password_free(found);
    return false;
  }
  // The text is copied into the std::string before libsecret's buffer is released.
  secret = found;
  secret_password_free(found);
  return true;
}

bool Remove(const std::string& gallery, const std::string& email)
{
  GError* error = nullptr;
  // False with no error means there was nothing to remove.
  secret_password_clear_sync(Schema(), nullptr, &error, "gallery", gallery.c_str(), "email", email.c_str(), nullptr);
  return !Failed(error);
}

} // namespace SystemSecrets

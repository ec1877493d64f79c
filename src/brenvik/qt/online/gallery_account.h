#pragma once

#include <QString>

// The stored gallery account. Author, e-mail and website are settings
// (group "gallery"); the password lives only in the secret store, under the
// gallery's web site and the e-mail.
struct GalleryAccount
{
  QString author;
  QString email;
  QString password;
  QString website;
};

namespace GalleryAccountSettings {
extern const char* const kGroup;      // "gallery"
extern const char* const kAuthor;     // "author"
extern const char* const kEmail;      // "email"
extern const char* const kWebsite;    // "website"
extern const char* const kOldPassword; // "password": only ever read, to move it out
} // namespace GalleryAccountSettings

// The account as stored; the password empty when the store has none or
// cannot be reached. A password that an older version left in the settings
// moves to the store, or is dropped when the store cannot take it.
GalleryAccount LoadGalleryAccount();

// Stores the account: author, e-mail and website in the settings, the
// password in the secret store (the item of an earlier e-mail removed).
// false when the store could not keep the password: the account is then
// incomplete, and the password is kept nowhere.
bool StoreGalleryAccount(const GalleryAccount& account);

// Author, e-mail and password all stored and non-empty.
bool IsGalleryAccountComplete();

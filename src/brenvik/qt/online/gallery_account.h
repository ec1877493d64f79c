#pragma once

#include <QString>

// The stored gallery account. Author, e-mail and website are settings
// (group "gallery"); the password lives only in the secret store, under the
// gallery's web site and the e-mail, or in memory for the run when the store
// cannot take it.
struct GalleryAccount
{
  QString author;
  QString email;
  QString password;
  QString website;

  // Author, e-mail and password non-empty; the website may be.
  bool IsComplete() const { return !author.isEmpty() && !email.isEmpty() && !password.isEmpty(); }
};

namespace GalleryAccountSettings {
extern const char* const kGroup;      // "gallery"
extern const char* const kAuthor;     // "author"
extern const char* const kEmail;      // "email"
extern const char* const kWebsite;    // "website"
extern const char* const kOldPassword; // "password": only ever read, to move it out
} // namespace GalleryAccountSettings

// The account as stored; the password empty when neither the store nor this
// run holds one. A password that an older version left in the settings moves
// to the store, or is dropped when the store cannot take it.
GalleryAccount LoadGalleryAccount();

// Where StoreGalleryAccount put the password.
enum class PasswordKeeping
{
  STORED,                       // in the secret store, for later runs too
  HELD_FOR_THIS_RUN,            // the store could not take it: in memory until the program ends
  HELD_FOR_THIS_RUN_FIRST_TIME, // the same, the first time this run: the user is to be told
};

// Stores the account: author, e-mail and website in the settings, the
// password in the secret store (the item of an earlier e-mail removed). When
// the store cannot keep it, the password is held in memory for the rest of
// the run, so the account is complete until the program ends.
PasswordKeeping StoreGalleryAccount(const GalleryAccount& account);

// Author, e-mail and password all stored (or held) and non-empty.
bool IsGalleryAccountComplete();

#pragma once

#include <QString>

// The salt appended to the text of a shared brush before it is hashed. The
// online library checks the digest with the same salt, so it is a setting
// ("brush_share/digest_salt") whose default is the value this program ships
// with; a changed service salt needs no new build.
QString DigestSalt();

// The shipped value, the setting's default.
QString DefaultDigestSalt();

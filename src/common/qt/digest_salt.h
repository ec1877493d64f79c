#pragma once

#include <QString>

// The salt appended to the text of a shared brush before it is hashed. The
// online library checks the digest with the same salt, so the value is the
// setting "brush_share/digest_salt", whose built-in default is the salt this
// program ships with; a changed service salt needs no new build.
QString DigestSalt();

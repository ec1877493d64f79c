#pragma once

#include <string>

// The secret service of the desktop session (libsecret), kept apart from the
// toolkit's headers: glib's and Qt's macros clash. Texts are UTF-8. Each call
// talks to the service synchronously; without a session bus or a service it
// fails at once.
namespace SystemSecrets {

bool Store(const std::string& gallery, const std::string& email, const std::string& secret);
bool Lookup(const std::string& gallery, const std::string& email, std::string& secret);
bool Remove(const std::string& gallery, const std::string& email);

} // namespace SystemSecrets

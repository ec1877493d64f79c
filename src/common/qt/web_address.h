#pragma once

class QUrl;

// Rules for addresses that come from outside (service replies, stored
// settings) before the program opens or fetches them.

// An http or https address with a host: what may be handed to the browser.
bool IsWebPageAddress(const QUrl& url);
// An https address with a host, or plain http to this machine (the loopback
// address or "localhost"): what the program may download and store.
bool IsSecureDownloadAddress(const QUrl& url);

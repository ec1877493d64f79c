#pragma once

#include <QByteArray>
#include <QString>

class QHttpMultiPart;

// How the gallery sign-in shows what the service answers. The service's
// replies share these rules with the brush share and the feedback form.

// The reply body as text: UTF-8 up to the first zero byte.
QString GalleryReplyText(const QByteArray& body);

// A service message: a leading run of two, three or four asterisks picks an
// error, warning or information box (none: information); the run is removed
// and the rest trimmed. An empty message still shows its box.
void ShowGalleryServiceReply(const QString& reply);

// The feature's text in an error box, with "Connection timed out." added
// after an empty line when the network error is the time-out (4).
void ShowGalleryConnectionError(const QString& text, int networkError);

// "bvversion", "store" and "platform", in that order.
void AppendGalleryClientInfoParts(QHttpMultiPart* form);

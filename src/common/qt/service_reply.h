#pragma once

#include <QByteArray>
#include <QString>

class QHttpMultiPart;

// What the maker's services answer to a form (the brush share, the gallery
// sign-in, the feedback) and how it reaches the user.

// A reply body as text: UTF-8 up to the first zero byte.
QString ServiceReplyText(const QByteArray& body);

// Two leading asterisks make an error box, three a warning box, four or
// none an information box; the run is removed and the rest trimmed. The
// text is the service's, so it is shown as plain text.
void ShowServiceReply(const QString& reply);

// The feature's own text in an error box; network error code 4 (a time-out)
// adds an empty line and "Connection timed out.".
void ShowConnectionError(const QString& text, int networkError);

// "bvversion", "store" and "platform", in that order.
void AppendClientInfoParts(QHttpMultiPart& form);

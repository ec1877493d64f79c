/*
 * Turns a service's reply body into text and shows it in a message box chosen by the reply's
 * leading asterisks, reports connection failures, and adds client fields to a form.
 */
#include "service_reply.h"

#include <QCoreApplication>
#include <QHttpMultiPart>
#include <QRegularExpression>

#include "application_constants.h"
#include "message_boxes.h"
#include "remote_data.h"

QString ServiceReplyText(const QByteArray& body)
{
  // A body with no zero byte is decoded whole; otherwise only the bytes before the first zero.
  const int end = body.indexOf('\0');
  return QString::fromUtf8(end < 0 ? body : body.left(end));
}

void ShowServiceReply(const QString& reply)
{
  static const QRegularExpression leadingRun(QStringLiteral("^(\\*{2,4})"));
  const QRegularExpressionMatch match = leadingRun.match(reply);
  // Example: "***Busy" matches three asterisks, so prefix is 3, the text is "Busy" and the box a
  // warning; "*****X" matches four, leaving "*X" in an information box.
  const int prefix = match.hasMatch() ? match.capturedLength(1) : 0;
  const QString message = reply.mid(prefix).trimmed();
  const MessageBoxKind::Enum kind = prefix == 2   ? MessageBoxKind::CRITICAL
                                    : prefix == 3 ? MessageBoxKind::WARNING
                                                  : MessageBoxKind::INFORMATION;
  ShowPlainTextMessage(kind, message);
}

void ShowConnectionError(const QString& text, int networkError)
{
  QString shown = text;
  if (networkError == 4)
    shown += QStringLiteral("\n\n") + QCoreApplication::translate("ServiceReply", "Connection timed out.");
  ShowErrorMessage(shown);
}

void AppendClientInfoParts(QHttpMultiPart& form)
{
  form.append(RemoteData::CreateFormPart(QStringLiteral("bvversion"), QString::number(GetVersionNumber())));
  form.append(RemoteData::CreateFormPart(QStringLiteral("store"), GetStoreName(GetStoreId())));
  form.append(RemoteData::CreateFormPart(QStringLiteral("platform"), GetPlatformName(GetPlatformId())));
}

/*
 * Turns gallery service replies into message boxes, and adds the client's version, store and
 * platform as form fields. A reply body is cut at its first zero byte and read as UTF-8. Its
 * leading asterisks then choose the box, and its text is escaped when it might be taken for rich
 * text.
 */
#include "gallery_service_reply.h"

#include <QCoreApplication>
#include <QHttpMultiPart>
#include <QRegularExpression>
#include <QTextDocument>

#include "application_constants.h"
#include "message_boxes.h"
#include "remote_data.h"

namespace {

// Text from outside is shown as it came: a box would take anything that
// looks like markup as rich text.
QString AsPlainText(const QString& text)
{
  // convertFromPlainText escapes markup characters, so a reply such as "<b>x</b>" shows its tags
  // instead of bold text.
  return Qt::mightBeRichText(text) ? Qt::convertFromPlainText(text, Qt::WhiteSpaceNormal) : text;
}

} // namespace

QString GalleryReplyText(const QByteArray& body)
{
  const int zero = body.indexOf('\0');
  return QString::fromUtf8(zero < 0 ? body : body.left(zero));
}

void ShowGalleryServiceReply(const QString& reply)
{
  // The greedy run takes at most four asterisks. "*****x" gives a prefix of four and the message
  // "*x", while a single asterisk matches nothing and gives an information box.
  static const QRegularExpression prefixPattern(QStringLiteral("^(\\*{2,4})"));
  const QRegularExpressionMatch match = prefixPattern.match(reply);
  QString prefix;
  QString message = reply;
  if (match.hasMatch()) {
    prefix = match.captured(1).trimmed();
    message = reply.mid(match.capturedLength(0));
  }
  message = AsPlainText(message.trimmed());
  if (prefix.size() == 2)
    ShowErrorMessage(message);
  else if (prefix.size() == 3)
    ShowWarningMessage(message);
  else
    ShowInfoMessage(message);
}

void ShowGalleryConnectionError(const QString& text, int networkError)
{
  QString message = text;
  if (networkError == 4)
    message += QStringLiteral("\n\n") + QCoreApplication::translate("DialogPublishPreferences", "Connection timed out.");
  ShowErrorMessage(message);
}

void AppendGalleryClientInfoParts(QHttpMultiPart* form)
{
  form->append(RemoteData::CreateFormPart(QStringLiteral("bvversion"), QString::number(GetVersionNumber())));
  form->append(RemoteData::CreateFormPart(QStringLiteral("store"), GetStoreName(GetStoreId())));
  form->append(RemoteData::CreateFormPart(QStringLiteral("platform"), GetPlatformName(GetPlatformId())));
}

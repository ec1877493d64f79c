#include "remote_data.h"

#include <QHttpMultiPart>
#include <QMetaObject>
#include <QNetworkAccessManager>
#include <QNetworkRequest>
#include <QTimer>
#include <QVariant>

#include <utility>

#include "application_constants.h"

namespace {

// file:, qrc:, data: and ftp: are readable through the network manager too;
// an address from outside must never reach them.
bool IsWebScheme(const QUrl& url)
{
  const QString scheme = url.scheme();
  return scheme == QLatin1String("http") || scheme == QLatin1String("https");
}

} // namespace

RemoteData::RemoteData() : QObject(nullptr) {}

RemoteData::~RemoteData()
{
  // Dropped without calling back; the managers and their replies are our
  // children and go with us.
  mRequests.clear();
}

QUrl RemoteData::MakeUrl(const QString& address)
{
  QString text = address;
  text.replace(QLatin1String("&amp;"), QLatin1String("&"));
  text.replace(QLatin1String("&quot;"), QLatin1String("\""));
  text.replace(QLatin1String("&lt;"), QLatin1String("<"));
  text.replace(QLatin1String("&gt;"), QLatin1String(">"));
  return QUrl::fromEncoded(text.toLatin1(), QUrl::TolerantMode);
}

QHttpPart RemoteData::CreateFormPart(const QString& name, const QString& value)
{
  QHttpPart part;
  part.setHeader(QNetworkRequest::ContentTypeHeader, QStringLiteral("text/plain; charset=UTF-8"));
  part.setHeader(QNetworkRequest::ContentDispositionHeader, QString("form-data; name=\"" + name + "\""));
  part.setBody(value.toUtf8());
  return part;
}

QNetworkAccessManager* RemoteData::CreateManager()
{
  auto* manager = new QNetworkAccessManager(this);
  connect(manager, &QNetworkAccessManager::finished, this, &RemoteData::OnReplyFinished);
  return manager;
}

bool RemoteData::Get(const QString& address, BodyCallback onBody, ErrorCallback onError, int timeoutMs)
{
  const QUrl url = MakeUrl(address);
  if (!url.isValid())
    return false;
  if (!IsWebScheme(url)) {
    Refuse(std::move(onError));
    return true;
  }

  QNetworkAccessManager* manager = CreateManager();
  QNetworkRequest request(url);
  request.setRawHeader("User-Agent", GetProductTitle().toUtf8());
  request.setRawHeader("Accept", "*/*");
  // Not left empty: the toolkit would then ask for gzip and inflate the
  // reply itself, where no size limit can reach.
  request.setRawHeader("Accept-Encoding", "identity");
  request.setRawHeader("Accept-Language", "");
  request.setRawHeader("Connection", "");
  request.setAttribute(QNetworkRequest::RedirectPolicyAttribute, QNetworkRequest::ManualRedirectPolicy);
  QNetworkReply* reply = manager->get(request);
  Store(reply, manager, std::move(onBody), std::move(onError), address, timeoutMs);
  return true;
}

bool RemoteData::Post(const QString& address, QHttpMultiPart* form, BodyCallback onBody, ErrorCallback onError,
                      int timeoutMs)
{
  const QUrl url = MakeUrl(address);
  if (!url.isValid()) {
    form->deleteLater();
    return false;
  }
  if (!IsWebScheme(url)) {
    form->deleteLater();
    Refuse(std::move(onError));
    return true;
  }

  QNetworkAccessManager* manager = CreateManager();
  QNetworkRequest request(url);
  request.setAttribute(QNetworkRequest::RedirectPolicyAttribute, QNetworkRequest::ManualRedirectPolicy);
  QNetworkReply* reply = manager->post(request, form);
  form->setParent(reply);
  Store(reply, manager, std::move(onBody), std::move(onError), address, timeoutMs);
  return true;
}

void RemoteData::Store(QNetworkReply* reply, QNetworkAccessManager* manager, BodyCallback onBody,
                       ErrorCallback onError, const QString& address, int timeoutMs)
{
  // The reply never holds more than one byte over the limit, which is
  // enough to tell that it is too large. A full read buffer stops the reply
  // from reading the network, so its last bytes or the peer's close may never
  // be seen: the body is taken out as it arrives (TakeBody), which keeps the
  // transfer moving and decides the limit on what has actually come.
  reply->setReadBufferSize(mMaxReplyBytes + 1);
  Request request;
  request.mMaxBytes = mMaxReplyBytes;
  request.mOnBody = std::move(onBody);
  request.mOnError = std::move(onError);
  request.mpManager = manager;
  request.mpTimer = SetupTimeout(reply, timeoutMs);
  request.mAddress = address;
  mRequests.insert(reply, std::move(request));
}

void RemoteData::Refuse(ErrorCallback onError)
{
  // Reported later from the event loop like any other failure, so callers
  // see one behaviour; dropped with the client like a pending request.
  QMetaObject::invokeMethod(
    this, [onError = std::move(onError)] { onError(QNetworkReply::ProtocolUnknownError, 0); },
    Qt::QueuedConnection);
}

QTimer* RemoteData::SetupTimeout(QNetworkReply* reply, int timeoutMs)
{
  auto* timer = new QTimer(reply);
  timer->setInterval(timeoutMs >= 1 ? timeoutMs : mDefaultTimeout);
  timer->setSingleShot(true);
  connect(timer, &QTimer::timeout, this, &RemoteData::OnReplyTimeout);
  connect(reply, &QNetworkReply::downloadProgress, this, &RemoteData::OnReplyProgress);
  connect(reply, &QNetworkReply::uploadProgress, this, &RemoteData::OnReplyProgress);
  // Progress reports are rate-limited by the toolkit and may skip the last
  // bytes; every arrival of data is announced here.
  connect(reply, &QNetworkReply::readyRead, this, &RemoteData::OnReplyReadyRead);
  connect(reply, &QNetworkReply::errorOccurred, this, &RemoteData::OnError);
  // A reply whose announced length is over the limit is refused as soon as
  // its headers arrive.
  connect(reply, &QNetworkReply::metaDataChanged, this, [this, reply] {
    const auto it = mRequests.constFind(reply);
    if (it != mRequests.cend() && OverLimit(reply, *it))
      Report(reply, QNetworkReply::UnknownContentError, 0, false);
  });
#ifndef QT_NO_SSL
  connect(reply, &QNetworkReply::sslErrors, this, &RemoteData::OnSslErrors);
#endif
  timer->start();
  return timer;
}

void RemoteData::OnReplyTimeout()
{
  auto* timer = qobject_cast<QTimer*>(sender());
  if (timer == nullptr)
    return;
  for (auto it = mRequests.cbegin(); it != mRequests.cend(); ++it) {
    if (it->mpTimer == timer) {
      OnReplyFinished(it.key());
      return;
    }
  }
}

void RemoteData::OnReplyFinished(QNetworkReply* reply)
{
  const auto it = mRequests.find(reply);
  if (it == mRequests.end())
    return;

  int error = 0;
  int status = 0;
  if (reply->error() == QNetworkReply::NoError) {
    const int read = reply->attribute(QNetworkRequest::HttpStatusCodeAttribute).toInt();
    status = (read >= 200 && read <= 299) ? 0 : read;
  } else {
    error = reply->error();
  }
  const bool timedOut = !it->mpTimer->isActive();
  if (!timedOut && error == 0 && status == 0) {
    TakeBody(reply, *it);
    if (OverLimit(reply, *it))
      error = QNetworkReply::UnknownContentError;
  }
  Report(reply, error, status, timedOut);
}

void RemoteData::OnReplyProgress(qint64 bytesReceived, qint64 bytesTotal)
{
  Q_UNUSED(bytesReceived)
  Q_UNUSED(bytesTotal)
  // Upload and download progress both land here; the reply itself tells how
  // much it holds and announces.
  auto* reply = qobject_cast<QNetworkReply*>(sender());
  const auto it = mRequests.constFind(reply);
  if (reply == nullptr || it == mRequests.cend())
    return;
  if (OverLimit(reply, *it)) {
    Report(reply, QNetworkReply::UnknownContentError, 0, false);
    return;
  }
  it->mpTimer->start();
}

void RemoteData::OnReplyReadyRead()
{
  auto* reply = qobject_cast<QNetworkReply*>(sender());
  const auto it = mRequests.find(reply);
  if (reply == nullptr || it == mRequests.end())
    return;
  TakeBody(reply, *it);
  if (OverLimit(reply, *it)) {
    Report(reply, QNetworkReply::UnknownContentError, 0, false);
    return;
  }
  it->mpTimer->start();
}

void RemoteData::OnSslErrors(const QList<QSslError>& errors)
{
  // Never ignored: the handshake fails and the reply ends with an error.
  Q_UNUSED(errors)
}

void RemoteData::OnError(QNetworkReply::NetworkError error)
{
  // Reported when the reply finishes.
  Q_UNUSED(error)
}

void RemoteData::SetMaxReplyBytes(qint64 bytes)
{
  mMaxReplyBytes = qBound<qint64>(0, bytes, MAX_REPLY_BYTES);
}

void RemoteData::TakeBody(QNetworkReply* reply, Request& request)
{
  const qint64 room = request.mMaxBytes + 1 - request.mBody.size();
  const qint64 available = reply->bytesAvailable();
  if (room <= 0 || available <= 0)
    return;
  request.mBody += reply->read(qMin(available, room));
  // Body and reply together stay within one byte over the limit. Never 0,
  // which would mean no limit at all.
  const qint64 left = request.mMaxBytes + 1 - request.mBody.size();
  if (left > 0)
    reply->setReadBufferSize(left);
}

bool RemoteData::OverLimit(QNetworkReply* reply, const Request& request)
{
  if (request.mBody.size() > request.mMaxBytes)
    return true;
  bool ok = false;
  const qint64 announced = reply->header(QNetworkRequest::ContentLengthHeader).toLongLong(&ok);
  return ok && announced > request.mMaxBytes;
}

void RemoteData::Report(QNetworkReply* reply, int error, int status, bool timedOut)
{
  const auto it = mRequests.find(reply);
  if (it == mRequests.end())
    return;
  Request request = std::move(*it);
  mRequests.erase(it);
  request.mpTimer->stop();

  const bool success = !timedOut && error == 0 && status == 0;
  const QByteArray body = success ? std::move(request.mBody) : QByteArray();
  // Deleting the reply also ends a transfer that is still running.
  // Detached first: a callback may delete this client, and the manager and
  // reply are still on the stack when we were called from their signal.
  request.mpManager->setParent(nullptr);
  request.mpManager->deleteLater();
  reply->deleteLater();

  if (timedOut)
    request.mOnError(QNetworkReply::TimeoutError, status);
  else if (success)
    request.mOnBody(body);
  else
    request.mOnError(error, status);
}

#pragma once

#include <QByteArray>
#include <QHash>
#include <QHttpPart>
#include <QList>
#include <QNetworkReply>
#include <QObject>
#include <QSslError>
#include <QString>
#include <QUrl>

#include <functional>

class QHttpMultiPart;
class QNetworkAccessManager;
class QTimer;

// The program's HTTP client. Every request reports exactly once, on the GUI
// thread: the body callback with the whole reply body, or the error callback
// with (network error code, HTTP status). Each request has its own network
// manager and a single-shot timer that every progress report restarts, so
// the time-out measures silence, not the length of a transfer.
//
// Only http and https addresses are fetched; any other scheme is refused
// through the error callback (ProtocolUnknownError, status 0), so an address
// from outside never reads a local file or a resource. Redirects are reported
// as their status and not followed; SSL errors are never ignored. Replies are
// read as they arrive and held up to MAX_REPLY_BYTES; a larger one is refused
// through the error callback (UnknownContentError, status 0) as soon as one
// byte too many has arrived, whether or not the peer ever closes. GET asks
// for uncompressed replies ("Accept-Encoding: identity") so that nothing is
// inflated behind that limit. Nothing here logs an address or a request
// body: requests may carry account data.
class RemoteData : public QObject
{
  Q_OBJECT

public:
  using BodyCallback = std::function<void(const QByteArray&)>;
  using ErrorCallback = std::function<void(int, int)>;

  static constexpr qint64 MAX_REPLY_BYTES = 32 * 1024 * 1024;
  static constexpr int DEFAULT_TIMEOUT_MS = 10000;

  struct Request
  {
    BodyCallback mOnBody;
    ErrorCallback mOnError;
    QNetworkAccessManager* mpManager = nullptr;
    QTimer* mpTimer = nullptr;
    QString mAddress; // for identification only; never logged
    qint64 mMaxBytes = MAX_REPLY_BYTES;
    QByteArray mBody; // what has been read so far, at most mMaxBytes + 1
  };

  RemoteData();
  ~RemoteData() override;

  // false when the address does not make a valid URL: nothing is sent and no
  // callback is ever called. A time-out below 1 means the default.
  bool Get(const QString& address, BodyCallback onBody, ErrorCallback onError, int timeoutMs);
  // As Get, for a multipart form; the client owns the form in every case.
  bool Post(const QString& address, QHttpMultiPart* form, BodyCallback onBody, ErrorCallback onError,
            int timeoutMs);

  // A text field of a multipart form: text/plain, UTF-8.
  static QHttpPart CreateFormPart(const QString& name, const QString& value);
  // The URL of an address, with the HTML entities &amp; &quot; &lt; &gt;
  // decoded so that addresses copied out of a page work.
  static QUrl MakeUrl(const QString& address);

  QTimer* SetupTimeout(QNetworkReply* reply, int timeoutMs);

  // Limit of the reply body for requests started from now on, between 0 and
  // MAX_REPLY_BYTES (values outside are held to that range).
  void SetMaxReplyBytes(qint64 bytes);
  qint64 GetMaxReplyBytes() const { return mMaxReplyBytes; }

  int GetPendingCount() const { return mRequests.size(); }

public slots:
  void OnReplyTimeout();
  void OnReplyFinished(QNetworkReply* reply);
  void OnReplyProgress(qint64 bytesReceived, qint64 bytesTotal);
  void OnReplyReadyRead();
  void OnSslErrors(const QList<QSslError>& errors);
  void OnError(QNetworkReply::NetworkError error);

private:
  QNetworkAccessManager* CreateManager();
  void Store(QNetworkReply* reply, QNetworkAccessManager* manager, BodyCallback onBody, ErrorCallback onError,
             const QString& address, int timeoutMs);
  void Refuse(ErrorCallback onError);
  // Removes the request's entry, disposes of the reply and its manager and
  // then calls one callback: the body callback when error and status are 0.
  // The callback runs last so that it may even delete this client.
  void Report(QNetworkReply* reply, int error, int status, bool timedOut);
  // Moves what the reply holds into the request's body, never past one byte
  // over the limit, and shrinks the reply's read buffer to the room left.
  static void TakeBody(QNetworkReply* reply, Request& request);
  // The body read so far or the announced length is over the limit.
  static bool OverLimit(QNetworkReply* reply, const Request& request);

  QHash<QNetworkReply*, Request> mRequests;
  int mDefaultTimeout = DEFAULT_TIMEOUT_MS;
  qint64 mMaxReplyBytes = MAX_REPLY_BYTES;
};

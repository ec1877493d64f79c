#pragma once

#include <QByteArray>
#include <QHostAddress>
#include <QList>
#include <QObject>
#include <QPair>
#include <QSslCertificate>
#include <QSslKey>
#include <QString>
#include <QTcpServer>

#include <functional>

class QTcpSocket;
class QTimer;

// A small HTTP/1.1 server on 127.0.0.1 for the client's tests. It runs on the
// test's event loop (no threads), takes one request per connection, records
// it and answers as the test's handler says. Everything is bounded: request
// size, connections, and the bytes it streams.
class HttpTestServer : public QObject
{
  Q_OBJECT

public:
  struct ReceivedRequest
  {
    QByteArray method;
    QByteArray target;
    QByteArray version;
    QList<QPair<QByteArray, QByteArray>> headers; // in the order received
    QByteArray body;

    // The value of the first header with this name (case-insensitive), or a
    // null array.
    QByteArray Header(const QByteArray& name) const;
    QList<QByteArray> HeaderNames() const;
  };

  // How to answer. The pieces are written one after another, pieceDelayMs
  // apart; then fillBytes bytes of 'x' are streamed as fast as the peer
  // reads them; then the connection is closed when closeAtEnd is set. No
  // pieces, no fill and no close is a peer that stays silent.
  struct Response
  {
    QList<QByteArray> pieces;
    int pieceDelayMs = 0;
    qint64 fillBytes = 0;
    bool closeAtEnd = true;
    // The pieces after the first wait until the test calls Release(): a
    // reply that stays unfinished for exactly as long as the test needs.
    bool heldAfterFirstPiece = false;

    // Status line, the given headers, Content-Length of the body unless
    // withLength is false, "Connection: close", then the body.
    static Response Simple(int status, const QByteArray& reason, const QByteArray& body,
                           const QList<QByteArray>& headers = {}, bool withLength = true);
    static Response Silent();
    // The head as given, then fillBytes bytes of 'x'.
    static Response Streamed(const QByteArray& head, qint64 fillBytes, bool closeAtEnd = true);
  };

  using Handler = std::function<Response(const ReceivedRequest&)>;

  static constexpr int MAX_REQUEST_BYTES = 1024 * 1024;
  static constexpr int MAX_CONNECTIONS = 16;

  // With a certificate and key, every connection is served over TLS.
  explicit HttpTestServer(Handler handler, const QSslCertificate& certificate = QSslCertificate(),
                          const QSslKey& key = QSslKey());
  ~HttpTestServer() override;

  quint16 Port() const { return mServer.serverPort(); }
  QString Url(const QString& pathAndQuery) const; // http://127.0.0.1:port...

  const QList<ReceivedRequest>& Requests() const { return mRequests; }
  int ConnectionsAccepted() const { return mAccepted; }

  // Closes every open connection (a silent peer that finally gives up).
  void CloseAll();
  // Lets held replies go on, now and from then on.
  void Release();

private:
  struct Connection;

  class Listener : public QTcpServer
  {
  public:
    QSslCertificate mCertificate;
    QSslKey mKey;

  protected:
    void incomingConnection(qintptr descriptor) override;
  };

  void OnNewConnection();
  void OnReadyRead(Connection* c);
  void Answer(Connection* c);
  void WriteNextPiece(Connection* c);
  void Fill(Connection* c);
  void Finish(Connection* c);

  Handler mHandler;
  Listener mServer;
  QList<ReceivedRequest> mRequests;
  QList<Connection*> mConnections;
  int mAccepted = 0;
  bool mReleased = false;
};

/*
 * Serves the client's tests over the event loop, taking one request per connection. The listener
 * hands out plain or TLS sockets, and OnNewConnection gives each a Connection. OnReadyRead buffers
 * bytes until the head and any Content-Length body are in, records the request and takes the
 * handler's Response. The answer then runs in three stages: WriteNextPiece writes the pieces,
 * spaced by a single-shot timer or held until Release. Fill then streams the 'x' bytes as
 * bytesWritten signals arrive, and the socket is closed last. Connections are freed only in
 * CloseAll, which the destructor calls.
 */
#include "http_test_server.h"

#include <QSslSocket>
#include <QTcpSocket>
#include <QTimer>

#include <stdexcept>

// mNextPiece indexes the next piece to write, mFillLeft counts fill bytes not yet queued, and
// mFilling turns on once every piece is out, so that bytesWritten drives Fill. mpTimer is made the
// first time a piece has to wait.
struct HttpTestServer::Connection
{
  QTcpSocket* mpSocket = nullptr;
  QByteArray mBuffer;
  bool mAnswered = false;
  Response mResponse;
  int mNextPiece = 0;
  qint64 mFillLeft = 0;
  bool mFilling = false;
  QTimer* mpTimer = nullptr;
};

// Linear scan in arrival order, so when a header repeats, the first one wins.
QByteArray HttpTestServer::ReceivedRequest::Header(const QByteArray& name) const
{
  for (const auto& h : headers)
    if (h.first.compare(name, Qt::CaseInsensitive) == 0)
      return h.second;
  return QByteArray();
}

QList<QByteArray> HttpTestServer::ReceivedRequest::HeaderNames() const
{
  QList<QByteArray> names;
  for (const auto& h : headers)
    names.append(h.first);
  return names;
}

// The whole reply is one piece and goes out in a single write; Simple(200, "OK", "hi") gives
// "HTTP/1.1 200 OK\r\nContent-Length: 2\r\nConnection: close\r\n\r\nhi".
HttpTestServer::Response HttpTestServer::Response::Simple(int status, const QByteArray& reason,
                                                          const QByteArray& body,
                                                          const QList<QByteArray>& headers, bool withLength)
{
  QByteArray head = "HTTP/1.1 " + QByteArray::number(status) + " " + reason + "\r\n";
  for (const QByteArray& h : headers)
    head += h + "\r\n";
  if (withLength)
    head += "Content-Length: " + QByteArray::number(body.size()) + "\r\n";
  head += "Connection: close\r\n\r\n";
  Response r;
  r.pieces = {head + body};
  return r;
}

// With no pieces, no fill and no close, Answer writes nothing and the connection stays open until
// CloseAll.
HttpTestServer::Response HttpTestServer::Response::Silent()
{
  Response r;
  r.closeAtEnd = false;
  return r;
}

HttpTestServer::Response HttpTestServer::Response::Streamed(const QByteArray& head, qint64 fillBytes,
                                                            bool closeAtEnd)
{
  Response r;
  r.pieces = {head};
  r.fillBytes = fillBytes;
  r.closeAtEnd = closeAtEnd;
  return r;
}

// Without a certificate the base class makes a plain socket. Otherwise the server handshake starts
// before the socket is queued, so nextPendingConnection hands out TLS sockets as well. A
// descriptor the socket refuses is dropped.
void HttpTestServer::Listener::incomingConnection(qintptr descriptor)
{
  if (mCertificate.isNull()) {
    QTcpServer::incomingConnection(descriptor);
    return;
  }
  auto* socket = new QSslSocket(this);
  if (!socket->setSocketDescriptor(descriptor)) {
    delete socket;
    return;
  }
  socket->setLocalCertificate(mCertificate);
  socket->setPrivateKey(mKey);
  socket->startServerEncryption();
  addPendingConnection(socket);
}

HttpTestServer::HttpTestServer(Handler handler, const QSslCertificate& certificate, const QSslKey& key)
  : mHandler(std::move(handler))
{
  mServer.mCertificate = certificate;
  mServer.mKey = key;
  mServer.setMaxPendingConnections(MAX_CONNECTIONS);
  // Port 0 lets the system choose a free port, which Port() reads back.
  if (!mServer.listen(QHostAddress::LocalHost, 0))
    throw std::runtime_error("test server cannot listen on 127.0.0.1");
  connect(&mServer, &QTcpServer::newConnection, this, &HttpTestServer::OnNewConnection);
}

HttpTestServer::~HttpTestServer()
{
  CloseAll();
}

QString HttpTestServer::Url(const QString& pathAndQuery) const
{
  return QStringLiteral("http://127.0.0.1:%1%2").arg(Port()).arg(pathAndQuery);
}

void HttpTestServer::Release()
{
  mReleased = true;
  // Only replies paused after their first piece resume here; later ones see mReleased in
  // WriteNextPiece and no longer pause.
  const QList<Connection*> open = mConnections;
  for (Connection* c : open)
    if (c->mResponse.heldAfterFirstPiece && c->mNextPiece > 0 && c->mNextPiece < c->mResponse.pieces.size())
      WriteNextPiece(c);
}

void HttpTestServer::CloseAll()
{
  const QList<Connection*> open = mConnections;
  mConnections.clear();
  for (Connection* c : open) {
    // Cutting the socket's signals to this object first means no readyRead or bytesWritten lambda
    // runs with a Connection that is about to be deleted.
    c->mpSocket->disconnect(this);
    c->mpSocket->abort();
    c->mpSocket->deleteLater();
    delete c->mpTimer;
    delete c;
  }
}

void HttpTestServer::OnNewConnection()
{
  // mAccepted counts refused sockets too. Connections stay listed until CloseAll, so
  // MAX_CONNECTIONS bounds all connections since the last CloseAll, not only the open ones.
  while (QTcpSocket* socket = mServer.nextPendingConnection()) {
    ++mAccepted;
    if (mConnections.size() >= MAX_CONNECTIONS) {
      socket->abort();
      socket->deleteLater();
      continue;
    }
    auto* c = new Connection;
    c->mpSocket = socket;
    mConnections.append(c);
    connect(socket, &QTcpSocket::readyRead, this, [this, c] { OnReadyRead(c); });
    connect(socket, &QTcpSocket::bytesWritten, this, [this, c] { Fill(c); });
  }
}

void HttpTestServer::OnReadyRead(Connection* c)
{
  if (c->mAnswered) {
    // Reading still drains the socket, so nothing piles up in its buffer.
    c->mpSocket->readAll(); // ignore anything after the one request
    return;
  }
  c->mBuffer += c->mpSocket->readAll();
  if (c->mBuffer.size() > MAX_REQUEST_BYTES) {
    Finish(c);
    return;
  }
  const int headEnd = c->mBuffer.indexOf("\r\n\r\n");
  if (headEnd < 0)
    return;

  ReceivedRequest request;
  // Lines split on '\n' with any trailing '\r' dropped; missing parts of the request line come out
  // empty.
  const QList<QByteArray> lines = c->mBuffer.left(headEnd).split('\n');
  const QList<QByteArray> first = lines.value(0).trimmed().split(' ');
  request.method = first.value(0);
  request.target = first.value(1);
  request.version = first.value(2);
  for (int i = 1; i < lines.size(); ++i) {
    const QByteArray line = lines[i].endsWith('\r') ? lines[i].chopped(1) : lines[i];
    const int colon = line.indexOf(':');
    // colon > 0 skips lines without a colon or without a name.
    if (colon > 0)
      request.headers.append({line.left(colon), line.mid(colon + 1).trimmed()});
  }
  bool ok = false;
  const int length = request.Header("Content-Length").toInt(&ok);
  const int bodyStart = headEnd + 4;
  // A head with "Content-Length: 5" and 3 body bytes waits for the next readyRead, which parses
  // the whole buffer again; without a valid length the body is empty.
  if (ok && c->mBuffer.size() - bodyStart < length)
    return; // wait for the rest of the body
  request.body = c->mBuffer.mid(bodyStart, ok ? length : 0);

  // Set before the handler runs, so later bytes on this socket are ignored.
  c->mAnswered = true;
  mRequests.append(request);
  c->mResponse = mHandler(request);
  Answer(c);
}

void HttpTestServer::Answer(Connection* c)
{
  if (c->mResponse.pieces.isEmpty() && c->mResponse.fillBytes == 0 && !c->mResponse.closeAtEnd)
    return; // silent
  c->mFillLeft = c->mResponse.fillBytes;
  WriteNextPiece(c);
}

void HttpTestServer::WriteNextPiece(Connection* c)
{
  // With pieces {A, B} and pieceDelayMs 100, A is written now and B 100 ms later from the timer;
  // after the last piece, or with none, filling starts.
  if (c->mNextPiece < c->mResponse.pieces.size()) {
    c->mpSocket->write(c->mResponse.pieces[c->mNextPiece++]);
    if (c->mNextPiece < c->mResponse.pieces.size()) {
      if (c->mResponse.heldAfterFirstPiece && !mReleased)
        return;
      if (c->mpTimer == nullptr) {
        c->mpTimer = new QTimer;
        c->mpTimer->setSingleShot(true);
        connect(c->mpTimer, &QTimer::timeout, this, [this, c] { WriteNextPiece(c); });
      }
      c->mpTimer->start(c->mResponse.pieceDelayMs);
      return;
    }
  }
  c->mFilling = true;
  Fill(c);
}

// Called after the pieces and on every bytesWritten; it does nothing until mFilling is set.
void HttpTestServer::Fill(Connection* c)
{
  if (!c->mFilling)
    return;
  // Keep at most a few chunks queued, so a peer that stops reading holds
  // the server's memory bounded too.
  constexpr qint64 CHUNK = 64 * 1024;
  // For fillBytes of 300 KiB on an empty queue, four 64 KiB chunks are queued at once and the last
  // 44 KiB after the peer reads some.
  while (c->mFillLeft > 0 && c->mpSocket->bytesToWrite() < 4 * CHUNK) {
    const qint64 n = qMin(CHUNK, c->mFillLeft);
    c->mpSocket->write(QByteArray(int(n), 'x'));
    c->mFillLeft -= n;
  }
  // With closeAtEnd false the connection stays open after the fill.
  if (c->mFillLeft == 0 && c->mResponse.closeAtEnd) {
    c->mFilling = false;
    c->mpSocket->disconnectFromHost(); // after the queued bytes are written
  }
}

void HttpTestServer::Finish(Connection* c)
{
  // Drops the connection without a reply; marking it answered makes any later reads be discarded.
  c->mAnswered = true;
  c->mpSocket->abort();
}

#pragma once

#include <QList>
#include <QObject>
#include <QStringList>
#include <QUrl>

// While alive, QDesktopServices::openUrl hands the addresses of the usual
// schemes to this recorder instead of the desktop, so a test never launches
// a browser or a file manager.
class UrlOpenRecorder : public QObject
{
  Q_OBJECT

public:
  UrlOpenRecorder();
  ~UrlOpenRecorder() override;

  UrlOpenRecorder(UrlOpenRecorder const&) = delete;
  UrlOpenRecorder& operator=(UrlOpenRecorder const&) = delete;

  const QList<QUrl>& Opened() const { return mOpened; }
  void Clear() { mOpened.clear(); }

  static QStringList Schemes();

public slots:
  void Open(const QUrl& url);

private:
  QList<QUrl> mOpened;
};

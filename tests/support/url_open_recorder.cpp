#include "url_open_recorder.h"

#include <QDesktopServices>

QStringList UrlOpenRecorder::Schemes()
{
  // Beyond file, http and https: schemes that a hostile address might carry,
  // so that even a fault in the code under test opens nothing.
  return {"file", "http", "https", "ftp", "mailto", "javascript", "data", "smb", "sftp"};
}

UrlOpenRecorder::UrlOpenRecorder()
{
  for (QString const& scheme : Schemes())
    QDesktopServices::setUrlHandler(scheme, this, "Open");
}

UrlOpenRecorder::~UrlOpenRecorder()
{
  for (QString const& scheme : Schemes())
    QDesktopServices::unsetUrlHandler(scheme);
}

void UrlOpenRecorder::Open(const QUrl& url)
{
  mOpened.append(url);
}

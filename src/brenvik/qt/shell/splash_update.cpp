// The splash screen's content update: the splash service names a version, a
// close time, a picture and its spots; a new version's picture is fetched,
// checked and stored for the next start.

#include "splash_screen.h"

#include <cmath>

#include <QDir>
#include <QImage>
#include <QSaveFile>
#include <QUrl>

#include "application_paths.h"
#include "config_file.h"
#include "picture_reading.h"
#include "remote_data.h"
#include "save_file.h"
#include "settings.h"
#include "web_address.h"

namespace {

const char* const kGroup = "splash";

// Whether the bytes are a picture the splash can show, no larger than the
// caps: in a format the program reads, by that format's decoder alone, and
// measured from the header before anything is decoded.
bool IsStorablePicture(const QByteArray& bytes)
{
  if (bytes.isEmpty() || bytes.size() > SplashScreen::MAX_PICTURE_BYTES)
    return false;
  try {
    const QImage image =
      ReadPictureData(bytes, QString(), QSize(SplashScreen::MAX_PICTURE_SIDE, SplashScreen::MAX_PICTURE_SIDE));
    return !image.isNull() && !image.size().isEmpty();
  } catch (std::exception const&) {
    return false;
  }
}

} // namespace

QString SplashScreen::GetSplashFolder()
{
  return GetDataLocation() + QStringLiteral("/Data/Splash");
}

QString SplashScreen::GetSplashPicturePath()
{
  // Our own name: nothing from the service ever becomes part of a path.
  return GetSplashFolder() + QStringLiteral("/splash_picture");
}

int SplashScreen::GetPendingRequests() const
{
  return mpRemoteData->GetPendingCount();
}

void SplashScreen::RequestUpdate()
{
  const QString address = GetSplashUrl();
  if (!IsSecureDownloadAddress(RemoteData::MakeUrl(address)))
    return;
  mpRemoteData->SetMaxReplyBytes(MAX_REPLY_BYTES);
  mpRemoteData->Get(
    address, [this](const QByteArray& body) { ParseSplashReply(body); }, [](int, int) {}, 0);
}

void SplashScreen::ParseSplashReply(const QByteArray& body)
{
  if (body.size() > MAX_REPLY_BYTES)
    return;
  const QString text = QString::fromLatin1(body.constData(), static_cast<int>(qstrnlen(body.constData(), body.size())));
  const ConfigFile reply(text);
  const QString version = reply.GetString(QStringLiteral("version"), QStringLiteral("0"));
  const float timeout = reply.GetFloat(QStringLiteral("timeout"), DEFAULT_TIMEOUT);
  const QString url = reply.GetString(QStringLiteral("url"), QStringLiteral("no_url"));

  mTimeout = std::isfinite(timeout) ? timeout : DEFAULT_TIMEOUT;

  Settings settings;
  settings.beginGroup(QString::fromLatin1(kGroup));
  if (settings.value(QStringLiteral("version"), QStringLiteral("0")).toString() == version)
    return;

  // The picture is stored and shown at every start: https only (plain http
  // only to this machine).
  if (!IsSecureDownloadAddress(RemoteData::MakeUrl(url)))
    return;
  mPending.mVersion = version;
  mPending.mSpots = reply.GetList(QStringLiteral("spot"));
  mPending.mTargets = reply.GetList(QStringLiteral("spot_target"));
  mpRemoteData->SetMaxReplyBytes(MAX_PICTURE_BYTES);
  mpRemoteData->Get(
    url, [this](const QByteArray& picture) { SaveSplash(picture); }, [](int, int) {}, 0);
}

void SplashScreen::SaveSplash(const QByteArray& image)
{
  if (!IsStorablePicture(image))
    return;
  if (!QDir().mkpath(GetSplashFolder()))
    return;

  // Written beside and renamed over the previous picture, so the file that
  // the settings name is always whole.
  const QString path = GetSplashPicturePath();
  QSaveFile file(path);
  if (!file.open(QIODevice::WriteOnly))
    return;
  // An incomplete write is discarded with the unfinished file.
  if (file.write(image) != image.size() || !CommitSaveFile(file))
    return;

  Settings settings;
  settings.beginGroup(QString::fromLatin1(kGroup));
  settings.setValue(QStringLiteral("version"), mPending.mVersion);
  settings.setValue(QStringLiteral("path"), path);
  settings.setValue(QStringLiteral("timeout"), QString::number(static_cast<double>(mTimeout), 'g', 6));
  settings.setValue(QStringLiteral("spots"), mPending.mSpots.join(QLatin1Char('|')));
  settings.setValue(QStringLiteral("targets"), mPending.mTargets.join(QLatin1Char('|')));
}

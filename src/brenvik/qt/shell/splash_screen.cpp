#include "splash_screen.h"

#include <cmath>
#include <limits>

#include <QCloseEvent>
#include <QDesktopServices>
#include <QFileInfo>
#include <QGuiApplication>
#include <QMouseEvent>
#include <QPainter>
#include <QPixmap>
#include <QScreen>
#include <QTimer>
#include <QUrl>

#include "ui_splash_screen.h"

#include "app_resources.h"
#include "application_constants.h"
#include "picture_reading.h"
#include "qt_helpers.h"
#include "remote_data.h"
#include "settings.h"
#include "web_address.h"

namespace {

QStringList SplitStored(const QString& text)
{
  return text.trimmed().split(QLatin1Char('|'), Qt::SkipEmptyParts);
}

} // namespace

SplashScreen::SplashScreen(QWidget* pParent)
  : QWidget(pParent), mpUi(new Ui_SplashScreen), mpImage(nullptr), mpRemoteData(new RemoteData()),
    mTimeout(DEFAULT_TIMEOUT)
{
  InitAppResources();
  mpUi->setupUi(this);
  // The form's own title is a placeholder; task bars and window lists show this.
  setWindowTitle(GetProductTitle());

  Settings settings;
  settings.beginGroup(QStringLiteral("splash"));
  mTimeout = VariantToFloat(settings.value(QStringLiteral("timeout")), DEFAULT_TIMEOUT);
  if (!std::isfinite(mTimeout))
    mTimeout = DEFAULT_TIMEOUT;
  QString path = settings.value(QStringLiteral("path")).toString();
  if (!path.isEmpty() && QFileInfo(path).isFile()) {
    mTargets = SplitStored(settings.value(QStringLiteral("targets")).toString());
    for (QString const& entry : SplitStored(settings.value(QStringLiteral("spots")).toString()))
      mSpots.push_back(ParseIntList(entry));
  } else {
    path = GetLogoResource();
  }

  // A file that is no readable image leaves the pixmap empty: the window has
  // no size and the timer closes it. Read as any outside picture is: only
  // in a format the program reads, and no larger than a stored one may be.
  mpImage = new QPixmap();
  try {
    *mpImage = QPixmap::fromImage(ReadPictureFile(path, QSize(MAX_PICTURE_SIDE, MAX_PICTURE_SIDE)));
  } catch (std::exception const&) {
    *mpImage = QPixmap();
  }

  setWindowFlags(Qt::SplashScreen | Qt::FramelessWindowHint | Qt::WindowStaysOnTopHint);
  if (mpImage->hasAlphaChannel())
    setAttribute(Qt::WA_TranslucentBackground);
  setFixedSize(mpImage->size());
  resize(mpImage->size());
  setFocusPolicy(Qt::ClickFocus);
  setMouseTracking(true);
  CentreOnPrimaryScreen();
}

SplashScreen::~SplashScreen()
{
  // Drops a content update in flight without calling back.
  delete mpRemoteData;
  delete mpImage;
  delete mpUi;
}

void SplashScreen::CentreOnPrimaryScreen()
{
  QScreen* pScreen = QGuiApplication::primaryScreen();
  if (!pScreen)
    return;
  const QRect area = pScreen->geometry();
  // Inclusive bounds, integer division towards zero.
  const int x = (area.left() + area.right()) / 2 - (width() - 1) / 2;
  const int y = (area.top() + area.bottom()) / 2 - (height() - 1) / 2;
  move(x, y);
}

int SplashScreen::TimeoutToMilliseconds(float seconds)
{
  const float ms = 1000.0f * seconds;
  if (!(ms > 0.0f))
    return 0;
  if (ms >= static_cast<float>(std::numeric_limits<int>::max()))
    return std::numeric_limits<int>::max();
  return static_cast<int>(ms);
}

void SplashScreen::StartCloseTimer()
{
  auto* pTimer = new QTimer(this);
  pTimer->setObjectName(QStringLiteral("closeTimer"));
  pTimer->setSingleShot(true);
  pTimer->setInterval(TimeoutToMilliseconds(mTimeout));
  connect(pTimer, &QTimer::timeout, this, &SplashScreen::Close);
  pTimer->start();
}

int SplashScreen::GetSpotAt(int x, int y) const
{
  for (std::size_t i = 0; i < mSpots.size(); ++i) {
    BoundingBox<int> const& spot = mSpots[i];
    if (spot.minX <= x && x <= spot.maxX && spot.minY <= y && y <= spot.maxY)
      return static_cast<int>(i);
  }
  return -1;
}

void SplashScreen::Refresh()
{
  repaint();
  QGuiApplication::sync();
}

void SplashScreen::HideAndShow()
{
  hide();
  QTimer::singleShot(100, this, &QWidget::show);
}

void SplashScreen::Close()
{
  hide();
  emit OnClose();
}

bool SplashScreen::event(QEvent* pEvent)
{
  return QWidget::event(pEvent);
}

bool SplashScreen::eventFilter(QObject* pWatched, QEvent* pEvent)
{
  Q_UNUSED(pWatched)
  Q_UNUSED(pEvent)
  return false;
}

void SplashScreen::mouseMoveEvent(QMouseEvent* pEvent)
{
  const QPoint pos = pEvent->localPos().toPoint();
  setCursor(GetSpotAt(pos.x(), pos.y()) >= 0 ? Qt::PointingHandCursor : Qt::ArrowCursor);
}

void SplashScreen::mousePressEvent(QMouseEvent* pEvent)
{
  const QPoint pos = pEvent->localPos().toPoint();
  // The first pixel row and column count as outside.
  const bool inside = pos.x() >= 1 && pos.x() < mpImage->width() && pos.y() >= 1 && pos.y() < mpImage->height();
  const int spot = inside ? GetSpotAt(pos.x(), pos.y()) : -1;
  if (spot >= 0 && spot < mTargets.size()) {
    // Targets come from the splash service: only web pages are opened. A
    // spot without one closes the window like a click elsewhere.
    const QUrl target(mTargets[spot], QUrl::TolerantMode);
    if (IsWebPageAddress(target)) {
      QDesktopServices::openUrl(target);
      return;
    }
  }
  close();
}

void SplashScreen::paintEvent(QPaintEvent* pEvent)
{
  Q_UNUSED(pEvent)
  QPainter painter(this);
  painter.drawPixmap(0, 0, *mpImage);
}

void SplashScreen::closeEvent(QCloseEvent* pEvent)
{
  emit OnClose();
  QWidget::closeEvent(pEvent);
}

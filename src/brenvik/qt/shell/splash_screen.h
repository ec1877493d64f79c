#pragma once

#include <vector>

#include <QByteArray>
#include <QString>
#include <QStringList>
#include <QWidget>

#include "bounding_box.h"

class QPixmap;
class RemoteData;
class Ui_SplashScreen;

// The frameless picture shown at start-up, above other windows. It closes a
// configurable time after the main window appeared, or when clicked; clicks
// on its spots open web pages instead. Picture, time and spots come from the
// settings group "splash", which the content update fills from the splash
// service for the next start; without a stored picture the logo is shown.
class SplashScreen : public QWidget
{
  Q_OBJECT

public:
  // Largest reply of the splash service, and the largest picture (bytes and
  // pixels per side) the content update stores.
  static constexpr int MAX_REPLY_BYTES = 64 * 1024;
  static constexpr int MAX_PICTURE_BYTES = 8 * 1024 * 1024;
  static constexpr int MAX_PICTURE_SIDE = 4096;
  // Seconds when the settings give no usable time.
  static constexpr float DEFAULT_TIMEOUT = 3.0f;

  explicit SplashScreen(QWidget* pParent = nullptr);
  ~SplashScreen() override;

  SplashScreen(SplashScreen const&) = delete;
  SplashScreen& operator=(SplashScreen const&) = delete;

  // Closes the window after the timeout; called once the main window shows.
  void StartCloseTimer();
  // Index of the first spot holding the point, -1 when none does.
  int GetSpotAt(int x, int y) const;
  // Repaints at once and lets the window system catch up.
  void Refresh();

  // Content update: asks the splash service once (main calls it after the
  // main window shows); its reply goes to ParseSplashReply, which fetches a
  // new picture when the version changed, and SaveSplash stores it.
  void RequestUpdate();
  void ParseSplashReply(const QByteArray& body);
  void SaveSplash(const QByteArray& image);

  // Requests of the content update still waiting for an answer.
  int GetPendingRequests() const;

  float GetTimeout() const { return mTimeout; }
  const QPixmap& GetImage() const { return *mpImage; }
  const std::vector<BoundingBox<int>>& GetSpots() const { return mSpots; }
  const QStringList& GetTargets() const { return mTargets; }

  // int(1000 x seconds) in single precision, truncated; below 0 (or not a
  // number) 0, beyond the int range the largest int.
  static int TimeoutToMilliseconds(float seconds);
  // "<data folder>/Data/Splash", where the content update stores pictures.
  static QString GetSplashFolder();
  // The stored picture's full path (always the same name in that folder).
  static QString GetSplashPicturePath();

signals:
  void OnClose();

public slots:
  void HideAndShow();
  void Close();

protected:
  bool event(QEvent* pEvent) override;
  bool eventFilter(QObject* pWatched, QEvent* pEvent) override;
  void mousePressEvent(QMouseEvent* pEvent) override;
  void mouseMoveEvent(QMouseEvent* pEvent) override;
  void paintEvent(QPaintEvent* pEvent) override;
  void closeEvent(QCloseEvent* pEvent) override;

private:
  // What a reply announced, kept until its picture arrives.
  struct PendingContent
  {
    QString mVersion;
    QStringList mSpots;
    QStringList mTargets;
  };

  void CentreOnPrimaryScreen();

  Ui_SplashScreen* mpUi;
  QPixmap* mpImage;
  std::vector<BoundingBox<int>> mSpots;
  QStringList mTargets;
  RemoteData* mpRemoteData;
  float mTimeout;
  PendingContent mPending;
};

#pragma once

#include <QDialog>

#include <memory>

#include "gallery_account.h"

class QAbstractButton;
class QShowEvent;
class RemoteData;

namespace Ui {
class DialogPublishPreferences;
}

// The online gallery's account: author, e-mail (the gallery ID), password
// and website. Ok signs in (the service makes a new account when the e-mail
// is unknown); a successful sign-in stores the account and accepts the
// dialog. Only the latest sign-in of an open dialog counts: closing the
// dialog or pressing Ok again drops the ones still under way.
class DialogPublishPreferences : public QDialog
{
  Q_OBJECT

public:
  explicit DialogPublishPreferences(QWidget* pParent = nullptr);
  ~DialogPublishPreferences() override;

  DialogPublishPreferences(DialogPublishPreferences const&) = delete;
  DialogPublishPreferences& operator=(DialogPublishPreferences const&) = delete;

  // Sign-ins under way.
  int GetPendingCount() const;
  // The account of the last successful sign-in, as typed (trimmed); empty
  // before one. This is what signed in, whether or not the secret store
  // could keep its password.
  const GalleryAccount& GetAcceptedAccount() const { return mAccepted; }

public slots:
  // Runs through the modal seam; 1 only after a successful sign-in.
  int exec() override;
  void on_buttonbox_clicked(QAbstractButton* button);

protected:
  // Every showing refills the form from the stored account.
  void showEvent(QShowEvent* event) override;
  // However the dialog closes, the sign-ins under way are dropped.
  void done(int result) override;

private:
  void DropRequests();
  void SignIn(const GalleryAccount& account);
  void OnReply(const QByteArray& body, const GalleryAccount& account);
  void OnError(int networkError);

  std::unique_ptr<Ui::DialogPublishPreferences> mpUi;
  std::unique_ptr<RemoteData> mpRemoteData;
  GalleryAccount mAccepted;
};

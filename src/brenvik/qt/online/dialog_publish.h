#pragma once

#include <QByteArray>
#include <QDialog>
#include <QString>

#include <functional>
#include <memory>
#include <thread>

class PainterQtInterface;
class QMovie;
class RemoteData;

namespace Ui {
class DialogPublish;
}

// Publishes the artwork to the online gallery: name, description and tags,
// the gallery's size limit, links to its pages, and Publish enabled only
// while the terms are accepted. Publish makes sure an account is stored and
// the artwork has a name, then uploads the artwork as a JPEG picture fitted
// to the gallery's limits, with the texts and the account, to the gallery's
// publish address, and shows the service's answer.
//
// One upload at a time. Its picture is taken inside the painting tick
// (Publish_Process) and scaled and encoded on a thread of its own; the
// request then goes through the dialog's own client. Closing the dialog
// leaves an upload running; destroying it, or quitting, drops the upload
// without a word.
class DialogPublish : public QDialog
{
  Q_OBJECT

public:
  // The painter is not owned; it may still be building its core.
  DialogPublish(PainterQtInterface* pPainter, QWidget* pParent = nullptr);
  ~DialogPublish() override;

  DialogPublish(DialogPublish const&) = delete;
  DialogPublish& operator=(DialogPublish const&) = delete;

  PainterQtInterface* GetPainter() const { return mpPainter; }

  // An upload was started and has not ended yet.
  bool IsPublishing() const { return static_cast<bool>(mpUpload); }

  // Author, e-mail and password stored and non-empty.
  static bool IsAccountComplete();

  // The three pages: web site + "/gallery/index.php",
  // "/gallery/how-to-publish-link.php", "/gallery/terms-of-use-link.php".
  static QString GetGalleryPageUrl();
  static QString GetHowToPublishPageUrl();
  static QString GetTermsOfUsePageUrl();

public slots:
  // Runs through the modal seam.
  int exec() override;
  void on_buttonGallery_clicked();
  void on_buttonHowToPublish_clicked();
  void on_buttonTermsOfUse_clicked();
  void on_buttonPublish_clicked();
  void Publish();
  // The upload's body, posted by Publish to the start of a painting tick:
  // takes the artwork's picture and has it prepared off this thread.
  void Publish_Process();
  void OnPublishBegin();
  void OnPublishEnd();
  void on_checkboxAccept_toggled(bool checked);

private:
  struct Upload;
  enum class PictureFailure { NONE, NO_MEMORY, NOT_ENCODED };

  // Publish_Process posted to a painting tick, for as long as the dialog lives.
  std::function<void()> ProcessStep();
  // The prepared picture, back on this thread.
  void OnPictureReady(quint64 id, const QByteArray& jpeg, PictureFailure failure);
  void Send(const QByteArray& jpeg);
  // An upload that ends before its request left: Publish follows the terms
  // check box again.
  void EndWithoutSending();
  void DropUpload();
  void JoinWorker();
  QString ConnectionErrorText() const;

  std::unique_ptr<Ui::DialogPublish> mpUi;
  PainterQtInterface* mpPainter;
  std::unique_ptr<RemoteData> mpRemoteData; // the upload's alone
  QMovie* mpMovie = nullptr;
  std::unique_ptr<Upload> mpUpload; // the upload under way
  quint64 mLastUploadId = 0;
  std::thread mWorker; // scales and encodes the picture
};

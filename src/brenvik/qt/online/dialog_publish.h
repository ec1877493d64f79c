#pragma once

#include <QDialog>

#include <memory>

class PainterQtInterface;
class QMovie;
class RemoteData;

namespace Ui {
class DialogPublish;
}

// Publishes the artwork to the online gallery: name, description and tags,
// the gallery's size limit, links to its pages, and Publish enabled only
// while the terms are accepted. Publish makes sure an account is stored and
// the artwork has a name; the upload itself is not there yet, and its hooks
// (Publish_Process, OnPublishBegin, OnPublishEnd) are connected to nothing.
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
  void Publish_Process();
  void OnPublishBegin();
  void OnPublishEnd();
  void on_checkboxAccept_toggled(bool checked);

private:
  std::unique_ptr<Ui::DialogPublish> mpUi;
  PainterQtInterface* mpPainter;
  std::unique_ptr<RemoteData> mpRemoteData; // reserved for the upload
  QMovie* mpMovie = nullptr;
};

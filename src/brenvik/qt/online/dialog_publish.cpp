#include "dialog_publish.h"

#include <QDesktopServices>
#include <QMovie>
#include <QUrl>

#include "app_resources.h"
#include "application_paths.h"
#include "dialog_publish_preferences.h"
#include "gallery_account.h"
#include "gallery_config.h"
#include "message_boxes.h"
#include "modal_dialog_hook.h"
#include "painter_interface.h"
#include "remote_data.h"
#include "ui_dialog_publish.h"
#include "web_address.h"

namespace {

void OpenPage(const QString& address)
{
  // Only a web page goes to the browser, whatever the site setting says.
  const QUrl url = QUrl::fromUserInput(address);
  if (IsWebPageAddress(url))
    QDesktopServices::openUrl(url);
}

} // namespace

DialogPublish::DialogPublish(PainterQtInterface* pPainter, QWidget* pParent)
  : QDialog(pParent), mpUi(std::make_unique<Ui::DialogPublish>()), mpPainter(pPainter)
{
  InitAppResources(); // the form's icons
  mpUi->setupUi(this);
  mpRemoteData = std::make_unique<RemoteData>();
  mpUi->editName->setFocus(Qt::OtherFocusReason);

  const GalleryConfig& config = GalleryConfig::GetInstance();
  const int height = config.GetPicMaxHeight();
  const int width = config.GetPicMaxWidth();
  mpUi->labelInstructions->setText(tr("Tags separate with commas, e.g.: abstract, portrait, blue, ...") +
                                   QLatin1Char('\n') +
                                   tr("Picture will be resized to maximum %1x%2 pixels.").arg(width).arg(height) +
                                   QLatin1Char('\n') + tr("* Required"));

  mpUi->labelMovieProcessing->hide();
  mpUi->checkboxAccept->setChecked(false);
  mpUi->buttonPublish->setEnabled(false);

  mpMovie = new QMovie(QStringLiteral(":/icons/32x32/loading.gif"), QByteArray(), this);
}

DialogPublish::~DialogPublish()
{
  mpUi.reset();
  mpRemoteData.reset();
}

int DialogPublish::exec()
{
  return ExecModal(*this);
}

bool DialogPublish::IsAccountComplete()
{
  return IsGalleryAccountComplete();
}

QString DialogPublish::GetGalleryPageUrl()
{
  return GetWebSiteUrl() + QStringLiteral("/gallery/index.php");
}

QString DialogPublish::GetHowToPublishPageUrl()
{
  return GetWebSiteUrl() + QStringLiteral("/gallery/how-to-publish-link.php");
}

QString DialogPublish::GetTermsOfUsePageUrl()
{
  return GetWebSiteUrl() + QStringLiteral("/gallery/terms-of-use-link.php");
}

void DialogPublish::on_buttonGallery_clicked()
{
  OpenPage(GetGalleryPageUrl());
}

void DialogPublish::on_buttonHowToPublish_clicked()
{
  OpenPage(GetHowToPublishPageUrl());
}

void DialogPublish::on_buttonTermsOfUse_clicked()
{
  OpenPage(GetTermsOfUsePageUrl());
}

void DialogPublish::on_buttonPublish_clicked()
{
  Publish();
}

void DialogPublish::on_checkboxAccept_toggled(bool checked)
{
  mpUi->buttonPublish->setEnabled(checked);
}

void DialogPublish::Publish()
{
  if (!IsAccountComplete()) {
    // A child of the main window, which keeps it after its run (of this
    // dialog when there is no main window).
    QWidget* pParent = MessageBoxParent();
    auto* pAccount = new DialogPublishPreferences(pParent != nullptr ? pParent : this);
    if (pAccount->exec() != QDialog::Accepted)
      return;
  }

  if (mpUi->editName->text().isEmpty()) {
    ShowInfoMessage(tr("Please fill out the artwork name."));
    mpUi->editName->setFocus(Qt::OtherFocusReason);
    return;
  }

  // Where the upload will begin, inside the painting tick.
  if (mpPainter != nullptr)
    mpPainter->AddPreLoopEvent([] {}, true);
  ShowInfoMessage(tr("Publishing to the gallery is not available yet."));
}

void DialogPublish::Publish_Process() {}

void DialogPublish::OnPublishBegin()
{
  mpMovie->start();
  mpUi->labelMovieProcessing->show();
  mpUi->labelMovieProcessing->setMovie(mpMovie);
  mpUi->buttonPublish->setEnabled(false);
}

void DialogPublish::OnPublishEnd()
{
  mpMovie->stop();
  mpUi->labelMovieProcessing->hide();
  mpUi->labelMovieProcessing->setMovie(nullptr);
  mpUi->labelMovieProcessing->setText(QString());
  mpUi->buttonPublish->setEnabled(true);
}

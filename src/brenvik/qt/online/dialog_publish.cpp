#include "dialog_publish.h"

#include <QCoreApplication>
#include <QDesktopServices>
#include <QHttpMultiPart>
#include <QMovie>
#include <QNetworkRequest>
#include <QPointer>
#include <QUrl>

#include <exception>
#include <new>
#include <stdexcept>
#include <system_error>
#include <utility>

#include "allocation_check.h"
#include "app_resources.h"
#include "application_constants.h"
#include "application_paths.h"
#include "canvas.h"
#include "dialog_publish_preferences.h"
#include "gallery_account.h"
#include "gallery_config.h"
#include "gallery_picture.h"
#include "image_qimage.h"
#include "message_boxes.h"
#include "modal_dialog_hook.h"
#include "painter_interface.h"
#include "remote_data.h"
#include "service_reply.h"
#include "stroke_repaint_idle.h"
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

// What one upload sends, fixed when Publish is pressed.
struct DialogPublish::Upload
{
  quint64 id = 0;
  GalleryAccount account;
  QString name;
  QString description;
  QString tags;
  QString address;
  int maxWidth = GalleryConfig::DEFAULT_PIC_MAX_WIDTH;
  int maxHeight = GalleryConfig::DEFAULT_PIC_MAX_HEIGHT;
  int quality = GalleryConfig::DEFAULT_PIC_COMPRESSION;
  bool pictureTaken = false;
};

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

  // Quitting drops an upload quietly: no answer is shown any more.
  if (QCoreApplication* app = QCoreApplication::instance())
    connect(app, &QCoreApplication::aboutToQuit, this, [this] { DropUpload(); });
}

DialogPublish::~DialogPublish()
{
  // A picture still being prepared finishes first; what it posts back goes
  // with this object.
  JoinWorker();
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
  // An upload under way keeps Publish disabled until it ends.
  mpUi->buttonPublish->setEnabled(checked && !mpUpload);
}

QString DialogPublish::ConnectionErrorText() const
{
  return tr("Unable to connect to the %1 Gallery.").arg(GetProductName());
}

void DialogPublish::Publish()
{
  if (mpUpload)
    return; // one upload at a time

  GalleryAccount account = LoadGalleryAccount();
  if (!account.IsComplete()) {
    // A child of the main window, which keeps it after its run (of this
    // dialog when there is no main window).
    QWidget* pParent = MessageBoxParent();
    auto* pAccount = new DialogPublishPreferences(pParent != nullptr ? pParent : this);
    if (pAccount->exec() != QDialog::Accepted)
      return;
    // What signed in is what is sent, whether or not the secret store kept it.
    account = pAccount->GetAcceptedAccount();
  }

  if (mpUi->editName->text().isEmpty()) {
    ShowInfoMessage(tr("Please fill out the artwork name."));
    mpUi->editName->setFocus(Qt::OtherFocusReason);
    return;
  }

  // The request carries the password: only over an encrypted channel (or
  // to this machine).
  const GalleryConfig& config = GalleryConfig::GetInstance();
  const QString address = config.GetPublishUrl();
  if (!IsSecureDownloadAddress(RemoteData::MakeUrl(address))) {
    ShowConnectionError(ConnectionErrorText(), 0);
    return;
  }

  auto upload = std::make_unique<Upload>();
  upload->id = ++mLastUploadId;
  upload->account = std::move(account);
  upload->name = mpUi->editName->text().trimmed();
  upload->description = mpUi->editDescription->toPlainText().trimmed();
  upload->tags = mpUi->editTags->text().trimmed();
  upload->address = address;
  upload->maxWidth = config.GetPicMaxWidth();
  upload->maxHeight = config.GetPicMaxHeight();
  upload->quality = config.GetPicCompression();
  mpUpload = std::move(upload);
  mpUi->buttonPublish->setEnabled(false);

  if (mpPainter == nullptr) {
    EndWithoutSending();
    return;
  }
  // The picture is taken where nothing paints meanwhile: at the start of a
  // painting tick.
  mpPainter->AddPreLoopEvent(ProcessStep(), true);
}

std::function<void()> DialogPublish::ProcessStep()
{
  const QPointer<DialogPublish> self(this);
  return [self] {
    if (self)
      self->Publish_Process();
  };
}

void DialogPublish::Publish_Process()
{
  if (!mpUpload || mpUpload->pictureTaken || mpPainter == nullptr)
    return;
  // Strokes still being re-rendered are not in the picture yet: the next
  // tick looks again, as an export does.
  if (!WaitForIdleStrokeRepaint(mpPainter, ProcessStep()))
    return;
  mpUpload->pictureTaken = true;
  const quint64 id = mpUpload->id;

  // The flat artwork inside the safe boundary, as the canvas export writes
  // it, kept premultiplied for the scaling.
  QImage picture;
  PictureFailure failure = PictureFailure::NONE;
  try {
    Canvas* pCanvas = mpPainter->GetCanvas();
    if (pCanvas == nullptr)
      throw std::runtime_error("No artwork.");
    const BoundingBox<int> box = pCanvas->GetSafeBox();
    CheckAllocation(static_cast<std::size_t>(box.GetWidth()) * static_cast<std::size_t>(box.GetHeight()) * 4);
    picture = ImageToNewQImage(pCanvas->GetImage(), box);
    if (picture.isNull())
      throw std::bad_alloc();
  } catch (const std::bad_alloc&) {
    failure = PictureFailure::NO_MEMORY;
  } catch (const std::exception&) {
    failure = PictureFailure::NOT_ENCODED;
  }

  if (failure == PictureFailure::NONE) {
    JoinWorker();
    const int maxWidth = mpUpload->maxWidth;
    const int maxHeight = mpUpload->maxHeight;
    const int quality = mpUpload->quality;
    try {
      // The thread owns its picture; it reports back through the event
      // loop, never touching the dialog itself.
      mWorker = std::thread([this, id, picture = std::move(picture), maxWidth, maxHeight, quality]() mutable {
        QByteArray jpeg;
        PictureFailure result = PictureFailure::NONE;
        try {
          jpeg = EncodeGalleryPicture(std::move(picture), maxWidth, maxHeight, quality);
        } catch (const std::bad_alloc&) {
          result = PictureFailure::NO_MEMORY;
        } catch (const std::exception&) {
          result = PictureFailure::NOT_ENCODED;
        }
        picture = QImage();
        QMetaObject::invokeMethod(
          this, [this, id, jpeg, result] { OnPictureReady(id, jpeg, result); }, Qt::QueuedConnection);
      });
      return;
    } catch (const std::system_error&) {
      failure = PictureFailure::NOT_ENCODED;
    }
  }
  // Reported after the tick, like a prepared picture.
  QMetaObject::invokeMethod(
    this, [this, id, failure] { OnPictureReady(id, QByteArray(), failure); }, Qt::QueuedConnection);
}

void DialogPublish::OnPictureReady(quint64 id, const QByteArray& jpeg, PictureFailure failure)
{
  JoinWorker();
  if (!mpUpload || mpUpload->id != id)
    return; // dropped meanwhile
  if (failure != PictureFailure::NONE) {
    EndWithoutSending();
    if (failure == PictureFailure::NO_MEMORY)
      ShowErrorMessage(tr("Not enough memory to prepare the artwork for the gallery. Nothing was sent."));
    else
      ShowErrorMessage(tr("Unable to prepare the artwork for the gallery. Nothing was sent."));
    return;
  }
  Send(jpeg);
}

void DialogPublish::Send(const QByteArray& jpeg)
{
  const Upload& upload = *mpUpload;
  auto* form = new QHttpMultiPart(QHttpMultiPart::FormDataType);
  form->append(RemoteData::CreateFormPart(QStringLiteral("name"), upload.name));
  form->append(RemoteData::CreateFormPart(QStringLiteral("description"), upload.description));
  form->append(RemoteData::CreateFormPart(QStringLiteral("tags"), upload.tags));
  form->append(RemoteData::CreateFormPart(QStringLiteral("email"), upload.account.email));
  form->append(RemoteData::CreateFormPart(QStringLiteral("heslo"), upload.account.password));
  form->append(RemoteData::CreateFormPart(QStringLiteral("author"), upload.account.author));
  form->append(RemoteData::CreateFormPart(QStringLiteral("website"), upload.account.website));
  QHttpPart picture;
  picture.setHeader(QNetworkRequest::ContentTypeHeader, QStringLiteral("image/jpeg"));
  picture.setHeader(QNetworkRequest::ContentDispositionHeader,
                    QStringLiteral("form-data; name=\"picture\"; filename=\"%1\"")
                      .arg(GalleryPictureFileName(upload.name)));
  picture.setBody(jpeg);
  form->append(picture);
  AppendClientInfoParts(*form);

  const bool posted = mpRemoteData->Post(
    upload.address, form,
    [this](const QByteArray& body) {
      OnPublishEnd();
      mpUpload.reset();
      ShowServiceReply(ServiceReplyText(body));
    },
    [this](int networkError, int) {
      OnPublishEnd();
      mpUpload.reset();
      ShowConnectionError(ConnectionErrorText(), networkError);
    },
    0);
  if (!posted) {
    // Not an address at all: nothing left and nothing will call back.
    EndWithoutSending();
    ShowConnectionError(ConnectionErrorText(), 0);
    return;
  }
  OnPublishBegin();
}

void DialogPublish::EndWithoutSending()
{
  mpUpload.reset();
  mpUi->buttonPublish->setEnabled(mpUi->checkboxAccept->isChecked());
}

void DialogPublish::DropUpload()
{
  // Deleting the client drops its request: its callbacks never run. A
  // picture still being prepared is ignored when it comes back.
  mpRemoteData = std::make_unique<RemoteData>();
  if (mpUpload)
    OnPublishEnd();
  mpUpload.reset();
}

void DialogPublish::JoinWorker()
{
  if (mWorker.joinable())
    mWorker.join();
}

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

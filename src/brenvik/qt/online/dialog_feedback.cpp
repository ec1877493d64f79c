/*
 * The dialog gathers a feedback type, an email address and a message, and posts them as a
 * multipart form through its RemoteData client. Send checks the address and the message first.
 * OnSendBegin then starts the busy animation and disables Send, and OnSendEnd undoes both on a
 * reply, on a connection error, or when Post returns false. The email is kept in Settings between
 * openings. A reply that ServiceReplyText turns into empty text counts as success and closes the
 * dialog; any other text is shown and the dialog stays open.
 */
#include "dialog_feedback.h"

#include <QAbstractButton>
#include <QButtonGroup>
#include <QDesktopServices>
#include <QHttpMultiPart>
#include <QMovie>
#include <QPushButton>
#include <QRegularExpression>
#include <QUrl>

#include "ui_dialog_feedback.h"

#include "app_resources.h"
#include "application_constants.h"
#include "application_paths.h"
#include "message_boxes.h"
#include "modal_dialog_hook.h"
#include "remote_data.h"
#include "service_reply.h"
#include "settings.h"
#include "web_address.h"

DialogFeedback::DialogFeedback(QWidget* pParent)
  : QDialog(pParent), mpUi(new Ui_DialogFeedback), mpRemoteData(nullptr), mpMovie(nullptr), mpTypes(nullptr)
{
  InitAppResources(); // the form's icons and the busy animation
  mpUi->setupUi(this);
  if (QPushButton* pSend = mpUi->buttonBox->button(QDialogButtonBox::Ok))
    pSend->setText(tr("&Send"));
  {
    Settings settings;
    mpUi->editEmail->setText(settings.value(QStringLiteral("email"), QString()).toString());
  }
  // Bravo starts checked, and an exclusive group lets no click uncheck the last checked button, so
  // Send always finds a type.
  mpTypes = new QButtonGroup(this);
  mpTypes->setExclusive(true);
  mpTypes->addButton(mpUi->buttonTypeBravo);
  mpTypes->addButton(mpUi->buttonTypeIdea);
  mpTypes->addButton(mpUi->buttonTypeBug);
  mpUi->buttonTypeBravo->setChecked(true);
  mpUi->editEmail->setFocus();
  // Not a child of the dialog, so the destructor deletes it by hand; the movie has the dialog as
  // parent and goes with it.
  mpRemoteData = new RemoteData();
  mpMovie = new QMovie(QStringLiteral(":/icons/32x32/loading.gif"), QByteArray(), this);
}

// Requests still in flight are dropped with the client, never called back.
DialogFeedback::~DialogFeedback()
{
  delete mpRemoteData;
  delete mpUi;
}

int DialogFeedback::exec()
{
  return ExecModal(*this);
}

void DialogFeedback::GoToReviewPage()
{
  const QUrl url(GetProductPageUrl());
  // An address that IsWebPageAddress refuses is ignored without a message.
  if (IsWebPageAddress(url))
    QDesktopServices::openUrl(url);
}

void DialogFeedback::OnSendBegin()
{
  mpMovie->start();
  mpUi->labelMovieProcessing->setMovie(mpMovie);
  if (QPushButton* pSend = mpUi->buttonBox->button(QDialogButtonBox::Ok))
    pSend->setEnabled(false);
}

void DialogFeedback::OnSendEnd()
{
  mpMovie->stop();
  mpUi->labelMovieProcessing->setMovie(nullptr);
  mpUi->labelMovieProcessing->setText(QString());
  if (QPushButton* pSend = mpUi->buttonBox->button(QDialogButtonBox::Ok))
    pSend->setEnabled(true);
}

void DialogFeedback::on_buttonBox_clicked(QAbstractButton* pButton)
{
  // Every button other than Send, Cancel included, closes the dialog as rejected.
  if (mpUi->buttonBox->standardButton(pButton) == QDialogButtonBox::Ok)
    Send();
  else
    reject();
}

void DialogFeedback::Send()
{
  // Kept even when refused, so the next try starts from it.
  const QString email = mpUi->editEmail->text().trimmed();
  {
    Settings settings;
    settings.setValue(QStringLiteral("email"), email);
  }
  static const QRegularExpression address(QStringLiteral(".*@.*\\..*"));
  if (!address.match(email).hasMatch()) {
    ShowInfoMessage(tr("Please fill out your email address."));
    mpUi->editEmail->setFocus();
    return;
  }
  // Sent as typed; the trimmed copy only decides whether anything was written, so a message of
  // spaces alone is refused.
  const QString message = mpUi->editMessage->toPlainText();
  if (message.trimmed().isEmpty()) {
    ShowInfoMessage(tr("Please fill out your message."));
    mpUi->editMessage->setFocus();
    return;
  }

  OnSendBegin();
  QString type;
  if (mpUi->buttonTypeBravo->isChecked())
    type = QStringLiteral("bravo");
  else if (mpUi->buttonTypeBug->isChecked())
    type = QStringLiteral("bug");
  else if (mpUi->buttonTypeIdea->isChecked())
    type = QStringLiteral("idea");

  auto* pForm = new QHttpMultiPart(QHttpMultiPart::FormDataType);
  pForm->append(RemoteData::CreateFormPart(QStringLiteral("type"), type));
  pForm->append(RemoteData::CreateFormPart(QStringLiteral("email"), email));
  pForm->append(RemoteData::CreateFormPart(QStringLiteral("message"), message));

  const auto onBody = [this](QByteArray const& body) {
    OnSendEnd();
    const QString reply = ServiceReplyText(body);
    if (reply.isEmpty()) {
      ShowInfoMessage(tr("Thank you, your feedback was succesfully sent."));
      accept();
    } else {
      ShowServiceReply(reply);
    }
  };
  // Only the first error code is shown; the second argument is ignored.
  const auto onError = [this](int error, int) {
    OnSendEnd();
    ShowConnectionError(tr("Unable to connect to the %1 server.").arg(GetProductName()), error);
  };
  // When Post returns false, the busy state is undone here at once rather than in a callback.
  if (!mpRemoteData->Post(GetFeedbackUrl(), pForm, onBody, onError, 0))
    OnSendEnd();
}

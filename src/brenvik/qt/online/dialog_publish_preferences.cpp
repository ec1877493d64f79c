/*
 * Collects the gallery account in a form fixed at 400 pixels wide, and refuses an empty author,
 * e-mail or password. It then posts the e-mail and password to the gallery's sign-in address
 * through the dialog's own client. A reply of "true" (known account) or "msgNewUser" (new account)
 * stores the account, keeps it as the accepted one and accepts the dialog; any other reply is
 * shown and the form stays open. Requests are dropped by replacing the client before each new
 * sign-in and whenever the dialog closes, so a late reply never reaches a closed or superseded
 * form.
 */
#include "dialog_publish_preferences.h"

#include <QHttpMultiPart>
#include <QPushButton>
#include <QShowEvent>

#include "application_constants.h"
#include "gallery_account.h"
#include "gallery_config.h"
#include "message_boxes.h"
#include "modal_dialog_hook.h"
#include "remote_data.h"
#include "service_reply.h"
#include "ui_dialog_publish_preferences.h"
#include "web_address.h"

DialogPublishPreferences::DialogPublishPreferences(QWidget* pParent)
  : QDialog(pParent), mpUi(std::make_unique<Ui::DialogPublishPreferences>()),
    mpRemoteData(std::make_unique<RemoteData>())
{
  mpUi->setupUi(this);
  // Equal minimum and maximum widths keep the user from resizing the form sideways.
  setMinimumWidth(400);
  setMaximumWidth(400);
  // No taller than the form needs (its layout's minimum, known before the
  // first showing too).
  setMaximumHeight(qMax(minimumHeight(), minimumSizeHint().height()));
}

DialogPublishPreferences::~DialogPublishPreferences()
{
  mpUi.reset();
  mpRemoteData.reset();
}

int DialogPublishPreferences::GetPendingCount() const
{
  return mpRemoteData->GetPendingCount();
}

int DialogPublishPreferences::exec()
{
  return ExecModal(*this);
}

void DialogPublishPreferences::showEvent(QShowEvent* event)
{
  // The password comes from the secret store only; the field never shows it
  // in clear unless it is being edited.
  const GalleryAccount account = LoadGalleryAccount();
  // Because this runs on every showing, edits typed and then cancelled are replaced on the next
  // opening by what is stored.
  mpUi->editAuthor->setText(account.author);
  mpUi->editEmail->setText(account.email);
  mpUi->editPassword->setText(account.password);
  mpUi->editWebsite->setText(account.website);
  QDialog::showEvent(event);
}

void DialogPublishPreferences::done(int result)
{
  // Dropped before QDialog::done, so that no reply callback can accept the dialog or show a
  // message after it has finished.
  DropRequests();
  QDialog::done(result);
}

void DialogPublishPreferences::DropRequests()
{
  // Deleting the client drops its requests: their callbacks never run.
  mpRemoteData = std::make_unique<RemoteData>();
}

void DialogPublishPreferences::on_buttonbox_clicked(QAbstractButton* button)
{
  // Cancel rejects at once; any other button that is not Ok does nothing.
  if (button == mpUi->buttonbox->button(QDialogButtonBox::Cancel)) {
    reject();
    return;
  }
  if (button != mpUi->buttonbox->button(QDialogButtonBox::Ok))
    return;

  GalleryAccount account;
  // The fields are trimmed before the checks, so a password of only spaces counts as empty; the
  // checks stop at the first empty field and focus it.
  account.author = mpUi->editAuthor->text().trimmed();
  account.email = mpUi->editEmail->text().trimmed();
  account.password = mpUi->editPassword->text().trimmed();
  account.website = mpUi->editWebsite->text().trimmed();

  if (account.author.isEmpty()) {
    ShowInfoMessage(tr("Please enter Author's name."));
    mpUi->editAuthor->setFocus(Qt::OtherFocusReason);
    return;
  }
  if (account.email.isEmpty()) {
    ShowInfoMessage(tr("Please enter your Email (Your ID)."));
    mpUi->editEmail->setFocus(Qt::OtherFocusReason);
    return;
  }
  if (account.password.isEmpty()) {
    ShowInfoMessage(tr("Please enter your Password."));
    mpUi->editPassword->setFocus(Qt::OtherFocusReason);
    return;
  }
  SignIn(account);
}

void DialogPublishPreferences::SignIn(const GalleryAccount& account)
{
  // The password goes only over an encrypted channel (or to this machine).
  const QString address = GalleryConfig::GetInstance().GetLoginUrl();
  if (!IsSecureDownloadAddress(RemoteData::MakeUrl(address))) {
    // A refused address is reported as a connection error with code 0: no request is made and the
    // dialog stays open.
    OnError(0);
    return;
  }
  // A new Ok supersedes whatever is still under way.
  DropRequests();

  auto* form = new QHttpMultiPart(QHttpMultiPart::FormDataType);
  form->append(RemoteData::CreateFormPart(QStringLiteral("email"), account.email));
  form->append(RemoteData::CreateFormPart(QStringLiteral("heslo"), account.password));
  AppendClientInfoParts(*form);
  // The account is captured by value, so the reply stores exactly what was sent even if the fields
  // change meanwhile.
  mpRemoteData->Post(
    address, form, [this, account](const QByteArray& body) { OnReply(body, account); },
    [this](int networkError, int) { OnError(networkError); }, 0);
}

void DialogPublishPreferences::OnReply(const QByteArray& body, const GalleryAccount& account)
{
  const QString reply = ServiceReplyText(body);
  // Only these two exact texts count as a sign-in; any other text, error texts included, is shown
  // as the service's answer.
  const bool existing = reply == QLatin1String("true");
  const bool created = reply == QLatin1String("msgNewUser");
  if (!existing && !created) {
    ShowServiceReply(reply);
    return;
  }
  // Set before storing, so GetAcceptedAccount holds the signed-in account even when the store
  // could not keep the password.
  mAccepted = account;
  const PasswordKeeping kept = StoreGalleryAccount(account);
  if (created)
    ShowInfoMessage(tr("Your account has been succesfully created."));
  // Other keeping results pass without a message.
  if (kept == PasswordKeeping::HELD_FOR_THIS_RUN_FIRST_TIME)
    ShowInfoMessage(tr("Your password could not be saved: no keyring answered on this desktop. "
                       "%1 will use it until you quit and ask for it again at the next start.")
                      .arg(GetProductName()));
  accept();
}

void DialogPublishPreferences::OnError(int networkError)
{
  ShowConnectionError(tr("Unable to connect to the %1 Gallery.").arg(GetProductName()), networkError);
}

#include "dialog_update_checker.h"

#include <QAbstractButton>
#include <QDesktopServices>
#include <QPushButton>
#include <QRegularExpression>
#include <QUrl>

#include "ui_dialog_update_checker.h"

#include "application_constants.h"
#include "application_paths.h"
#include "message_boxes.h"
#include "modal_dialog_hook.h"
#include "qt_helpers.h"
#include "settings.h"
#include "web_address.h"

namespace {

// Stored truth values: false for an empty text, "0" or "false".
bool StoredBool(Settings const& settings, char const* key, char const* defaultValue)
{
  return settings.value(QString::fromLatin1(key), QString::fromLatin1(defaultValue)).toBool();
}

} // namespace

DialogUpdateChecker::DialogUpdateChecker(QWidget* pParent) : QDialog(pParent), mpUi(new Ui_DialogUpdateChecker)
{
  mpUi->setupUi(this);
  connect(this, &QDialog::rejected, this, &DialogUpdateChecker::OnRejected);
}

DialogUpdateChecker::~DialogUpdateChecker()
{
  delete mpUi;
}

QString DialogUpdateChecker::GroupName(int mode)
{
  switch (mode) {
  case DialogUpdateCheckerMode::Update: return QStringLiteral("update");
  case DialogUpdateCheckerMode::Upgrade: return QStringLiteral("upgrade");
  default: return QString();
  }
}

void DialogUpdateChecker::Check()
{
  for (DialogUpdateCheckerMode::Enum mode : {DialogUpdateCheckerMode::Update, DialogUpdateCheckerMode::Upgrade}) {
    Settings settings;
    settings.beginGroup(GroupName(mode));
    const int version = VariantToInt(settings.value(QStringLiteral("version")), 0);
    settings.endGroup();
    if (version != 0 && GetVersionNumber() < version)
      emit GotUpdate(mode);
  }
}

bool DialogUpdateChecker::ShouldShowPopup(DialogUpdateCheckerMode::Enum mode) const
{
  Settings settings;
  settings.beginGroup(GroupName(mode));
  if (!StoredBool(settings, "show_popup", "1"))
    return false;
  return !StoredBool(settings, "seen", "0");
}

QString DialogUpdateChecker::MenuItemText(DialogUpdateCheckerMode::Enum mode) const
{
  Settings settings;
  settings.beginGroup(GroupName(mode));
  if (!StoredBool(settings, "add_to_menu", "1"))
    return QString();
  return settings.value(QStringLiteral("menu_item"), QString()).toString();
}

void DialogUpdateChecker::LoadNotice(DialogUpdateCheckerMode::Enum mode)
{
  mMode = mode;
  Settings settings;
  settings.beginGroup(GroupName(mode));
  mpUi->label->setText(settings.value(QStringLiteral("html"), QString()).toString());
  if (QPushButton* pOk = mpUi->buttonBox->button(QDialogButtonBox::Ok))
    pOk->setText(settings.value(QStringLiteral("button_ok"), QString()).toString());
  if (QPushButton* pCancel = mpUi->buttonBox->button(QDialogButtonBox::Cancel))
    pCancel->setText(settings.value(QStringLiteral("button_cancel"), QString()).toString());
  QString title = settings.value(QStringLiteral("menu_item"), QString()).toString();
  title.remove(QRegularExpression(QStringLiteral("\\.\\.\\.$")));
  setWindowTitle(title);
  mUrlOk = settings.value(QStringLiteral("url_ok"), GetProductPageUrl()).toString();
}

void DialogUpdateChecker::Exec(DialogUpdateCheckerMode::Enum mode)
{
  if (isVisible())
    return;
  {
    Settings settings;
    settings.beginGroup(GroupName(mode));
    settings.setValue(QStringLiteral("seen"), QStringLiteral("1"));
  }
  LoadNotice(mode);
  // Centred with the size it is shown at.
  GrowToFitContents(*this);
  if (QWidget* pParent = MessageBoxParent()) {
    const QSize outer = pParent->size();
    const QSize own = size();
    move((outer.width() - 1) / 2 - (own.width() - 1) / 2, (outer.height() - 1) / 2 - (own.height() - 1) / 2);
  }
  ExecModal(*this);
}

void DialogUpdateChecker::OpenUrl(DialogUpdateCheckerMode::Enum mode)
{
  LoadNotice(mode);
  OpenUrlOk();
}

void DialogUpdateChecker::OpenUrlOk() const
{
  const QUrl url(mUrlOk);
  if (IsWebPageAddress(url))
    QDesktopServices::openUrl(url);
}

void DialogUpdateChecker::on_buttonBox_clicked(QAbstractButton* pButton)
{
  if (mpUi->buttonBox->standardButton(pButton) == QDialogButtonBox::Ok) {
    OpenUrlOk();
    accept();
  } else {
    reject();
  }
}

void DialogUpdateChecker::OnRejected()
{
  ShowInfoMessage(tr("You can %1 later from the main menu:\nHelp -> %2.")
                    .arg(GroupName(mMode), MenuItemText(static_cast<DialogUpdateCheckerMode::Enum>(mMode))));
}

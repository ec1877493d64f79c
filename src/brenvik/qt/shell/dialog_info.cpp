/*
 * Shows a numbered message unless its setting says not to. On OK with the check box ticked it
 * writes false under the message's key, so later exec calls return NOT_SHOWN without showing
 * anything.
 */
#include "dialog_info.h"

#include <QAbstractButton>
#include <QDialogButtonBox>

#include "ui_dialog_info.h"

#include "application_constants.h"
#include "modal_dialog_hook.h"
#include "settings.h"

namespace {

const char* const kGroup = "dialog_info";

} // namespace

DialogInfo::DialogInfo(int id, QWidget* pParent) : QDialog(pParent), mpUi(new Ui_DialogInfo), mId(id)
{
  mpUi->setupUi(this);
  setWindowTitle(GetProductTitle());
  // Only this id gets built-in text and a Cancel button; any other id keeps the form's text and
  // buttons unless SetText is called.
  if (mId == ID_REPLACE_VECTOR_STROKE) {
    SetText(tr("Only a single stroke can be painted on a vector layer. Painting another stroke discards the "
               "previous one.\n\nWould you like to discard the stroke and paint a new one?"));
    mpUi->buttonbox->addButton(QDialogButtonBox::Cancel);
  }
}

DialogInfo::~DialogInfo()
{
  delete mpUi;
}

void DialogInfo::SetText(const QString& text)
{
  mpUi->label->setText(text);
}

QString DialogInfo::SettingKey(int id)
{
  // Id 0 gives "show_dialog_id_0".
  return QStringLiteral("show_dialog_id_%1").arg(id);
}

bool DialogInfo::IsShown(int id)
{
  Settings settings;
  settings.beginGroup(QString::fromLatin1(kGroup));
  return settings.value(SettingKey(id)).toBool();
}

int DialogInfo::exec()
{
  if (!IsShown(mId))
    return NOT_SHOWN;
  return ExecModal(*this);
}

void DialogInfo::on_buttonbox_clicked(QAbstractButton* pButton)
{
  switch (mpUi->buttonbox->standardButton(pButton)) {
  case QDialogButtonBox::Ok:
    if (mpUi->checkboxDontShowAgain->isChecked()) {
      Settings settings;
      settings.beginGroup(QString::fromLatin1(kGroup));
      settings.setValue(SettingKey(mId), false);
    }
    accept();
    break;
  // Other standard buttons are ignored and leave the dialog open.
  case QDialogButtonBox::Cancel: reject(); break;
  default: break;
  }
}

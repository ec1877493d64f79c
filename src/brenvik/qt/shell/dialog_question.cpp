/*
 * Builds a question dialog from the kButtons table: for each flag in the buttons mask it adds a
 * push button with the table's role and a one-letter window shortcut, both wired to the same slot.
 * Each slot records its flag through Answer and closes the dialog, so a dialog dismissed any other
 * way keeps the result 0. GetButton finds a button again by its role, which works because each
 * flag has its own role.
 */
#include "dialog_question.h"

#include <QDialogButtonBox>
#include <QKeySequence>
#include <QLayout>
#include <QPushButton>
#include <QShortcut>
#include <QStyle>

#include "ui_dialog_question.h"

#include "application_constants.h"
#include "modal_dialog_hook.h"

namespace {

struct ButtonDef
{
  DialogQuestion::Button button;
  QDialogButtonBox::ButtonRole role;
  Qt::Key key;
  void (DialogQuestion::*slot)();
};

// Table order is the order the buttons are added; Y, N and C press them from anywhere in the
// window.
const ButtonDef kButtons[] = {
  {DialogQuestion::Yes, QDialogButtonBox::YesRole, Qt::Key_Y, &DialogQuestion::handleYesClick},
  {DialogQuestion::No, QDialogButtonBox::NoRole, Qt::Key_N, &DialogQuestion::handleNoClick},
  {DialogQuestion::Cancel, QDialogButtonBox::RejectRole, Qt::Key_C, &DialogQuestion::handleCancelClick},
};

} // namespace

DialogQuestion::DialogQuestion(const QString& title, const QString& text, int buttons, int defaultButton,
                               QWidget* pParent, const QMap<Button, QString>& customTexts)
  : QDialog(pParent), mpUi(new Ui_DialogQuestion), mResult(0)
{
  mDefaultTexts[Yes] = tr("Yes");
  mDefaultTexts[No] = tr("No");
  mDefaultTexts[Cancel] = tr("Cancel");

  mpUi->setupUi(this);
  setWindowTitle(title);
  mpUi->lblQuestion->setText(text);
  const QIcon icon = style()->standardIcon(QStyle::SP_MessageBoxQuestion, nullptr, this);
  const int iconSize = style()->pixelMetric(QStyle::PM_MessageBoxIconSize, nullptr, this);
  mpUi->lblImage->setPixmap(icon.isNull() ? QPixmap() : icon.pixmap(iconSize, iconSize));
  layout()->setSizeConstraint(QLayout::SetFixedSize);

  for (ButtonDef const& def : kButtons) {
    // With buttons 5 (Yes | Cancel) only Yes and Cancel are added, and N has no shortcut.
    if (!(buttons & def.button))
      continue;
    const QString custom = customTexts.value(def.button);
    auto* pButton = new QPushButton(custom.isEmpty() ? mDefaultTexts.value(def.button) : custom, this);
    connect(pButton, &QPushButton::clicked, this, def.slot);
    // Each button takes Enter while it has focus; none is the fixed default until the next loop
    // picks one.
    pButton->setAutoDefault(true);
    pButton->setDefault(false);
    mpUi->buttonBox->addButton(pButton, def.role);
    auto* pShortcut = new QShortcut(QKeySequence(def.key), this);
    pShortcut->setContext(Qt::WindowShortcut);
    connect(pShortcut, &QShortcut::activated, this, def.slot);
  }

  // A defaultButton that is 0 or not shown finds no button, so no default is set and focus stays
  // where Qt puts it.
  for (ButtonDef const& def : kButtons) {
    if (defaultButton != def.button)
      continue;
    if (QPushButton* pButton = GetButton(def.button)) {
      pButton->setDefault(true);
      pButton->setFocus(Qt::OtherFocusReason);
    }
  }
}

DialogQuestion::~DialogQuestion()
{
  delete mpUi;
}

QPushButton* DialogQuestion::GetButton(Button button) const
{
  for (ButtonDef const& def : kButtons) {
    if (def.button != button)
      continue;
    for (QAbstractButton* pButton : mpUi->buttonBox->buttons())
      if (mpUi->buttonBox->buttonRole(pButton) == def.role)
        return qobject_cast<QPushButton*>(pButton);
  }
  return nullptr;
}

int DialogQuestion::Ask(QWidget* pParent, const QString& text, int buttons, int defaultButton)
{
  DialogQuestion dialog(GetProductTitle(), text, buttons, defaultButton, pParent);
  dialog.exec();
  return dialog.GetResult();
}

int DialogQuestion::exec()
{
  ExecModal(*this);
  return 0;
}

void DialogQuestion::handleYesClick() { Answer(Yes); }

void DialogQuestion::handleNoClick() { Answer(No); }

void DialogQuestion::handleCancelClick() { Answer(Cancel); }

void DialogQuestion::Answer(int button)
{
  mResult = button;
  // mResult is set before close() ends the modal run, so it is in place when exec() returns.
  close();
}

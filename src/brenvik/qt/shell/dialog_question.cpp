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

struct ButtonSpec
{
  DialogQuestion::Button button;
  QDialogButtonBox::ButtonRole role;
  Qt::Key key;
  void (DialogQuestion::*slot)();
};

const ButtonSpec kButtons[] = {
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

  for (ButtonSpec const& spec : kButtons) {
    if (!(buttons & spec.button))
      continue;
    const QString custom = customTexts.value(spec.button);
    auto* pButton = new QPushButton(custom.isEmpty() ? mDefaultTexts.value(spec.button) : custom, this);
    connect(pButton, &QPushButton::clicked, this, spec.slot);
    pButton->setAutoDefault(true);
    pButton->setDefault(false);
    mpUi->buttonBox->addButton(pButton, spec.role);
    auto* pShortcut = new QShortcut(QKeySequence(spec.key), this);
    pShortcut->setContext(Qt::WindowShortcut);
    connect(pShortcut, &QShortcut::activated, this, spec.slot);
  }

  for (ButtonSpec const& spec : kButtons) {
    if (defaultButton != spec.button)
      continue;
    if (QPushButton* pButton = GetButton(spec.button)) {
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
  for (ButtonSpec const& spec : kButtons) {
    if (spec.button != button)
      continue;
    for (QAbstractButton* pButton : mpUi->buttonBox->buttons())
      if (mpUi->buttonBox->buttonRole(pButton) == spec.role)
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
  close();
}

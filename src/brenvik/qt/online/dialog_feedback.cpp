#include "dialog_feedback.h"

#include "modal_dialog_hook.h"

DialogFeedback::DialogFeedback(QWidget* pParent) : QDialog(pParent)
{
  setObjectName(QStringLiteral("DialogFeedback"));
}

DialogFeedback::~DialogFeedback() = default;

int DialogFeedback::exec()
{
  return ExecModal(*this);
}

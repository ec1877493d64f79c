#include "dialog_publish_preferences.h"

#include "modal_dialog_hook.h"

DialogPublishPreferences::DialogPublishPreferences(QWidget* pParent) : QDialog(pParent)
{
  setObjectName(QStringLiteral("DialogPublishPreferences"));
}

DialogPublishPreferences::~DialogPublishPreferences() = default;

int DialogPublishPreferences::exec()
{
  return ExecModal(*this);
}

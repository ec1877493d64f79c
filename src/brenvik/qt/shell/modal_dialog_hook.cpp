#include "modal_dialog_hook.h"

#include <utility>

#include <QDialog>

#include "busy_cursor.h"

namespace {

ModalDialogHook& Hook()
{
  static ModalDialogHook hook;
  return hook;
}

} // namespace

ModalDialogHook SetModalDialogHook(ModalDialogHook hook)
{
  ModalDialogHook previous = std::move(Hook());
  Hook() = std::move(hook);
  return previous;
}

int ExecModal(QDialog& dialog)
{
  const AskingCursor asking;
  if (!Hook())
    return dialog.QDialog::exec();
  // A copy: the hook may install another one while it runs.
  const ModalDialogHook hook = Hook();
  dialog.setResult(0);
  hook(dialog);
  return dialog.result();
}

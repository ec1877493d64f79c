#include "modal_dialog_hook.h"

#include <algorithm>
#include <utility>

#include <QDialog>
#include <QLayout>

#include "busy_cursor.h"
#include "message_boxes.h"

namespace {

ModalDialogHook& Hook()
{
  static ModalDialogHook hook;
  return hook;
}

} // namespace

void GrowToFitContents(QDialog& dialog)
{
  QLayout* pLayout = dialog.layout();
  if (!pLayout)
    return;
  dialog.ensurePolished();
  pLayout->activate();
  QSize size = dialog.size().expandedTo(dialog.minimumSizeHint());
  if (pLayout->hasHeightForWidth())
    size.setHeight(std::max(size.height(), pLayout->totalHeightForWidth(size.width())));
  size = size.boundedTo(dialog.maximumSize());
  if (size == dialog.size())
    return;
  dialog.resize(size);
  // A hidden window lays out again only when shown; the hook sees it now.
  pLayout->invalidate();
  pLayout->activate();
}

ModalDialogHook SetModalDialogHook(ModalDialogHook hook)
{
  ModalDialogHook previous = std::move(Hook());
  Hook() = std::move(hook);
  return previous;
}

int ExecModal(QDialog& dialog)
{
  // The boxes raised before the dialog still wait for their painting step:
  // the user meets them first, as they were raised.
  ShowWaitingMessageBoxes();
  const AskingCursor asking;
  GrowToFitContents(dialog);
  if (!Hook())
    return dialog.QDialog::exec();
  // A copy: the hook may install another one while it runs.
  const ModalDialogHook hook = Hook();
  dialog.setResult(0);
  hook(dialog);
  return dialog.result();
}

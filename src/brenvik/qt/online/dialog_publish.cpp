#include "dialog_publish.h"

#include "modal_dialog_hook.h"

DialogPublish::DialogPublish(PainterQtInterface* pPainter, QWidget* pParent) : QDialog(pParent), mpPainter(pPainter)
{
  setObjectName(QStringLiteral("DialogPublish"));
}

DialogPublish::~DialogPublish() = default;

int DialogPublish::exec()
{
  return ExecModal(*this);
}

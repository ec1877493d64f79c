#include "dialog_about.h"

#include <QDesktopServices>
#include <QUrl>

#include "ui_dialog_about.h"

#include "app_resources.h"
#include "application_constants.h"
#include "application_paths.h"
#include "modal_dialog_hook.h"

DialogAbout::DialogAbout(QWidget* pParent) : QDialog(pParent), mpUi(new Ui_DialogAbout)
{
  InitAppResources();
  mpUi->setupUi(this);
  mpUi->labelVersion->setText(QStringLiteral("v. %1").arg(GetVersionString()));
  // An explicit position: the toolkit does not centre the box over the window.
  setGeometry(0, 0, 414, 548);
}

DialogAbout::~DialogAbout()
{
  delete mpUi;
}

int DialogAbout::exec()
{
  return ExecModal(*this);
}

void DialogAbout::on_buttonWebsite_clicked()
{
  QDesktopServices::openUrl(QUrl(GetProductPageUrl(), QUrl::TolerantMode));
}

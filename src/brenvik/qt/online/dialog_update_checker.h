#pragma once

#include <QDialog>
#include <QString>

#include "dialog_update_checker_mode.h"

class QAbstractButton;
class Ui_DialogUpdateChecker;

// Update and upgrade notices. A notice is stored in the settings group of
// its kind ("update", "upgrade"); while its version is above the program's,
// each start announces it with GotUpdate, the main window lists it in the
// Help menu and pops it up once in this dialog. So far the stored side: the
// requests that bring new notices from the service are not sent yet.
class DialogUpdateChecker : public QDialog
{
  Q_OBJECT

public:
  explicit DialogUpdateChecker(QWidget* pParent = nullptr);
  ~DialogUpdateChecker() override;

  DialogUpdateChecker(DialogUpdateChecker const&) = delete;
  DialogUpdateChecker& operator=(DialogUpdateChecker const&) = delete;

  // The start-up check: announces every stored notice that is still newer
  // than the program, update first.
  void Check();
  // The notice asks for a pop-up and has not been seen.
  bool ShouldShowPopup(DialogUpdateCheckerMode::Enum mode) const;
  // The Help menu text of the notice; empty when it wants no menu item.
  QString MenuItemText(DialogUpdateCheckerMode::Enum mode) const;

  // The address the OK button opens, as last loaded.
  QString GetUrlOk() const { return mUrlOk; }

  // "update", "upgrade"; empty for any other value.
  static QString GroupName(int mode);

signals:
  void GotUpdate(DialogUpdateCheckerMode::Enum mode);

public slots:
  // Shows the notice modally (unless the dialog is up already) and marks it
  // seen.
  void Exec(DialogUpdateCheckerMode::Enum mode);
  void ExecUpdate() { Exec(DialogUpdateCheckerMode::Update); }
  void ExecUpgrade() { Exec(DialogUpdateCheckerMode::Upgrade); }
  // Opens the notice's address in the browser without showing the dialog.
  void OpenUrl(DialogUpdateCheckerMode::Enum mode);
  void OpenUrlUpdate() { OpenUrl(DialogUpdateCheckerMode::Update); }
  void OpenUrlUpgrade() { OpenUrl(DialogUpdateCheckerMode::Upgrade); }
  void on_buttonBox_clicked(QAbstractButton* pButton);
  void OnRejected();

private:
  void LoadNotice(DialogUpdateCheckerMode::Enum mode);
  // Only web pages reach the browser: the address is stored from a reply.
  void OpenUrlOk() const;

  Ui_DialogUpdateChecker* mpUi;
  QString mUrlOk;
  int mMode = 0;
};

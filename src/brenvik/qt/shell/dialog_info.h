#pragma once

#include <QDialog>
#include <QString>

class QAbstractButton;
class Ui_DialogInfo;

// An information message identified by a number, with the check box
// "Dont show this message again". Once the user confirmed it with the box
// checked, exec() returns 5 at once without showing anything.
class DialogInfo : public QDialog
{
  Q_OBJECT

public:
  // Result of exec() for a message the user has suppressed.
  static constexpr int NOT_SHOWN = 5;
  // Message 0: a new stroke is about to replace the stroke of a vector layer.
  static constexpr int ID_REPLACE_VECTOR_STROKE = 0;

  explicit DialogInfo(int id, QWidget* pParent = nullptr);
  ~DialogInfo() override;

  DialogInfo(DialogInfo const&) = delete;
  DialogInfo& operator=(DialogInfo const&) = delete;

  int GetId() const { return mId; }
  void SetText(const QString& text);

  // "show_dialog_id_<id>" in the group "dialog_info".
  static QString SettingKey(int id);
  // Whether the message would be shown: the stored choice, else the built-in
  // default; an id with neither is suppressed.
  static bool IsShown(int id);

public slots:
  // 1 after OK, 0 after Cancel, Esc or the close button, NOT_SHOWN when
  // suppressed. Reads the setting anew on every call; runs through the modal
  // seam.
  int exec() override;
  void on_buttonbox_clicked(QAbstractButton* pButton);

private:
  Ui_DialogInfo* mpUi;
  int mId;
};

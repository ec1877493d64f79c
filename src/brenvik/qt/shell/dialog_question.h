#pragma once

#include <QDialog>
#include <QMap>
#include <QString>

class QPushButton;
class Ui_DialogQuestion;

// A modal question with up to three buttons. Built on the caller's stack and
// run with exec(), which always returns 0: the answer is GetResult().
class DialogQuestion : public QDialog
{
  Q_OBJECT

public:
  // Flags: the buttons to show (OR-ed), the default button and the result.
  enum Button
  {
    Yes = 1,
    No = 2,
    Cancel = 4
  };

  // customTexts replace the default texts of their buttons where not empty.
  DialogQuestion(const QString& title, const QString& text, int buttons, int defaultButton,
                 QWidget* pParent = nullptr, const QMap<Button, QString>& customTexts = QMap<Button, QString>());
  ~DialogQuestion() override;

  DialogQuestion(DialogQuestion const&) = delete;
  DialogQuestion& operator=(DialogQuestion const&) = delete;

  // The clicked button (1, 2 or 4), or 0 when the dialog was dismissed.
  int GetResult() const { return mResult; }
  // The button of the flag, null when it is not shown.
  QPushButton* GetButton(Button button) const;

  // Titled with the product title, no custom texts; returns the result.
  static int Ask(QWidget* pParent, const QString& text, int buttons, int defaultButton);

public slots:
  // Runs through the modal seam; always 0.
  int exec() override;
  void handleYesClick();
  void handleNoClick();
  void handleCancelClick();

private:
  void Answer(int button);

  Ui_DialogQuestion* mpUi;
  int mResult;
  QMap<Button, QString> mDefaultTexts;
};

#pragma once

#include <QDialog>

class QAbstractButton;
class QButtonGroup;
class QMovie;
class RemoteData;
class Ui_DialogFeedback;

// The feedback form sent to the maker: a kind (praise, an idea, a fault),
// an e-mail address for the answer and a message. The address is kept in
// the setting "email"; the fields keep their contents between openings.
class DialogFeedback : public QDialog
{
  Q_OBJECT

public:
  explicit DialogFeedback(QWidget* pParent = nullptr);
  ~DialogFeedback() override;

  DialogFeedback(DialogFeedback const&) = delete;
  DialogFeedback& operator=(DialogFeedback const&) = delete;

  RemoteData* GetRemoteData() const { return mpRemoteData; }

public slots:
  // Runs through the modal seam.
  int exec() override;
  // There is no application store here: the product page.
  void GoToReviewPage();
  void OnSendBegin();
  void OnSendEnd();
  void on_buttonBox_clicked(QAbstractButton* pButton);
  void Send();

private:
  Ui_DialogFeedback* mpUi;
  RemoteData* mpRemoteData;
  QMovie* mpMovie;
  QButtonGroup* mpTypes;
};

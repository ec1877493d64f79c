#pragma once

#include <QDialog>

// The feedback form sent to the maker. So far the empty dialog the main
// window owns; the form and its request come later.
class DialogFeedback : public QDialog
{
  Q_OBJECT

public:
  explicit DialogFeedback(QWidget* pParent = nullptr);
  ~DialogFeedback() override;

  DialogFeedback(DialogFeedback const&) = delete;
  DialogFeedback& operator=(DialogFeedback const&) = delete;

public slots:
  // Runs through the modal seam.
  int exec() override;
};

#pragma once

#include <QDialog>

// The online gallery's account dialog. So far the empty dialog the main
// window owns; the sign-in comes later.
class DialogPublishPreferences : public QDialog
{
  Q_OBJECT

public:
  explicit DialogPublishPreferences(QWidget* pParent = nullptr);
  ~DialogPublishPreferences() override;

  DialogPublishPreferences(DialogPublishPreferences const&) = delete;
  DialogPublishPreferences& operator=(DialogPublishPreferences const&) = delete;

public slots:
  // Runs through the modal seam.
  int exec() override;
};

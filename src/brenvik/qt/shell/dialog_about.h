#pragma once

#include <QDialog>

class Ui_DialogAbout;

// The About box: version, logo, credits and a button to the product page.
class DialogAbout : public QDialog
{
  Q_OBJECT

public:
  explicit DialogAbout(QWidget* pParent = nullptr);
  ~DialogAbout() override;

  DialogAbout(DialogAbout const&) = delete;
  DialogAbout& operator=(DialogAbout const&) = delete;

public slots:
  // Centres the box over the main window and runs it through the modal seam.
  int exec() override;
  // Opens the product page in the browser; the box is neither shown nor closed.
  void on_buttonWebsite_clicked();

private:
  // Centres the box over the main window, kept inside the screen.
  void CentreOverParent();

  Ui_DialogAbout* mpUi;
};

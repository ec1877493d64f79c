#pragma once

#include <memory>

#include <QDialog>
#include <QDialogButtonBox>
#include <QLineEdit>
#include <QPushButton>
#include <QString>

#include "dialog_publish.h"
#include "gallery_fixture.h"
#include "modal_dialog_driver.h"
#include "stub_painter.h"

// Answers the account dialog that Publish opens as the artist does: fills
// author, e-mail and password, presses Ok and waits until the sign-in has
// closed it.
inline ModalDialogDriver::Handler SignInWith(const QString& author, const QString& email, const QString& password)
{
  return [=](QDialog& dialog) {
    dialog.show();
    auto edit = [&](const char* name) { return dialog.findChild<QLineEdit*>(QString::fromLatin1(name)); };
    edit("editAuthor")->setText(author);
    edit("editEmail")->setText(email);
    edit("editPassword")->setText(password);
    dialog.findChild<QDialogButtonBox*>()->button(QDialogButtonBox::Ok)->click();
    EXPECT_TRUE(WaitUntil([&] { return !dialog.isVisible(); }));
  };
}

// A publish dialog on a stub painter, built on first use so that a test can
// prepare the configuration first, and gone before anything else of the
// test.
class PublishDialogFixture : public GalleryFixture
{
protected:
  void TearDown() override { mpDialog.reset(); }

  DialogPublish& Dialog()
  {
    if (!mpDialog)
      mpDialog = std::make_unique<DialogPublish>(&mPainter);
    return *mpDialog;
  }

  template <class T>
  T* Child(const char* name)
  {
    return Dialog().findChild<T*>(QString::fromLatin1(name));
  }
  QPushButton* PublishButton() { return Child<QPushButton>("buttonPublish"); }

  StubPainter mPainter;
  std::unique_ptr<DialogPublish> mpDialog;
};

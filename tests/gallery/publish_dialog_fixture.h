#pragma once

#include <memory>

#include <QPushButton>
#include <QString>

#include "dialog_publish.h"
#include "gallery_fixture.h"
#include "stub_painter.h"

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

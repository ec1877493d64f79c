#pragma once

#include <QDialog>

class PainterQtInterface;

// The online gallery's publish dialog. So far the empty dialog the main
// window owns; the form and the gallery configuration come later.
class DialogPublish : public QDialog
{
  Q_OBJECT

public:
  // The painter is not owned; it may still be building its core.
  DialogPublish(PainterQtInterface* pPainter, QWidget* pParent = nullptr);
  ~DialogPublish() override;

  DialogPublish(DialogPublish const&) = delete;
  DialogPublish& operator=(DialogPublish const&) = delete;

  PainterQtInterface* GetPainter() const { return mpPainter; }

public slots:
  // Runs through the modal seam.
  int exec() override;

private:
  PainterQtInterface* mpPainter;
};

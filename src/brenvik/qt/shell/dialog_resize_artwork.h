#pragma once

#include <QDialog>

class Ui_DialogResizeArtwork;

// The modal dialog of the image-size command: a new width and height in
// pixels, linked by the proportion of the canvas while "Keep aspect ratio" is
// checked, and a safe boundary in percent. OK remembers width and height as
// the next new artwork's size.
class DialogResizeArtwork : public QDialog
{
  Q_OBJECT

public:
  explicit DialogResizeArtwork(QWidget* parent = nullptr);
  ~DialogResizeArtwork() override;

  DialogResizeArtwork(DialogResizeArtwork const&) = delete;
  DialogResizeArtwork& operator=(DialogResizeArtwork const&) = delete;

  // Fills the dialog from the canvas without its safe boundary and the safe
  // boundary in pixels (shown as a percentage); the proportion comes from
  // here. Call it while the dialog is hidden.
  void SetSize(int width, int height, int safeBoundary);

  int GetCanvasWidth() const;
  int GetCanvasHeight() const;
  // In percent.
  int GetSafeBoundary() const;
  // Always true: the option is on and hidden.
  bool IsScaleMagnets() const;

public slots:
  // Centres the dialog on the size of the main window, then runs it.
  int exec() override;
  void OnAccepted();
  void on_spinboxWidth_valueChanged(int val);
  void on_spinboxHeight_valueChanged(int val);

private:
  Ui_DialogResizeArtwork* mpUi;
  float mAspectRatio = -1.0f;
  bool mWidthChanging = false;
  bool mHeightChanging = false;
};

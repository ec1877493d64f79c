#pragma once

#include <QColor>
#include <QDialog>

class QAbstractButton;
class Ui_DialogNewArtwork;

// The modal dialog in which the user chooses a new artwork's size, safe
// boundary in percent, print resolution and background layer. It shows the
// print size, remembers the choices in the settings group "new" and hands
// them to the main window through the getters; it never touches the core.
class DialogNewArtwork : public QDialog
{
  Q_OBJECT

public:
  // The background entries of the combo box, in order.
  enum BackgroundEntry
  {
    BLACK = 0,
    WHITE = 1,
    CUSTOM = 2,
    NONE = 3
  };

  explicit DialogNewArtwork(QWidget* parent = nullptr);
  ~DialogNewArtwork() override;

  DialogNewArtwork(DialogNewArtwork const&) = delete;
  DialogNewArtwork& operator=(DialogNewArtwork const&) = delete;

  int GetWidth() const;
  int GetHeight() const;
  int GetSafeBoundaryPercent() const;
  int GetDpi() const;
  // The remembered entry, not the combo box's.
  int GetBackgroundIndex() const { return mBackgroundIndex; }
  // Black, white, the custom colour, transparent black; opaque black for
  // any other index.
  QColor GetBackgroundColor() const;

  void UpdateSizeInfo();

public slots:
  // Loads the settings into the widgets, centres the dialog on the main
  // window's size and runs it.
  int exec() override;
  void on_comboboxBgColor_activated(int index);
  void on_spinboxDpi_valueChanged(int val);
  void on_spinboxWidth_valueChanged(int val);
  void on_spinboxHeight_valueChanged(int val);
  void on_buttonBox_clicked(QAbstractButton* button);
  void OnAccepted();
  void on_buttonBgColor_clicked();

private:
  Ui_DialogNewArtwork* mpUi;
  // Set by every exec() before the dialog shows.
  int mBackgroundIndex = BLACK;
  QColor mCustomColor;
};

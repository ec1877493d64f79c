#pragma once

#include <array>

#include <QDialog>
#include <QHash>
#include <QString>

class PainterQtInterface;
class QAbstractButton;
class QCheckBox;
class QSliderClickNGo;
class QSpinBox;
class Ui_DialogPreferences;

// The preferences: the safe boundary, the tablet's pressure influence on
// brush parameters and the hand tracker. The controls are filled from the
// settings once, in the first painting tick after SetPainter; only OK writes
// the settings, and then the core is told to re-read them.
class DialogPreferences : public QDialog
{
  Q_OBJECT

public:
  explicit DialogPreferences(QWidget* pParent = nullptr);
  ~DialogPreferences() override;

  DialogPreferences(DialogPreferences const&) = delete;
  DialogPreferences& operator=(DialogPreferences const&) = delete;

  // Not owned. Loads the settings in the next painting tick (at once when
  // the pre-loop queue is running).
  void SetPainter(PainterQtInterface* pPainter);

  // How many pressure rows the dialog has (brush, pen and eraser tabs).
  static constexpr int PRESSURE_ROWS = 15;

public slots:
  // Refreshes "Visible" from the view and runs the dialog through the modal
  // seam. Without a painter there is nothing to show: returns Rejected at
  // once. Loads the settings first when that has not happened yet.
  int exec() override;

  void on_contents_currentRowChanged(int row);
  void on_buttonBox_clicked(QAbstractButton* pButton);
  void on_checkboxLeapEnable_toggled(bool checked);
  void on_checkboxWacomUsePressure_toggled(bool checked);
  void on_buttonWacomReset_clicked();
  void OnWacomSliderDoubleClicked();

private:
  struct PressureRow
  {
    QCheckBox* mpCheck;
    QSliderClickNGo* mpSlider;
    QSpinBox* mpSpin;
  };
  // In the order rows are loaded and saved.
  std::array<PressureRow, PRESSURE_ROWS> PressureRows() const;

  void LoadSettings();
  void SaveSettings();

  Ui_DialogPreferences* mpUi;
  PainterQtInterface* mpPainter = nullptr;
  // A pressure row's check box to the name of the parameter it drives,
  // taken from the live parameter when the settings are loaded.
  QHash<QWidget*, QString> mWacomParameterNames;
  bool mSettingsLoaded = false;
};

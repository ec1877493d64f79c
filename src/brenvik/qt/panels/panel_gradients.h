#pragma once

#include <memory>
#include <vector>

#include <QColor>
#include <QImage>
#include <QModelIndex>
#include <QWidget>

#include "color_a.h"

class ColorButton;
class ColorsModel;
class ColorsView;
class Gradient;
class GradientsModel;
class GradientsView;
class PainterQtInterface;
class QButtonGroup;
class QPushButton;
class Ui_PanelGradients;

// The colour and gradient panel ("Palette"): the basic colour or the
// nine-stop gradient the brushes paint with, with the swatch and gradient
// libraries. Once bound to the painting core it keeps the palette in step
// with every change; before that it changes only its own widgets.
class PanelGradients : public QWidget
{
  Q_OBJECT

public:
  explicit PanelGradients(QWidget* pParent = nullptr);
  ~PanelGradients() override;

  PanelGradients(PanelGradients const&) = delete;
  PanelGradients& operator=(PanelGradients const&) = delete;

  QSize sizeHint() const override { return QSize(200, 300); }

  // Not owned.
  void SetPainter(PainterQtInterface* pPainter) { mPainter = pPainter; }
  // Binds the panel to the palette; a later call binds anew.
  void PainterInitializationFinished();

  // Gradient mode: the brushes paint with the gradient, not the basic colour.
  bool IsGradientUsed() const;
  // The foreground and background swatches.
  QColor GetBasicColor() const;
  QColor GetBgColor() const;

  // Carries the working gradient into the stop widgets and, once bound, into
  // the palette.
  void UpdateGradient();
  void UpdatePreview();

  // Paints the working gradient into the palette's colour table; posted to
  // the painting tick by UpdateGradient.
  void RunColorTableJob();

  int GetCurrentStop() const { return mCurrentStop; }
  GradientsModel* GetGradientsModel() const { return mGradientsModel.get(); }
  ColorsModel* GetColorsModel() const { return mColorsModel.get(); }

  // The working gradient the panel edits; the presets panel stores it with
  // a preset and the canvas widget asks for it as the current gradient.
  std::unique_ptr<Gradient> mGradient;

signals:
  void ParametersChanged();

public slots:
  // Takes the gradient and switches to gradient mode.
  void SetGradient(Gradient const& gradient);
  // Takes the colour and switches to colour mode.
  void SetBasicColor(QColor color);
  void SetBasicColor(ColorAuc const& color);
  void SetBgColor(QColor color);
  void SwitchOnGradient();
  void on_buttonUseGradient_toggled(bool checked);
  void on_buttonUseColor_toggled(bool checked);
  void on_color_clicked();
  void on_colorBg_clicked();
  void OnCColorChanged(QColor color);
  void on_spinboxHue_valueChanged(int value);
  void on_spinboxSat_valueChanged(int value);
  void on_spinboxLum_valueChanged(int value);
  void OnDoubleClicked_color0();
  void OnDoubleClicked_color1();
  void OnDoubleClicked_color2();
  void OnDoubleClicked_color3();
  void OnDoubleClicked_color4();
  void OnDoubleClicked_color5();
  void OnDoubleClicked_color6();
  void OnDoubleClicked_color7();
  void OnDoubleClicked_color8();
  void OnButtonColorChanged_color0(QColor color);
  void OnButtonColorChanged_color1(QColor color);
  void OnButtonColorChanged_color2(QColor color);
  void OnButtonColorChanged_color3(QColor color);
  void OnButtonColorChanged_color4(QColor color);
  void OnButtonColorChanged_color5(QColor color);
  void OnButtonColorChanged_color6(QColor color);
  void OnButtonColorChanged_color7(QColor color);
  void OnButtonColorChanged_color8(QColor color);
  void OnButtonColorDropped_color0(QColor oldColor, QColor color, QObject* pSource);
  void OnButtonColorDropped_color1(QColor oldColor, QColor color, QObject* pSource);
  void OnButtonColorDropped_color2(QColor oldColor, QColor color, QObject* pSource);
  void OnButtonColorDropped_color3(QColor oldColor, QColor color, QObject* pSource);
  void OnButtonColorDropped_color4(QColor oldColor, QColor color, QObject* pSource);
  void OnButtonColorDropped_color5(QColor oldColor, QColor color, QObject* pSource);
  void OnButtonColorDropped_color6(QColor oldColor, QColor color, QObject* pSource);
  void OnButtonColorDropped_color7(QColor oldColor, QColor color, QObject* pSource);
  void OnButtonColorDropped_color8(QColor oldColor, QColor color, QObject* pSource);
  void on_color0_pressed();
  void on_color1_pressed();
  void on_color2_pressed();
  void on_color3_pressed();
  void on_color4_pressed();
  void on_color5_pressed();
  void on_color6_pressed();
  void on_color7_pressed();
  void on_color8_pressed();
  void on_buttonFlip_clicked();
  void on_buttonRotate_clicked();
  void on_dialHue_valueChanged(int value);
  void on_dialSat_valueChanged(int value);
  void on_dialLum_valueChanged(int value);
  void on_buttonSaveGradient_clicked();
  void on_buttonRemoveGradient_clicked();
  void on_buttonSaveColor_clicked();
  void on_buttonRemoveColor_clicked();
  void GradientsViewItemClicked(QModelIndex index);
  void ColorsViewItemClicked(QModelIndex index);
  void GradientsViewSelectionChanged(int row);
  void ColorsViewSelectionChanged(int row);
  void on_spinboxTimeValue_valueChanged(int value);
  void on_checkboxUseGradientTiming_toggled(bool checked);
  void SetColorG(QColor color);

protected:
  void resizeEvent(QResizeEvent* event) override;

private:
  enum class DialKind
  {
    HUE,
    SATURATION,
    LIGHTNESS
  };

  void UpdateColorMode();
  void UpdateSpinboxesFromColor(QColor const& color);
  void ApplySpinboxes();
  void SelectStop(int stop);
  void OnStopPressed(int stop);
  void OnStopColorChanged(int stop, QColor const& color);
  void OnStopColorDropped(int stop, QColor const& oldColor, QColor const& color, QObject* pSource);
  void OnDial(DialKind kind, int value);
  void CreateLibraries();

  Ui_PanelGradients* ui;
  std::vector<ColorButton*> mColorButtons;
  std::vector<QPushButton*> mCheckButtons;
  int mCurrentStop = 0;
  int mDialHuePrev = 50;
  int mDialLumPrev = 50;
  int mDialSatPrev = 50;
  std::unique_ptr<GradientsModel> mGradientsModel;
  GradientsView* mGradientsView = nullptr;
  std::unique_ptr<ColorsModel> mColorsModel;
  ColorsView* mColorsView = nullptr;
  PainterQtInterface* mPainter = nullptr;
  bool mInitialized = false;
  QButtonGroup* mStopGroup = nullptr;
  // The colour-table job paints into this, kept between jobs.
  QImage mTableImage;
};

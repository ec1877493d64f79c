#pragma once

#include <functional>
#include <memory>

#include <QString>
#include <QWidget>

#include "color_a.h"

class BrushPreset;
class BrushPresetsModel;
class BrushPresetsView;
class Gradient;
class PainterQtInterface;
class RemoteData;
class Ui_PanelBrushPresets;

// The brush presets panel: the preset library, applying the chosen preset
// to the flame brush (with its colour and blend mode when asked), saving a
// drawn brush icon as a new preset, deleting presets and sharing them.
class PanelBrushPresets : public QWidget
{
  Q_OBJECT

public:
  explicit PanelBrushPresets(QWidget* pParent = nullptr);
  ~PanelBrushPresets() override;

  PanelBrushPresets(PanelBrushPresets const&) = delete;
  PanelBrushPresets& operator=(PanelBrushPresets const&) = delete;

  QSize sizeHint() const override { return QSize(200, 200); }

  // Not owned.
  void SetPainter(PainterQtInterface* pPainter) { mPainter = pPainter; }
  PainterQtInterface* GetPainter() const { return mPainter; }
  void PainterInitializationFinished();

  // Qt children of the panel.
  BrushPresetsModel* GetBrushPresetsModel() const { return mpModel; }
  BrushPresetsView* GetBrushPresetsView() const { return mpView; }
  // The client of the share requests; owned.
  RemoteData* GetRemoteData() const { return mpRemoteData.get(); }

  // Time-out of a share request.
  static constexpr int SHARE_TIMEOUT_MS = 5000;
  // The digest that shows the online library a share comes from us: SHA-256
  // of the e-mail address, the brush name and the salt, as Base32 text.
  static QString ShareDigest(QString const& email, QString const& brushName, QString const& salt);
  // The address a share is answered at: the gallery account's, else the
  // one the feedback form keeps.
  static QString ShareEmail();

  // Applies the scratch preset: the flame brush always, the colour or
  // gradient and the blend mode as the check boxes say. A preset that does
  // not decode leaves the brush as it was.
  void ApplySelectedPreset();

  // The colour panel's working gradient, stored with a new preset; not owned.
  Gradient* mpGradient = nullptr;
  // Whether the colour panel is in basic-colour mode; true until the main
  // window asks the colour panel instead.
  std::function<bool()> mIsColorUsed = [] { return true; };

signals:
  void BrushParametersChanged();
  void ChangeBasicColor(ColorAuc const& color);
  void ChangeGradient(Gradient const& gradient);

public slots:
  // The brush icon drawn in the canvas's brush-icon mode, to be kept under
  // the name.
  void SaveNewBrush(QString name);
  void ViewSelectionChanged(int idx);
  void OnPublishBegin();
  void OnPublishEnd();
  void on_buttonNew_clicked();
  void on_buttonDelete_clicked();
  // Uploads the selected preset to the online brush library, after a Yes.
  void on_buttonShare_clicked();

private:
  std::unique_ptr<Ui_PanelBrushPresets> mpUi;
  std::unique_ptr<BrushPreset> mpScratch;
  PainterQtInterface* mPainter = nullptr;
  BrushPresetsModel* mpModel = nullptr;
  BrushPresetsView* mpView = nullptr;
  std::unique_ptr<RemoteData> mpRemoteData;
};

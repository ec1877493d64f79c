#pragma once

#include <functional>

#include <QColor>
#include <QHash>
#include <QPointer>
#include <QWidget>

#include "layers_view.h"

class LayerManager;
class LayersView;
class PainterQtInterface;
class Parameter;
class Ui_PanelLayers;

// The layers panel: the layer list over the painting core's layers model,
// the blend mode and opacity of the layers, the background colour strip and
// the row of layer commands (panel_layers_commands.cpp).
class PanelLayers : public QWidget
{
  Q_OBJECT

public:
  explicit PanelLayers(QWidget* pParent = nullptr);
  ~PanelLayers() override;

  PanelLayers(PanelLayers const&) = delete;
  PanelLayers& operator=(PanelLayers const&) = delete;

  QSize sizeHint() const override { return QSize(200, 300); }

  // Not owned; the list shows the painter's layers model from here on.
  void SetPainter(PainterQtInterface* pPainter);
  // Links the controls to the layer manager (its listeners are registered
  // once per manager).
  void PainterInitializationFinished();
  // After every new artwork.
  void PainterArtworkInitialized();

  PainterQtInterface* GetPainter() const { return mPainter; }
  LayersView* GetLayersView() const { return mLayersView; }
  LayersSelectionModel* GetSelectionModel() const { return mSelectionModel; }

  // The combo box's index of a blend mode and back; 0 for one never stored.
  int BlendModeToIndex(int mode) const { return mBlendModeToIndex.value(mode, 0); }
  int IndexToBlendMode(int index) const { return mIndexToBlendMode.value(index, 0); }

signals:
  void LayersCountChanged();
  void ImportPicture();
  void ExportLayerToPhotoshop();

public slots:
  // Repaints the thumbnail of the layer with the id.
  void LayerChanged(int layerId);
  // Selects the current layer's row alone.
  void SelectCurrentLayer();

  // Layer commands. The ones that restructure the stack post their body into
  // the painting loop (run at once when posted from inside it); a body that
  // finds a vector layer being re-rendered does nothing. Without a painter
  // nothing happens.
  void CreateNewBitmapLayer();
  void CreateNewBitmapLayer_Process();
  void CreateNewEditableLayer();
  void CreateNewEditableLayer_Process();
  void DuplicateLayer();
  // The selected vector layers become bitmap layers, as one undo step.
  void ConvertLayerToBitmap();
  // Merges the selected layers; a single one merges with the layer below.
  void CollapseLayer();
  // Never deletes the last layer.
  void DeleteLayer();

  // Progress of a vector layer's re-render, shown in its thumbnail cell.
  void CreateProgressBar(int i, int iMax, int id, bool quality);
  // Flips the visibility of each selected layer on its own; no undo step.
  void ChangeCurrentLayerVisibility();
  void OnLayersCountChanged() {}

  void on_buttonNew_clicked();
  void on_buttonNewEditable_clicked();
  void on_buttonDuplicate_clicked();
  void DuplicateSelectedLayer_Process();
  void on_buttonCollapse_clicked();
  void CollapseSelectedLayers_Process();
  void on_buttonDelete_clicked();
  void DeleteSelectedLayers_Process();
  // The body ConvertLayerToBitmap posts.
  void ConvertLayerToBitmap_Process();

  // The blend mode of the current layer only, whatever else is selected.
  void on_comboboxBlending_currentIndexChanged(int index);
  // The opacity of every selected layer.
  void on_spinboxOpacity_valueChanged(int val);

  // The list's selection is locked while a vector layer is re-rendered.
  void OnStrokeRepaintThreadStarted();
  void OnStrokeRepaintThreadFinished(bool highQuality, bool doCreateActionAfterRepaint, bool doRestart);

  // Clears the current layer as one undo step.
  void on_buttonClean_clicked();
  void on_buttonImportImage_clicked();
  // Mixes the current layer onto the one below it, as one undo step there.
  void on_buttonBlendToLayerBelow_clicked();
  void BlendToLayerBelow_Process();
  void on_buttonExportToPhotoshop_clicked();

  // The background colour under all layers: its alpha (0 or 255) says
  // whether it shows.
  void on_colorBg_clicked();
  void on_checkboxBg_toggled(bool checked);
  void OnBgColorChanged(QColor c);

private:
  LayerManager* Manager() const;
  // The layer manager's listeners: they move the controls without making
  // them write anything back.
  void ShowLayerParameter(Parameter* pParameter);
  void ShowBackgroundColor(unsigned char r, unsigned char g, unsigned char b, unsigned char a);
  // Repaints a cell of the layer's row; nothing for an unknown id.
  void RepaintCell(int layerId, int column);
  // Posts a command body into the painting loop.
  void PostCommand(void (PanelLayers::*body)());
  // Runs a body that restructures the stack, unless a vector layer is being
  // re-rendered: then the command is dropped.
  void RunUnlessRepainting(std::function<void()> const& body);

  Ui_PanelLayers* ui;
  LayersView* mLayersView;
  PainterQtInterface* mPainter = nullptr;
  // A child of the layers model, which may go first.
  QPointer<LayersSelectionModel> mSelectionModel;
  QHash<int, int> mBlendModeToIndex;
  QHash<int, int> mIndexToBlendMode;
  // The layer manager whose listeners are ours.
  LayerManager* mListenedManager = nullptr;
};

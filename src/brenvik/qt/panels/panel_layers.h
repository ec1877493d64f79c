#pragma once

#include <functional>

#include <QWidget>

class LayersView;
class PainterQtInterface;

// The layers panel: the layer list over the painting core's layers model,
// with the blend mode, opacity and layer commands around it. So far the list,
// bound to the model once the core exists, and the layer commands
// (panel_layers_commands.cpp); the controls and buttons come later.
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
  void PainterInitializationFinished();
  // After every new artwork.
  void PainterArtworkInitialized();

  PainterQtInterface* GetPainter() const { return mPainter; }
  LayersView* GetLayersView() const { return mLayersView; }

signals:
  void LayersCountChanged();
  void ImportPicture();
  void ExportLayerToPhotoshop();

public slots:
  // Repaints the thumbnail of the layer with the id.
  void LayerChanged(int layerId);
  // Selects the current layer's row alone.
  void SelectCurrentLayer();
  // Progress of a vector layer's re-render, shown in its thumbnail cell.
  void CreateProgressBar(int i, int iMax, int id, bool quality);
  void OnLayersCountChanged() {}

  // Layer commands. The ones that restructure the stack post their body into
  // the painting loop (run at once when posted from inside it); a body that
  // finds a vector layer being re-rendered does nothing. Without a painter
  // nothing happens.
  void CreateNewBitmapLayer();
  void CreateNewBitmapLayer_Process();
  void CreateNewEditableLayer();
  void CreateNewEditableLayer_Process();
  void DuplicateLayer();
  void DuplicateSelectedLayer_Process();
  // Merges the selected layers; a single one merges with the layer below.
  void CollapseLayer();
  void CollapseSelectedLayers_Process();
  // Never deletes the last layer.
  void DeleteLayer();
  void DeleteSelectedLayers_Process();
  // The selected vector layers become bitmap layers, as one undo step.
  void ConvertLayerToBitmap();
  // Flips the visibility of each selected layer on its own; no undo step.
  void ChangeCurrentLayerVisibility();

private:
  // Repaints the cell of the layer's thumbnail; nothing for an unknown id.
  void RepaintThumbnail(int layerId);
  // Posts a command body into the painting loop.
  void PostCommand(void (PanelLayers::*body)());
  // Runs a body that restructures the stack, unless a vector layer is being
  // re-rendered: then the command is dropped.
  void RunUnlessRepainting(std::function<void()> const& body);

  LayersView* mLayersView;
  PainterQtInterface* mPainter = nullptr;
};

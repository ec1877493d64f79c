#pragma once

#include <QWidget>

class LayersView;
class PainterQtInterface;

// The layers panel: the layer list over the painting core's layers model,
// with the blend mode, opacity and layer commands around it. So far the list
// alone, bound to the model once the core exists; the controls and commands
// come later.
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

private:
  // Repaints the cell of the layer's thumbnail; nothing for an unknown id.
  void RepaintThumbnail(int layerId);

  LayersView* mLayersView;
  PainterQtInterface* mPainter = nullptr;
};

#pragma once

#include <QAbstractTableModel>
#include <QPixmap>
#include <QVariant>

class Actions;
class Layer;
class LayerManager;

// The layer stack as a table: one row per position (row 0 the top), columns
// visibility, thumbnail, name and opacity. It is also the route by which the
// stack's rows change, so attached views stay in step; the row commands that
// create, duplicate, merge, convert, delete and move layers are members, and
// each records at most one undo step in the history it is given.
class LayersModel : public QAbstractTableModel
{
  Q_OBJECT

public:
  enum Column
  {
    COLUMN_VISIBILITY = 0,
    COLUMN_THUMBNAIL = 1,
    COLUMN_NAME = 2,
    COLUMN_OPACITY = 3,
    COLUMN_COUNT = 4
  };

  // Neither pointer is owned.
  LayersModel(LayerManager* pLayerManager, Actions* pActions, QObject* pParent = nullptr);

  int rowCount(QModelIndex const& parent = QModelIndex()) const override;
  int columnCount(QModelIndex const& parent = QModelIndex()) const override;
  QVariant data(QModelIndex const& index, int role = Qt::DisplayRole) const override;
  // Edit role only: on the visibility column it toggles the layer's
  // visibility (whatever the value) and answers false; on the name column it
  // renames the layer. Neither records an undo step.
  bool setData(QModelIndex const& index, QVariant const& value, int role = Qt::EditRole) override;
  QVariant headerData(int section, Qt::Orientation orientation, int role = Qt::DisplayRole) const override;
  Qt::ItemFlags flags(QModelIndex const& index) const override;
  Qt::DropActions supportedDropActions() const override;

  // A new artwork's first layers are made in the layer manager directly,
  // inside a reset of the model.
  using QAbstractTableModel::beginResetModel;
  using QAbstractTableModel::endResetModel;

  // Hooks the layer's opacity, visibility and thumbnail to its row: their
  // changes refresh the row's cells, and the opacity shows on a 0 to 100
  // scale. The hooks live as long as the layer (also while it is out of the
  // stack); a layer set up twice is hooked twice.
  void SetupLayerParameters(Layer* pLayer);
  // The same for every layer of the stack (after a new artwork).
  void SetupAllLayerParameters();
  // For a layer just brought into the stack: hooks it, makes it current and
  // composes it.
  void ActivateLayer(Layer* pLayer);

  LayerManager* GetLayerManager() const { return mpLayerManager; }
  Actions* GetActions() const { return mpActions; }

  // The progress pixmap a row shows while its layer is re-rendered: the
  // decile of the last report (0 to 10), or -1 when the row shows its
  // thumbnail.
  int GetProgressDecile(int layerId) const;

public slots:
  // The stroke re-render's progress: step i of iMax for the layer with the
  // id, in the full-quality pass or the preview.
  void CreateProgressBar(int i, int iMax, int id, bool quality);

private:
  void EmitCellChanged(int layerId, int column);

  LayerManager* mpLayerManager;
  Actions* mpActions;
  int mProgressI = 0;
  int mProgressIMax = 0;
  int mProgressLayerId = -1;
  bool mProgressQuality = false;
};

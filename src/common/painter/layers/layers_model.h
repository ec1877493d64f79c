#pragma once

#include <functional>
#include <memory>
#include <vector>

#include <QAbstractTableModel>
#include <QPixmap>
#include <QString>
#include <QVariant>

#include "layer.h"

class Action;
class Actions;
class LayerBitmap;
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

  // Row commands. Each announces its row changes to the views, records at
  // most one undo step and keeps the steps it runs inside from recording.
  // A layer taken out of the stack lives on while an undo step holds it and
  // is freed with the last such step.

  // Puts a layer object (back) into the stack at the row, clamped into the
  // stack, makes it current and composes. Records nothing.
  void InsertLayerRow(Layer* pLayer, int row);
  // Takes the layer at the row out of the stack and composes. Refused while
  // the stack holds fewer than 2 layers, and for a row outside it. Records
  // nothing.
  void RemoveLayerRow(int row);
  // Moves the row at from so that it lands before the row at to (for a move
  // down, to is the target row + 1). A move onto itself, or outside the
  // stack, does nothing. With record, the move is an undo step.
  void MoveRow(int from, int to, bool record);
  // A row dropped in the layer list.
  void MoveRow_Action(int from, int to) { MoveRow(from, to, true); }

  // A new transparent layer of the kind ("Layer " and id + 1) at the row,
  // clamped into 0 .. row count; it becomes current and is an undo step.
  // Null, with the error shown and the stack unchanged, for another kind or
  // when it cannot be made.
  Layer* CreateLayer(LayerType::Enum type, int row);
  // A copy of the layer at the row, with its kind, content and parameters,
  // put directly above it under a name like "Layer 1 (2)"; it becomes
  // current. Records nothing. Null when there is no layer there or the copy
  // cannot be made (the error is shown).
  Layer* DuplicateLayer(int row);
  // Copies each listed row in turn (later rows follow the insertions); one
  // undo step for all copies.
  void DuplicateLayers(std::vector<int> rows);
  // Merges the visible layers at the rows into one new bitmap layer
  // ("Merged " and their names, top first, joined by ", ") at the topmost
  // row, removes all of them and makes it current; one undo step. Null for
  // fewer than 2 distinct rows of the stack, or when the layer cannot be made.
  Layer* CollapseLayers(std::vector<int> rows);
  // Replaces the layer at the row by a new bitmap layer with its pixels and
  // name (default opacity, visibility and blend mode) and makes that
  // current. Records nothing: the layers panel records the conversion.
  Layer* ConvertLayersToBitmapLayers(int row);
  // Removes the rows (taken ascending, each once) as one undo step, but
  // never every layer (the last entry of a list naming them all is dropped). Returns the rows as removed one
  // after the other, each counted in the stack left by the removals before.
  std::vector<int> DeleteLayers(std::vector<int> rows);

  // The name of a copy: "Layer 1" and "Layer 1 (2)" both give "Layer 1 (n)"
  // with the smallest n from 2 that no layer of the stack uses (at most 1000).
  QString MakeUniqueName(QString name) const;
  // The name of a new layer: the name itself while no layer has it, else
  // "name 02", "name 03", ... (at most 1000).
  QString MakeUniqueLayerName(QString name) const;

  // Holds back the compositions that row changes ask for until the
  // outermost batch ends, which composes the canvas once: a command or step
  // that changes many rows costs one composition, not one per row.
  class RenderBatch
  {
  public:
    explicit RenderBatch(LayersModel* pModel);
    ~RenderBatch();
    RenderBatch(RenderBatch const&) = delete;
    RenderBatch& operator=(RenderBatch const&) = delete;

  private:
    LayersModel* mpModel;
  };

  // Hands a step to the history. A step that cannot be recorded leaves a
  // history that no longer matches the stack: it is cleared and the user is
  // told.
  void RecordAction(Action* pAction);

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
  // Composes the canvas with the current layer, or leaves that to the end
  // of the running batch.
  void RenderAfterRowChange();
  // The layer at the row; null outside the stack.
  LayerBitmap* BitmapAtRow(int row) const;
  // Brings a new layer object into the stack at the row (recording off),
  // hooks it, makes it current and composes; beforeEnd runs before the
  // views hear of the row.
  void InsertNewLayerRow(std::unique_ptr<Layer> layer, int row, std::function<void()> const& beforeEnd);

  LayerManager* mpLayerManager;
  Actions* mpActions;
  int mProgressI = 0;
  int mProgressIMax = 0;
  int mProgressLayerId = -1;
  bool mProgressQuality = false;
  int mRenderBatches = 0;
  bool mRenderPending = false;
};

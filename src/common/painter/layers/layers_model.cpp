/*
 * Presents the layer stack to Qt views as a flat table: one row per position, with columns for
 * visibility, thumbnail, name and opacity, each read from the layer at that position. Edits toggle
 * visibility or rename a layer. Progress state stored by CreateProgressBar replaces one layer's
 * thumbnail with a drawn bar while a pass runs. SetupLayerParameters hooks each layer's opacity,
 * visibility and thumbnail changes to EmitCellChanged, which moves to the model's thread and finds
 * the row by id before emitting dataChanged.
 */
#include "layers_model.h"

#include <cmath>
#include <memory>

#include <QCoreApplication>
#include <QMetaObject>
#include <QPainter>
#include <QPen>
#include <QPointer>
#include <QThread>
#include <QVector>

#include "actions.h"
#include "core_resources.h"
#include "image_qimage.h"
#include "layer_bitmap.h"
#include "layer_manager.h"

namespace {

QPixmap* gProgressPixmap = nullptr;

void DeleteProgressPixmap()
{
  delete gProgressPixmap;
  gProgressPixmap = nullptr;
}

// One shared 28 x 21 picture, drawn again for every request: a single line
// for the preview, a comb that grows with the decile for the full-quality pass.
QPixmap const& ProgressPixmap(int decile, bool quality)
{
  if (!gProgressPixmap) {
    gProgressPixmap = new QPixmap(28, 21);
    // Pixmaps must go while the application still exists.
    qAddPostRoutine(DeleteProgressPixmap);
  }
  // The shared pixmap is wiped and drawn again on every call.
  gProgressPixmap->fill(QColor(80, 80, 80, 255));
  QPainter painter(gProgressPixmap);
  painter.setPen(QPen(QColor(164, 164, 164, 255), 1, Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin));
  // The preview, or a decile below 2, draws one line. A quality pass at decile 5 draws five lines,
  // at x 0, 3, 6, 9 and 12.
  const int lines = quality && decile >= 2 ? decile : 1;
  for (int i = 0; i < lines; ++i)
    painter.drawLine(3 * i, 0, 3 * i, 21);
  return *gProgressPixmap;
}

QString EyeIcon(bool visible, bool editable)
{
  // Editable layers get their own eye icons.
  if (editable)
    return visible ? QStringLiteral(":/icons/final/eye-visible-vector.png")
                   : QStringLiteral(":/icons/final/eye-invisible-vector.png");
  return visible ? QStringLiteral(":/icons/final/eye-visible.png") : QStringLiteral(":/icons/final/eye-invisible.png");
}

}  // namespace

LayersModel::LayersModel(LayerManager* pLayerManager, Actions* pActions, QObject* pParent)
  : QAbstractTableModel(pParent), mpLayerManager(pLayerManager), mpActions(pActions)
{
  // Registered so that QVector<int> can travel in queued signals.
  qRegisterMetaType<QVector<int>>("QVector<int>");
  InitCoreResources();
}

int LayersModel::rowCount(QModelIndex const& parent) const
{
  // The table is flat: only the root has rows, one per layer position.
  if (parent.isValid() || !mpLayerManager)
    return 0;
  return mpLayerManager->GetLayersCount();
}

int LayersModel::columnCount(QModelIndex const& parent) const
{
  return parent.isValid() ? 0 : COLUMN_COUNT;
}

int LayersModel::GetProgressDecile(int layerId) const
{
  if (layerId != mProgressLayerId)
    return -1;
  // Example: 37 of 100 gives 100 / 100 = 1, then 37 / 1 = 37, then 3.7, which truncates to decile
  // 3.
  const double g = std::trunc(static_cast<float>(mProgressI / (mProgressIMax / 100.0)) / 10.0);
  // A total of 0 gives no number at all.
  if (!(g >= 0.0 && g <= 10.0))
    return -1;
  const int decile = static_cast<int>(g);
  // A quality pass that has reached 10 shows the thumbnail again instead of a full bar.
  return mProgressQuality && decile == 10 ? -1 : decile;
}

QVariant LayersModel::data(QModelIndex const& index, int role) const
{
  // Rows past the stack's size give empty cells.
  if (index.row() < 0 || index.column() < 0 || !index.model() || index.row() >= rowCount())
    return QVariant();
  auto* layer = dynamic_cast<LayerBitmap*>(mpLayerManager->GetLayerAt(index.row()));
  if (!layer)
    return QVariant();

  switch (index.column()) {
  case COLUMN_VISIBILITY:
    if (role == Qt::DisplayRole) {
      const bool visible = layer->GetParameters().GetBool(LayerParameterIds::VISIBLE)->mValue;
      return QPixmap(EyeIcon(visible, layer->GetType() == LayerType::EDITABLE));
    }
    break;
  case COLUMN_THUMBNAIL:
    if (role == Qt::DisplayRole) {
      const int decile = GetProgressDecile(layer->GetId());
      // While a progress pass runs on this layer, the drawn bar replaces its thumbnail.
      if (decile >= 0)
        return ProgressPixmap(decile, mProgressQuality);
      return QPixmap::fromImage(layer->GetThumbnailShown());
    }
    break;
  case COLUMN_NAME:
    if (role == Qt::DisplayRole || role == Qt::EditRole)
      return QString::fromStdString(layer->mName);
    break;
  case COLUMN_OPACITY:
    if (role == Qt::DisplayRole) {
      ParameterFloat const* opacity = layer->GetParameters().GetFloat(LayerParameterIds::OPACITY);
      // Shown on the parameter's input scale, which SetupLayerParameters sets to 0 to 100, with up
      // to 6 significant digits.
      return QString::number(static_cast<double>(opacity->ToInput(opacity->mValue)), 'g', 6);
    }
    break;
  default:
    break;
  }
  return QVariant();
}

bool LayersModel::setData(QModelIndex const& index, QVariant const& value, int role)
{
  if (role != Qt::EditRole || !index.isValid() || index.row() >= rowCount())
    return false;
  auto* layer = dynamic_cast<LayerBitmap*>(mpLayerManager->GetLayerAt(index.row()));
  if (!layer)
    return false;
  switch (index.column()) {
  case COLUMN_VISIBILITY: {
    ParameterBool* visible = layer->GetParameters().GetBool(LayerParameterIds::VISIBLE);
    // Toggles whatever value was passed. ProcessOnChange runs the layer's hooks, including the
    // model's own visibility hook.
    visible->mValue = !visible->mValue;
    visible->ProcessOnChange();
    emit dataChanged(index, index, QVector<int>());
    // The toggle has happened; the view is not to take the value as stored.
    return false;
  }
  case COLUMN_NAME:
    layer->mName = value.toString().toStdString();
    emit dataChanged(index, index);
    return true;
  default:
    return false;
  }
}

QVariant LayersModel::headerData(int section, Qt::Orientation orientation, int role) const
{
  if (orientation != Qt::Horizontal || role != Qt::DisplayRole)
    return QVariant();
  // Only the first two sections get labels.
  if (section == 0)
    return tr("Visibility");
  if (section == 1)
    return tr("Name");
  return QVariant();
}

Qt::ItemFlags LayersModel::flags(QModelIndex const& index) const
{
  // The space below the rows takes drops only: the toolkit gives the root
  // no other flags.
  if (index.row() < 0 || index.column() < 0)
    return Qt::ItemIsDropEnabled;
  Qt::ItemFlags f = Qt::ItemIsSelectable | Qt::ItemIsEnabled | Qt::ItemIsDropEnabled;
  // An invalid index has no model, so only real cells can be dragged.
  if (index.model())
    f |= Qt::ItemIsDragEnabled;
  if (index.column() == COLUMN_NAME)
    f |= Qt::ItemIsEditable;
  return f;
}

Qt::DropActions LayersModel::supportedDropActions() const
{
  // Rows can only be moved; drops never copy.
  return Qt::MoveAction;
}

void LayersModel::CreateProgressBar(int i, int iMax, int id, bool quality)
{
  // Only stores the state, with no signal; views see it at their next data call for that row.
  mProgressI = i;
  mProgressIMax = iMax;
  mProgressLayerId = id;
  mProgressQuality = quality;
}

void LayersModel::EmitCellChanged(int layerId, int column)
{
  // The repaint thread refreshes thumbnails while it paints; views hear of it
  // on the model's own thread, once the row is looked up there.
  if (QThread::currentThread() != thread()) {
    QPointer<LayersModel> self(this);
    QMetaObject::invokeMethod(
      this,
      [self, layerId, column] {
        if (self)
          self->EmitCellChanged(layerId, column);
      },
      Qt::QueuedConnection);
    return;
  }
  if (!mpLayerManager)
    return;
  // The row is looked up by id when the signal is sent, since the layer may have moved or left the
  // stack since the request.
  const int row = mpLayerManager->FindLayerPosition(layerId);
  if (row < 0)
    return;
  const QModelIndex cell = index(row, column);
  emit dataChanged(cell, cell);
}

void LayersModel::SetupLayerParameters(Layer* pLayer)
{
  auto* layer = dynamic_cast<LayerBitmap*>(pLayer);
  if (!layer)
    return;
  RecordingLock lock(mpActions);
  const int id = layer->GetId();
  // Layers can outlive the model (in undo steps); their hooks check it.
  QPointer<LayersModel> self(this);

  ParameterFloat* opacity = layer->GetParameters().GetFloat(LayerParameterIds::OPACITY);
  opacity->mInMin = 0.0f;
  opacity->mInMax = 100.0f;
  // Both lists run now so that existing listeners see the new 0 to 100 input range.
  opacity->mOnChangeCallbacks.Process(opacity);
  opacity->mOnChangeCallbacksTyped.Process(opacity);
  auto opacityChanged = [self, id](ParameterFloat*) {
    if (self)
      self->EmitCellChanged(id, COLUMN_OPACITY);
  };
  opacity->mOnChangeCallbacksTyped.Add(opacityChanged);
  // Called once at once so the view shows the present opacity.
  opacityChanged(opacity);

  ParameterBool* visible = layer->GetParameters().GetBool(LayerParameterIds::VISIBLE);
  auto visibleChanged = [self, id](ParameterBool*) {
    if (self)
      self->EmitCellChanged(id, COLUMN_VISIBILITY);
  };
  visible->mOnChangeCallbacksTyped.Add(visibleChanged);
  // Called once so the view shows the present visibility.
  visibleChanged(visible);

  // Thumbnail updates, which may come from the repaint thread, reach the views through
  // EmitCellChanged's move to the model's thread.
  layer->GetThumbnail()->AddUpdateCallback(
    [self, id](BoundingBox<int> const&) {
      if (self)
        self->EmitCellChanged(id, COLUMN_THUMBNAIL);
    },
    true);
}

void LayersModel::SetupAllLayerParameters()
{
  if (!mpLayerManager)
    return;
  // Hooks every layer in the stack, in position order.
  for (int row = 0; row < mpLayerManager->GetLayersCount(); ++row)
    SetupLayerParameters(mpLayerManager->GetLayerAt(row));
}

void LayersModel::ActivateLayer(Layer* pLayer)
{
  SetupLayerParameters(pLayer);
  // The position is looked up by id, so the layer must already be in the stack.
  mpLayerManager->SetCurrentLayer(mpLayerManager->GetLayerPosition(pLayer->GetId()));
  RenderAfterRowChange();
}

#include "layers_model.h"

#include <set>

#include <QRegularExpression>

#include "layer_bitmap.h"
#include "layer_manager.h"

namespace {

// Layer names come from documents and other programs' files, so a name goes
// into a pattern only as literal text: "a(" or "(a+)+" must neither fail to
// compile nor make the search backtrack without end.
std::set<unsigned> NumbersAfter(LayerManager const* manager, QString const& name, QString const& suffixPattern)
{
  std::set<unsigned> taken;
  if (!manager)
    return taken;
  const QRegularExpression pattern(QRegularExpression::escape(name) + suffixPattern);
  for (int row = 0; row < manager->GetLayersCount(); ++row) {
    auto const* layer = dynamic_cast<LayerBitmap const*>(manager->GetLayerAt(row));
    if (!layer)
      continue;
    const QRegularExpressionMatch match = pattern.match(QString::fromStdString(layer->mName));
    if (match.hasMatch())
      taken.insert(match.captured(1).toUInt());
  }
  return taken;
}

// The smallest number from 2 that is not taken; 1000 once 2 to 999 all are.
int FirstFreeNumber(std::set<unsigned> const& taken)
{
  for (unsigned n = 2; n < 1000; ++n) {
    if (taken.count(n) == 0)
      return static_cast<int>(n);
  }
  return 1000;
}

}  // namespace

QString LayersModel::MakeUniqueName(QString name) const
{
  // A copy of a copy counts on from the original's name.
  static const QRegularExpression numbered(QStringLiteral("(.*)\\(\\d+\\)$"));
  const QRegularExpressionMatch match = numbered.match(name);
  if (match.hasMatch())
    name = match.captured(1).trimmed();

  std::set<unsigned> taken;
  if (!name.isEmpty())
    taken = NumbersAfter(mpLayerManager, name, QStringLiteral(" \\((\\d+)\\)"));
  // One pass over the markers: a "%1" inside the name stays text.
  return QStringLiteral("%1 (%2)").arg(name, QString::number(FirstFreeNumber(taken)));
}

QString LayersModel::MakeUniqueLayerName(QString name) const
{
  bool used = false;
  for (int row = 0; mpLayerManager && row < mpLayerManager->GetLayersCount() && !used; ++row) {
    auto const* layer = dynamic_cast<LayerBitmap const*>(mpLayerManager->GetLayerAt(row));
    used = layer && QString::fromStdString(layer->mName) == name;
  }
  if (!used)
    return name;
  const std::set<unsigned> taken = NumbersAfter(mpLayerManager, name, QStringLiteral(" (\\d{1,2})"));
  return QStringLiteral("%1 %2").arg(name, QStringLiteral("%1").arg(FirstFreeNumber(taken), 2, 10, QLatin1Char('0')));
}

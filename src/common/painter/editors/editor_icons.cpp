/*
 * Loads the editor markers from the core's resources once, on the first call, and hands them out
 * by reference.
 */
#include "editor_icons.h"

#include <array>

#include <QImage>
#include <QString>

#include "core_resources.h"

QImage const& EditorIcon::Get(Enum icon)
{
  // A function-local static, built on first use after InitCoreResources makes the resources
  // available.
  static const std::array<QImage, COUNT> icons = [] {
    InitCoreResources();
    std::array<QImage, COUNT> loaded;
    loaded[SNAP_KEY] = QImage(QStringLiteral(":/cursors/snap_key.png"));
    loaded[SNAP_NOKEY] = QImage(QStringLiteral(":/cursors/snap_nokey.png"));
    loaded[SNAP_KEY_DELETE] = QImage(QStringLiteral(":/cursors/snap_key_delete.png"));
    loaded[SNAP_NOKEY_DELETE] = QImage(QStringLiteral(":/cursors/snap_nokey_delete.png"));
    loaded[SNAP_CENTER] = QImage(QStringLiteral(":/cursors/snap_center.png"));
    return loaded;
  }();
  static const QImage none;
  // Out-of-range values get an empty image instead of an index past the array.
  return icon >= 0 && icon < COUNT ? icons[static_cast<std::size_t>(icon)] : none;
}

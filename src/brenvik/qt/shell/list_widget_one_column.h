#pragma once

#include <QListWidget>

// An icon list exactly one cell wide: every item gets the size of the
// largest one, and the widget is fixed to that width plus its frame.
class ListWidgetOneColumn : public QListWidget
{
  Q_OBJECT

public:
  explicit ListWidgetOneColumn(QWidget* pParent = nullptr);
  ~ListWidgetOneColumn() override;

  // Sizes the cells after the widest and the tallest item (the width plus
  // 5) and fixes the widget's width to one cell. Call once the items and
  // the icon size are set.
  void UpdateLayout();
};

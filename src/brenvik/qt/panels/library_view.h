#pragma once

#include <memory>

#include <QListView>

class StyleNoFocusRect;

// The strip of small items under the colour panel: gradients or swatches.
// It reports a row only for a left click that presses and releases on it,
// so keyboard moves and drags off an item choose nothing.
class LibraryView : public QListView
{
  Q_OBJECT

public:
  explicit LibraryView(QWidget* parent = nullptr);
  ~LibraryView() override;

  // The row of the first selected index, or -1.
  int SelectedRow() const;
  // No vertical scroll bar while the last item fits.
  void UpdateScrollBar();

  void PainterInitializationFinished() {}

signals:
  void SelectionChanged(int selectedRow);

protected:
  void mousePressEvent(QMouseEvent* event) override;
  void mouseReleaseEvent(QMouseEvent* event) override;
  void resizeEvent(QResizeEvent* event) override;

  int mPressX = 0;
  int mPressY = 0;

private:
  std::unique_ptr<StyleNoFocusRect> mpStyle;
};

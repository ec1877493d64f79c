#pragma once

#include <QDial>
#include <QString>

// A dial with a short text in its middle. Everything but the painting is
// the toolkit dial's, configured by the form that holds it.
class LabelDial : public QDial
{
  Q_OBJECT

public:
  explicit LabelDial(QWidget* parent = nullptr);
  ~LabelDial() override;

  // Assigned by the owner; shown from the next repaint on.
  QString mLabel;

protected:
  void paintEvent(QPaintEvent* event) override;
};

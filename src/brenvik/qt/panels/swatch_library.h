#pragma once

#include <vector>

#include <QAbstractListModel>
#include <QColor>
#include <QString>

#include "library_view.h"

// The colour swatches of the colour panel, kept in a perceptual order without
// duplicates and stored one "#rrggbb" line each in their text file. Every
// change is written at once. A file that exists but does not read is never
// written during the run.
class ColorsModel : public QAbstractListModel
{
  Q_OBJECT

public:
  enum class Order
  {
    SAME,
    BEFORE,
    AFTER,
    UNDECIDED
  };

  // The HSV and HSL values the order looks at, worked out once per colour.
  struct Measures
  {
    int h, s, v, l;
    bool chromatic, bright, dim;
  };

  static constexpr qint64 kMaxFileSize = 1024 * 1024;
  static constexpr int kMaxLines = 10000;
  static constexpr int kRandomSwatches = 100;

  ColorsModel(QString path, QObject* parent = nullptr);
  ~ColorsModel() override;

  int rowCount(QModelIndex const& parent = QModelIndex()) const override;
  QVariant data(QModelIndex const& index, int role = Qt::DisplayRole) const override;
  Qt::ItemFlags flags(QModelIndex const& index) const override;

  // Invalid for a row outside the list.
  QColor GetColor(int row) const;
  // Where a (being placed) stands against the listed b.
  static Order Compare(QColor const& a, QColor const& b);
  static Order Compare(Measures const& a, Measures const& b);
  // The row of the colour: where it was inserted, or where it already was.
  int AddColor(QColor const& color);
  void RemoveColor(int row);
  void Clear();
  // Both throw std::runtime_error on failure. Loading replaces the list.
  void LoadFromFile(QString const& path);
  void SaveToFile(QString const& path) const;

  // False once the file existed but did not read.
  bool IsStoring() const { return mStoring; }
  QString GetPath() const { return mPath; }

  void PainterInitializationFinished() {}

private:
  int Insert(QColor const& color);
  void Store();

  std::vector<QColor> mColors;
  std::vector<Measures> mMeasures;
  QString mPath;
  bool mStoring = true;
  bool mReporting = false;
};

// The swatches as small squares; a selected swatch can be dragged out and
// colours dropped here are added.
class ColorsView : public LibraryView
{
  Q_OBJECT

public:
  explicit ColorsView(QWidget* parent = nullptr);

  // Not owned.
  void SetModel(ColorsModel* pModel);
  ColorsModel* GetModel() const { return mpModel; }

  // Drags the selected swatch, not necessarily the one under the pointer.
  void StartColorDrag();

protected:
  void mouseMoveEvent(QMouseEvent* event) override;
  void dragEnterEvent(QDragEnterEvent* event) override;
  void dragMoveEvent(QDragMoveEvent* event) override;
  void dropEvent(QDropEvent* event) override;

private:

  ColorsModel* mpModel = nullptr;
};

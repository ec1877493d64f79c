#pragma once

#include <QByteArray>
#include <QListView>
#include <QPoint>
#include <QString>

class BrushPresetsModel;
class RemoteData;

// The grid of brush presets in the presets panel. Besides showing the
// library it reports the row the user clicks and imports presets: a preset
// file, the body of a download that turns out to be one, and whatever is
// dropped onto it (preset files, preset images out of a web page).
class BrushPresetsView : public QListView
{
  Q_OBJECT

public:
  // Largest preset a drop reads, from a file or a download.
  static constexpr qint64 MAX_DROPPED_BYTES = 16 * 1024 * 1024;

  explicit BrushPresetsView(QWidget* pParent = nullptr);
  ~BrushPresetsView() override;

  // Not owned.
  void SetModel(BrushPresetsModel* pModel);
  BrushPresetsModel* GetModel() const { return mpModel; }
  // The first selected row, or -1.
  int SelectedRow() const;

  // Adds the preset file under the name (made a title, safe for a file
  // name, and unique), copies it into the library as it is, selects it and
  // reports it. False, without a message, when the file is not a preset or
  // is larger than the library reads at start; true after an error box when
  // it is one that cannot be written.
  bool ImportPresetFile(QString const& path, QString const& name);
  // The same for a downloaded body, named after the address's last
  // "<name>.png"; the body passes through a temporary file.
  bool ImportDownloadedBrush(QString const& address, QByteArray const& data);

  void PainterInitializationFinished() {}

  // Tall enough for one whole row of presets, the names under the
  // thumbnails included.
  QSize minimumSizeHint() const override;

  // The client that fetches dropped addresses; owned.
  RemoteData* GetRemoteData() const { return mpRemoteData; }
  // Time-out of a dropped address's download; below 1 the client's default.
  int mDownloadTimeoutMs = 0;

signals:
  void SelectionChanged(int selectedRow);

protected:
  void mousePressEvent(QMouseEvent* pEvent) override;
  void mouseReleaseEvent(QMouseEvent* pEvent) override;
  void dragEnterEvent(QDragEnterEvent* pEvent) override;
  void dragMoveEvent(QDragMoveEvent* pEvent) override;
  void dropEvent(QDropEvent* pEvent) override;
  void resizeEvent(QResizeEvent* pEvent) override;
  void updateGeometries() override;

private:
  // A file named in the drag's own URL list, read here within the cap.
  void ImportDroppedFile(QString const& path, QString const& address);
  void ImportDroppedBody(QString const& address, QByteArray const& body);

  // The height of the tallest preset as its delegate lays it out; 0 with none.
  int TallestItem() const;

  BrushPresetsModel* mpModel = nullptr;
  // TallestItem() when the items were last laid out.
  int mTallestItem = 0;
  RemoteData* mpRemoteData = nullptr;
  QPoint mPressPosition;
};

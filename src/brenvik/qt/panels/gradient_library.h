#pragma once

#include <memory>
#include <vector>

#include <QAbstractListModel>
#include <QDir>
#include <QSize>
#include <QString>

#include "library_view.h"

class Gradient;

// The saved gradients: one PNG preview per gradient in the library folder,
// its "Comment" text holding the gradient. The folder is read once; adding
// writes a new file, removing deletes the entry's own file.
class GradientsModel : public QAbstractListModel
{
  Q_OBJECT

public:
  GradientsModel(QDir folder, QObject* parent = nullptr);
  ~GradientsModel() override;

  int rowCount(QModelIndex const& parent = QModelIndex()) const override;
  QVariant data(QModelIndex const& index, int role = Qt::DisplayRole) const override;
  Qt::ItemFlags flags(QModelIndex const& index) const override;
  // Nothing is dropped into the library and no row moves.
  bool canDropMimeData(QMimeData const*, Qt::DropAction, int, int, QModelIndex const&) const override { return false; }
  bool dropMimeData(QMimeData const*, Qt::DropAction, int, int, QModelIndex const&) override { return false; }

  // Null for a row outside the list.
  Gradient* GetGradient(int row);
  // The file the row was read from or written to; empty for none.
  QString GetFileName(int row) const;

  // One past the largest numbered file, "%05d.png"; empty when the numbers
  // are used up.
  QString NextFileName();
  // Adds a copy at the end and returns it. With writeFile the copy is first
  // written as a new file (preview and text in one step, never over an
  // existing file); when that fails std::runtime_error is thrown and nothing
  // is listed.
  Gradient* SaveGradient(Gradient const& gradient, bool writeFile);
  void LoadAll();
  void RemoveGradient(int row);

  void SetPreviewSize(QSize size) { mPreviewSize = size; }
  QSize GetPreviewSize() const { return mPreviewSize; }
  QString GetFolderPath() const { return mFolder.path(); }

  void PainterInitializationFinished() {}

  // Largest gradient file read from the folder; larger ones are skipped.
  static constexpr qint64 kMaxFileBytes = 16 * 1024 * 1024;
  static constexpr int kFileWidth = 160;
  static constexpr int kFileHeight = 22;

private:
  struct Entry
  {
    std::unique_ptr<Gradient> gradient;
    QString fileName;
  };

  Gradient* AddRow(Gradient const& gradient, QString const& name, QString const& fileName);
  void WriteNewFile(Gradient const& gradient, QString& fileName);

  QDir mFolder;
  std::vector<Entry> mEntries;
  QSize mPreviewSize{10, 10};
};

// The strip of gradient previews on the gradient page.
class GradientsView : public LibraryView
{
  Q_OBJECT

public:
  explicit GradientsView(QWidget* parent = nullptr);

  // Not owned; the model's previews take the view's icon size.
  void SetModel(GradientsModel* pModel);
  GradientsModel* GetModel() const { return mpModel; }

private:
  GradientsModel* mpModel = nullptr;
};

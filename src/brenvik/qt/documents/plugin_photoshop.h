#pragma once

#include <functional>

#include <QFileSystemWatcher>
#include <QImage>
#include <QObject>
#include <QString>
#include <QTimer>

class PainterQtInterface;

// The program's end of the link with the image-editor plug-in. The two sides
// meet in a fixed folder of the user's data folder: the program writes the
// current layer as a PNG into "brenvik2photoshop.dat" there and the plug-in
// takes it (removes it); the plug-in answers with a PNG in
// "photoshop2brenvik.dat", which the program reads back and removes. When the
// sent file is still there after the answer time, the host is taken to be
// not running and the user is told.
//
// Both sides write their file whole under another name in the folder and then
// rename it into place, so a file under the exchange name is complete. An
// answer that does not decode yet is left where it is and read again when it
// or the folder changes; only a decoded answer is removed. An answer refused
// for good (a link, more pixels than a layer takes) is reported once and left.
class PluginPhotoshop : public QObject
{
  Q_OBJECT

public:
  using ImportHandler = std::function<void(QImage const&)>;

  // Not owned; the canvas widget's painter interface.
  explicit PluginPhotoshop(PainterQtInterface* pPainter);
  ~PluginPhotoshop() override;

  PluginPhotoshop(PluginPhotoshop const&) = delete;
  PluginPhotoshop& operator=(PluginPhotoshop const&) = delete;

  static QString GetExchangeDir();
  static QString GetExchangeFilePath();
  // Where the plug-in puts its answer.
  static QString GetReplyFilePath();
  // Creates the folder with every missing parent; false when it cannot.
  static bool EnsureExchangeDir();

  // How long the plug-in has to take the sent file.
  void SetAnswerTimeMs(int ms) { mAnswerTimer.setInterval(ms); }
  int GetAnswerTimeMs() const { return mAnswerTimer.interval(); }
  bool IsWaitingForHost() const { return mAnswerTimer.isActive(); }
  // Receives each picture read back (the main window places it).
  void SetImportHandler(ImportHandler handler) { mImportHandler = std::move(handler); }

public slots:
  // Writes the current layer in the next painting tick (at once while the
  // queue runs), then arms the answer time and the watch.
  void ExportToPhotoshop();
  // Reads an answer that is waiting, if any.
  void ImportFromPhotoshop();
  void OnDirectoryChanged(QString path);
  void OnFileChanged(QString path);
  void ImportFromPhotoshop_DataAvailable();
  void OnTimeout();

private:
  void WriteCurrentLayer();
  void Watch();
  // Watches the folder and the waiting answer, for its next change.
  void WatchReply();

  PainterQtInterface* mpPainter;
  QTimer mAnswerTimer;
  QFileSystemWatcher mWatcher;
  ImportHandler mImportHandler;
  // The refused answer last reported (file and reason), said only once.
  QString mRefusedAnswer;
};

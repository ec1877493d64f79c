#pragma once

#include <memory>
#include <vector>

#include <QString>
#include <QStringList>

class PainterQtInterface;
class QLockFile;

// The crash-recovery autosave: before an operation that may exhaust memory
// or fail half-way, the main window writes the whole artwork to a file in the
// "AutoSave" folder of the data folder. The file lives while the program
// runs and is deleted when it ends in an orderly way, so a file found at the
// next start is what a crashed run left behind.
//
// Ownership: every running instance holds a lock file beside each autosave
// file it owns. The first instance writes "AutoSave.bva", one started while
// that is held writes "AutoSave-2.bva" (and so on). A file whose lock no live
// instance holds is a leftover: the next instance that looks claims it (so
// no other offers it), offers it for the recovery question and never writes
// over it; once the question about it was answered, that instance's orderly
// end deletes it. An instance never touches a file another live one holds.
//
// A process that ends through a fatal error (any non-zero exit) is no
// orderly end: it keeps every file, so the next start offers its autosave.
class AutoSaver
{
public:
  // The process's instance, on the data folder's "AutoSave"; made on first
  // use and ended with the process.
  static AutoSaver& GetInstance();

  // An instance on the folder; the singleton's is the data folder's.
  explicit AutoSaver(QString directoryPath);
  // Remove.
  ~AutoSaver();

  AutoSaver(AutoSaver const&) = delete;
  AutoSaver& operator=(AutoSaver const&) = delete;

  // Not owned; null (the default) until the painting core exists.
  void SetPainter(PainterQtInterface* painter) { mpPainter = painter; }

  QString GetDirectoryPath() const { return mDirectory; }
  // The file this instance writes: the one it owns once it has saved, else
  // the one its first save would try first.
  QString GetFilePath() const;

  // Whether a leftover of an earlier run waits for the recovery question.
  // The first call (or save) looks for leftovers and claims them.
  bool Exists();
  // The leftovers this instance claimed and has not yet seen answered,
  // newest first: what the recovery question offers.
  QStringList GetLeftoverFilePaths();
  // The question about the leftover was answered (whatever the answer): it
  // is no longer offered, and the orderly end deletes it.
  void SetLeftoverAnswered(QString const& path);

  // Writes the artwork to this instance's file, atomically, never over a
  // leftover. Does nothing before the painting core exists; every failure
  // is dropped (the operation that asked goes on).
  void Save();

  // The process is ending through a fatal error: the next Remove deletes
  // nothing and only releases the locks, so the next start offers the files.
  void KeepForNextStart() { mKeepForNextStart = true; }

  // Deletes this instance's file and the leftovers whose question was
  // answered, each with its lock, releases the other leftovers, and removes
  // the folder when that leaves it empty. Nothing else is touched. After
  // KeepForNextStart it only releases the locks (once).
  void Remove();

private:
  struct Owned
  {
    QString path;
    std::unique_ptr<QLockFile> lock;
    bool answered = false;
  };

  // "AutoSave.bva" for n = 1, "AutoSave-n.bva" after.
  QString FilePathFor(int n) const;
  // Locks the file's lock when no live instance holds it; null otherwise.
  std::unique_ptr<QLockFile> TryClaim(QString const& path) const;
  void ClaimLeftovers();
  // This instance's file, claimed on first use; empty when none can be had.
  QString OwnFile();

  QString mDirectory;
  PainterQtInterface* mpPainter = nullptr;
  bool mLookedForLeftovers = false;
  bool mKeepForNextStart = false;
  std::vector<Owned> mLeftovers;
  Owned mOwn;
};

#pragma once

#include <QString>

// Brings the per-user data folder into the shape the program expects, once at
// every start: default libraries and documents from the bundled resources,
// the "Data" folder, a file of an older layout moved into it, a leftover
// folder of older versions removed. Reports nothing and never stops a start.
//
// The data folder is the user's: nothing the user put there is deleted
// (only manuals of earlier versions), no existing file is overwritten, and
// symbolic links are never followed when something is changed: a link is
// removed as a link, or left alone.
class UserDataInstaller
{
public:
  // Installs into GetDataLocation() from GetResourcesPath().
  UserDataInstaller();
  // The same with both folders given (no trailing slash).
  UserDataInstaller(const QString& dataFolder, const QString& resourcesFolder);

  UserDataInstaller(const UserDataInstaller&) = delete;
  UserDataInstaller& operator=(const UserDataInstaller&) = delete;

  // Copies resources/name to data/name when the latter is not an existing
  // folder (a link to a folder counts as one).
  void CopyFolderIfMissing(const QString& name) const;

  // Deletes the folder with everything in it, hidden entries included. A link
  // (at the top or inside) is removed as a link; what it points to stays.
  // False when there is no such folder, when the path is no folder, or when an
  // entry or the folder itself could not be removed: the removal then stops,
  // and what was not reached stays.
  static bool RemoveDirectoryRecursively(const QString& path);

  // Moves data/from to data/to (both relative to the data folder) when the
  // source is a plain file and nothing (not even a link) stands at the target;
  // otherwise changes nothing.
  void MoveFile(const QString& from, const QString& to) const;

  // True for a manual of any version ("Brenvik_Manual_v<version>.pdf").
  static bool IsManualFileName(const QString& fileName);

private:
  void Install() const;
  // Puts the current manual into an existing Documents folder: manuals of
  // earlier versions go, the user's own files stay, and whatever the
  // resources hold that the folder lacks is copied in.
  void RefreshDocuments() const;

  QString mData;
  QString mResources;
};

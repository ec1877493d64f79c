/*
 * Tests UserDataInstaller, which does its work when constructed, against folder trees. Tree turns
 * text lines into files, folders and symbolic links, and turns a folder back into sorted lines, so
 * a whole data folder can be compared with one expected list. The fixture builds the bundled
 * resources and an outside folder inside a fresh temporary folder. Each table case builds a data
 * folder and its outside entries, runs the installer, compares both snapshots, and runs the
 * installer again to show nothing is left to do. Further tests cover a library missing from the
 * resources, a Splash entry that cannot be removed, RemoveDirectoryRecursively and
 * IsManualFileName.
 */
#include <fcntl.h>
#include <linux/fs.h>
#include <sys/ioctl.h>
#include <unistd.h>

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QStringList>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include "test_files.h"
#include "user_data_installer.h"

namespace {

// Folder trees written as sorted lines, one per entry, paths relative to the
// tree's root:
//   "D path"           a folder
//   "F path=content"   a file and its content
//   "L path->target"   a symbolic link; "@O" in the target stands for the
//                      folder outside the data folder
class Tree
{
public:
  // Creates the entries under root, parents first as needed.
  static void Make(const QString& root, const QStringList& entries, const QString& outside)
  {
    // Lines are handled in the given order; parent folders are made with mkpath, so a file line
    // needs no folder line before it.
    for (const QString& line : entries) {
      const QChar kind = line.at(0);
      // Skips the kind letter and its space: "F a/b=x" gives kind F and rest "a/b=x".
      const QString rest = line.mid(2);
      if (kind == QLatin1Char('D')) {
        // An ASSERT here only returns from Make, not from the calling test.
        ASSERT_TRUE(QDir().mkpath(root + QLatin1Char('/') + rest)) << line.toStdString();
      } else if (kind == QLatin1Char('F')) {
        // The first '=' splits the line, so content may hold '=' but a path may not:
        // "Colors/default.colors=#ff0000" gives the path Colors/default.colors and the content
        // #ff0000.
        const int eq = rest.indexOf(QLatin1Char('='));
        const QString path = root + QLatin1Char('/') + rest.left(eq);
        ASSERT_TRUE(QDir().mkpath(QFileInfo(path).path()));
        WriteAll(path, rest.mid(eq + 1).toUtf8());
      } else {
        const int arrow = rest.indexOf(QStringLiteral("->"));
        const QString path = root + QLatin1Char('/') + rest.left(arrow);
        QString target = rest.mid(arrow + 2);
        // "@O/docs" becomes the absolute path of docs in the outside folder, so every link target
        // is absolute.
        target.replace(QStringLiteral("@O"), outside);
        ASSERT_TRUE(QDir().mkpath(QFileInfo(path).path()));
        // The target need not exist, which is how the dangling-link cases are built.
        ASSERT_TRUE(QFile::link(target, path)) << line.toStdString();
      }
    }
  }

  // Lists what is under root without following links.
  static QStringList Snapshot(const QString& root, const QString& outside)
  {
    QStringList lines;
    Walk(root, QString(), outside, lines);
    // Sorting makes the comparison independent of listing order; expected lists are sorted the
    // same way.
    lines.sort();
    return lines;
  }

private:
  static void Walk(const QString& root, const QString& prefix, const QString& outside, QStringList& lines)
  {
    // Hidden brings in dot files such as .hidden and .cache; on Unix, System is what lists broken
    // symbolic links.
    const QFileInfoList entries = QDir(root + prefix).entryInfoList(
      QDir::AllEntries | QDir::Hidden | QDir::System | QDir::NoDotAndDotDot, QDir::Name);
    for (const QFileInfo& entry : entries) {
      // The prefix is empty or starts with '/', so the leading slash is dropped: "/Colors" gives
      // "Colors", and the prefix "/Documents" with "Tutorials" gives "Documents/Tutorials".
      const QString rel = (prefix + QLatin1Char('/') + entry.fileName()).mid(1);
      // Checked before isDir, which follows links; otherwise a link to a folder would be walked
      // into and its target's entries listed as its own.
      if (entry.isSymLink()) {
        QString target = entry.symLinkTarget();
        // Turns the outside path back into "@O" so snapshot lines match the case text.
        target.replace(outside, QStringLiteral("@O"));
        lines << QStringLiteral("L %1->%2").arg(rel, target);
      } else if (entry.isDir()) {
        lines << QStringLiteral("D ") + rel;
        Walk(root, prefix + QLatin1Char('/') + entry.fileName(), outside, lines);
      } else {
        QFile file(entry.absoluteFilePath());
        file.open(QIODevice::ReadOnly);
        lines << QStringLiteral("F %1=%2").arg(rel, QString::fromUtf8(file.readAll()));
      }
    }
  }
};

QStringList Sorted(QStringList lines)
{
  lines.sort();
  return lines;
}

const QString kManual = QStringLiteral("Brenvik_Manual_v.3.2.pdf");

// What the bundled resources hold in these tests.
const QStringList kResources = {
  QStringLiteral("F Colors/default.colors=#ff0000"),
  QStringLiteral("F Brushes/Soft.png=png"),
  QStringLiteral("F Gradients/00001.png=grad"),
  QStringLiteral("F Documents/Brenvik_Manual_v.3.2.pdf=manual 3.2"),
  QStringLiteral("F Documents/Tutorials/first.txt=tutorial"),
};

// The installed libraries and the "Data" folder, without Documents.
QStringList Libraries(const QStringList& without = {})
{
  // Three libraries with their bundled file each, plus the empty Data folder.
  QStringList lines = {
    QStringLiteral("D Brushes"),   QStringLiteral("F Brushes/Soft.png=png"),
    QStringLiteral("D Colors"),    QStringLiteral("F Colors/default.colors=#ff0000"),
    QStringLiteral("D Data"),      QStringLiteral("D Gradients"),
    QStringLiteral("F Gradients/00001.png=grad"),
  };
  // Each name removes its folder line and every line under "name/"; for example, "Colors" drops "D
  // Colors" and "F Colors/default.colors=#ff0000".
  for (const QString& name : without) {
    lines.removeAll(QStringLiteral("D ") + name);
    // Runs backwards so removeAt does not skip the line after a removed one.
    for (int i = lines.size() - 1; i >= 0; --i)
      if (lines[i].mid(2).startsWith(name + QLatin1Char('/')))
        lines.removeAt(i);
  }
  return lines;
}

// The Documents folder as the resources give it.
const QStringList kDocuments = {
  QStringLiteral("D Documents"),
  QStringLiteral("F Documents/Brenvik_Manual_v.3.2.pdf=manual 3.2"),
  QStringLiteral("D Documents/Tutorials"),
  QStringLiteral("F Documents/Tutorials/first.txt=tutorial"),
};

class UserDataInstallerTest : public ::testing::Test
{
protected:
  // Only the resources and the outside folder are made here; the data folder does not exist until
  // a test creates it or the installer runs.
  void SetUp() override
  {
    ASSERT_TRUE(mTemp.isValid());
    mData = mTemp.filePath(QStringLiteral("data"));
    mResources = mTemp.filePath(QStringLiteral("resources"));
    mOutside = mTemp.filePath(QStringLiteral("outside"));
    ASSERT_TRUE(QDir().mkpath(mOutside));
    // Built once per test; a test may change the resources afterwards, as the Gradients test does.
    Tree::Make(mResources, kResources, mOutside);
  }

  // Removed with everything in it when the fixture is destroyed.
  QTemporaryDir mTemp;
  QString mData;
  QString mResources;
  QString mOutside;
};

} // namespace

TEST_F(UserDataInstallerTest, TableOfDataFolders)
{
  // An empty after means the data folder must stay exactly as before.
  struct Case
  {
    const char* name;
    QStringList before;
    QStringList outside;
    QStringList after;
  };
  const QStringList installed = Libraries() + kDocuments;
  // Manual files are recognised by name only: older manuals go, even with an upper-case extension,
  // but a folder with a manual's name stays. Links are removed as links or left alone, and the
  // unchanged outside snapshot shows that nothing was written or deleted through them.
  const Case cases[] = {
    {"first start: the libraries, the documents and an empty Data", {}, {}, installed},
    {"a later start keeps every change of the user's",
     {QStringLiteral("D Brushes"), QStringLiteral("F Brushes/Mine.png=mine"), QStringLiteral("D Colors"),
      QStringLiteral("F Colors/default.colors=#00ff00"), QStringLiteral("D Gradients"), QStringLiteral("D Data"),
      QStringLiteral("F Data/app_location.dat=/bin/x"), QStringLiteral("D Documents"),
      QStringLiteral("F Documents/Brenvik_Manual_v.3.2.pdf=manual 3.2"), QStringLiteral("F Documents/notes.txt=mine")},
     {},
     {}},
    {"older manuals go, the user's documents stay",
     Libraries() + QStringList{QStringLiteral("F Documents/Brenvik_Manual_v.3.1.pdf=old"),
                               QStringLiteral("F Documents/Brenvik_Manual_v.2.0.PDF=older"),
                               QStringLiteral("F Documents/notes.txt=mine"), QStringLiteral("F Documents/.hidden=h"),
                               QStringLiteral("F Documents/Sketches/a.png=sketch"),
                               QStringLiteral("D Documents/Brenvik_Manual_v.1.pdf")},
     {},
     installed + QStringList{QStringLiteral("F Documents/notes.txt=mine"), QStringLiteral("F Documents/.hidden=h"),
                             QStringLiteral("D Documents/Sketches"), QStringLiteral("F Documents/Sketches/a.png=sketch"),
                             QStringLiteral("D Documents/Brenvik_Manual_v.1.pdf")}},
    {"a user's file with a bundled name is not overwritten",
     Libraries() + QStringList{QStringLiteral("F Documents/Tutorials/first.txt=my version")},
     {},
     Libraries() + QStringList{QStringLiteral("D Documents"),
                               QStringLiteral("F Documents/Brenvik_Manual_v.3.2.pdf=manual 3.2"),
                               QStringLiteral("D Documents/Tutorials"),
                               QStringLiteral("F Documents/Tutorials/first.txt=my version")}},
    {"a Documents link without the manual makes way for a folder; its target stays",
     Libraries() + QStringList{QStringLiteral("L Documents->@O/docs")},
     {QStringLiteral("F docs/Brenvik_Manual_v.3.1.pdf=old"), QStringLiteral("F docs/mine.txt=mine")},
     installed},
    {"a Documents link to a folder with the manual stays",
     Libraries() + QStringList{QStringLiteral("L Documents->@O/docs")},
     {QStringLiteral("F docs/Brenvik_Manual_v.3.2.pdf=theirs")},
     {}},
    {"links in Documents are removed as links or left, never followed",
     Libraries() + QStringList{QStringLiteral("L Documents/Brenvik_Manual_v.3.1.pdf->@O/old.pdf"),
                               QStringLiteral("L Documents/Brenvik_Manual_v.3.2.pdf->@O/missing.pdf"),
                               QStringLiteral("L Documents/Tutorials->@O/tut")},
     {QStringLiteral("F old.pdf=old"), QStringLiteral("D tut")},
     Libraries() + QStringList{QStringLiteral("D Documents"),
                               QStringLiteral("F Documents/Brenvik_Manual_v.3.2.pdf=manual 3.2"),
                               QStringLiteral("L Documents/Tutorials->@O/tut")}},
    {"a data file of the older layout moves into Data",
     installed + QStringList{QStringLiteral("F data.ufj=gallery")},
     {},
     installed + QStringList{QStringLiteral("F Data/data.bvg=gallery")}},
    {"an existing Data/data.bvg is never overwritten",
     installed + QStringList{QStringLiteral("F data.ufj=old"), QStringLiteral("F Data/data.bvg=new")},
     {},
     {}},
    {"a data file that is a link is not moved",
     installed + QStringList{QStringLiteral("L data.ufj->@O/secret")},
     {QStringLiteral("F secret=s")},
     {}},
    {"a dangling link at the target blocks the move",
     installed + QStringList{QStringLiteral("F data.ufj=g"), QStringLiteral("L Data/data.bvg->@O/nowhere")},
     {},
     {}},
    {"the old Splash folder goes, hidden entries included",
     installed + QStringList{QStringLiteral("F Splash/pic.png=p"), QStringLiteral("F Splash/.cache=c"),
                             QStringLiteral("F Splash/sub/x=x")},
     {},
     installed},
    {"links in Splash go as links; their targets stay",
     installed + QStringList{QStringLiteral("L Splash/dir->@O/keep"), QStringLiteral("L Splash/file->@O/keep.txt")},
     {QStringLiteral("F keep/a=a"), QStringLiteral("F keep.txt=t")},
     installed},
    {"a Splash link goes; its target stays",
     installed + QStringList{QStringLiteral("L Splash->@O/keep")},
     {QStringLiteral("F keep/a=a")},
     installed},
    {"a library linked elsewhere counts as present",
     Libraries({QStringLiteral("Colors")}) + kDocuments + QStringList{QStringLiteral("L Colors->@O/colors")},
     {QStringLiteral("D colors")},
     {}},
    {"nothing is written through a dangling library link",
     Libraries({QStringLiteral("Colors")}) + kDocuments + QStringList{QStringLiteral("L Colors->@O/nowhere")},
     {},
     {}},
    {"a file where a library belongs is left alone",
     Libraries({QStringLiteral("Gradients")}) + kDocuments + QStringList{QStringLiteral("F Gradients=not a folder")},
     {},
     {}},
  };

  // Data and outside folders are rebuilt for each case so the cases do not affect each other; the
  // resources are shared.
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    QDir(mData).removeRecursively();
    QDir(mOutside).removeRecursively();
    ASSERT_TRUE(QDir().mkpath(mOutside));
    Tree::Make(mData, c.before, mOutside);
    Tree::Make(mOutside, c.outside, mOutside);
    // Compared after the run to show that no link led the installer to write or delete outside the
    // data folder.
    const QStringList outsideBefore = Tree::Snapshot(mOutside, mOutside);

    // All the work happens in the constructor; the object is not used afterwards.
    UserDataInstaller installer(mData, mResources);

    const QStringList expected = c.after.isEmpty() ? Sorted(c.before) : Sorted(c.after);
    EXPECT_EQ(Tree::Snapshot(mData, mOutside), expected);
    EXPECT_EQ(Tree::Snapshot(mOutside, mOutside), outsideBefore);
    // Nothing to do the second time.
    UserDataInstaller again(mData, mResources);
    EXPECT_EQ(Tree::Snapshot(mData, mOutside), expected);
  }
}

TEST_F(UserDataInstallerTest, AFolderMissingFromTheResourcesIsCreatedEmptyAndStaysSo)
{
  // With Gradients gone from the resources, the installer is expected to make the library folder
  // empty.
  QDir(mResources + QStringLiteral("/Gradients")).removeRecursively();
  UserDataInstaller first(mData, mResources);
  EXPECT_TRUE(QFileInfo(mData + QStringLiteral("/Gradients")).isDir());
  EXPECT_TRUE(QDir(mData + QStringLiteral("/Gradients")).isEmpty());

  // A later version bundles gradients: the user's (empty) folder stays.
  Tree::Make(mResources, {QStringLiteral("F Gradients/00001.png=grad")}, mOutside);
  // The folder already exists, so the gradients bundled later are expected not to be copied into
  // it.
  UserDataInstaller second(mData, mResources);
  EXPECT_TRUE(QDir(mData + QStringLiteral("/Gradients")).isEmpty());
}

namespace {

// Makes entries of the folder undeletable: read-only for an ordinary user,
// immutable for root (who ignores permissions). False when neither works.
bool LockFolder(const QString& path, bool lock)
{
  // An ordinary user locks a folder by dropping write permission, which stops entries being
  // removed from it; execute stays so the folder can still be entered.
  if (geteuid() != 0) {
    const QFile::Permissions readOnly = QFile::ReadOwner | QFile::ExeOwner;
    return QFile::setPermissions(path, lock ? readOnly : (readOnly | QFile::WriteOwner));
  }
  // Root ignores permissions, so the folder gets the immutable flag through ioctl instead;
  // O_DIRECTORY makes the open fail on anything but a folder.
  const int fd = open(QFile::encodeName(path).constData(), O_RDONLY | O_DIRECTORY);
  if (fd < 0)
    return false;
  int flags = 0;
  // The current flags are read first so that only the immutable bit changes.
  bool ok = ioctl(fd, FS_IOC_GETFLAGS, &flags) == 0;
  if (ok) {
    flags = lock ? (flags | FS_IMMUTABLE_FL) : (flags & ~FS_IMMUTABLE_FL);
    ok = ioctl(fd, FS_IOC_SETFLAGS, &flags) == 0;
  }
  // Reached on both ioctl outcomes, so the descriptor is always closed after a successful open.
  close(fd);
  return ok;
}

} // namespace

TEST_F(UserDataInstallerTest, AnEntryThatCannotBeRemovedStopsTheRemovalButNotTheStart)
{
  // Folders are listed first: "a_locked" is reached before "b.txt".
  Tree::Make(mData,
             {QStringLiteral("F Splash/a_locked/keep.txt=k"), QStringLiteral("F Splash/b.txt=b"),
              QStringLiteral("F data.ufj=g")},
             mOutside);
  const QString locked = mData + QStringLiteral("/Splash/a_locked");
  // A false result, for example on a file system without the immutable flag, skips the test rather
  // than failing it.
  if (!LockFolder(locked, true))
    GTEST_SKIP() << "cannot make a folder undeletable here";

  UserDataInstaller installer(mData, mResources);
  const QStringList after = Tree::Snapshot(mData, mOutside);
  // Unlocked before any expectation is checked, so the temporary folder can still be removed if
  // one fails.
  ASSERT_TRUE(LockFolder(locked, false));

  EXPECT_TRUE(after.contains(QStringLiteral("F Splash/a_locked/keep.txt=k")));
  // b.txt still being there shows that removal stopped at the first entry it could not remove.
  EXPECT_TRUE(after.contains(QStringLiteral("F Splash/b.txt=b")));
  // The steps before it were all done.
  EXPECT_TRUE(after.contains(QStringLiteral("F Data/data.bvg=g")));
  EXPECT_TRUE(after.contains(QStringLiteral("F Documents/Brenvik_Manual_v.3.2.pdf=manual 3.2")));
}

TEST_F(UserDataInstallerTest, RemoveDirectoryRecursivelyResults)
{
  // outside/keep lands in the fixture's outside folder, which is what the links' "@O" points to.
  Tree::Make(mTemp.path(),
             {QStringLiteral("F plain.txt=p"), QStringLiteral("D empty"), QStringLiteral("F full/a/b/c.txt=c"),
              QStringLiteral("F full/.h=h"), QStringLiteral("F outside/keep/k=k"),
              QStringLiteral("L linked->@O/keep"), QStringLiteral("L dangling->@O/none")},
             mOutside);
  struct Case
  {
    const char* name;
    QString path;
    bool result;
    bool gone;
  };
  // A missing path gives false yet counts as gone; a plain file gives false and stays.
  const Case cases[] = {
    {"missing", QStringLiteral("missing"), false, true},
    {"a file is no folder and stays", QStringLiteral("plain.txt"), false, false},
    {"empty folder", QStringLiteral("empty"), true, true},
    {"nested folder with hidden entries", QStringLiteral("full"), true, true},
    {"a link to a folder goes as a link", QStringLiteral("linked"), true, true},
    {"a dangling link goes", QStringLiteral("dangling"), true, true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    const QString path = mTemp.filePath(c.path);
    EXPECT_EQ(UserDataInstaller::RemoveDirectoryRecursively(path), c.result);
    const QFileInfo info(path);
    // exists() follows links, so a dangling link reports as missing; isSymLink also counts it as
    // present.
    EXPECT_EQ(!info.exists() && !info.isSymLink(), c.gone);
  }
  // The folder behind the removed link must keep its content.
  EXPECT_EQ(ReadAll(mOutside + QStringLiteral("/keep/k")), QByteArray("k"));
}

TEST(UserDataInstaller, ManualFileNames)
{
  struct Case
  {
    const char* name;
    bool manual;
  };
  // The name prefix must match including case, a version must follow, and the name must end in the
  // pdf extension in either case.
  const Case cases[] = {
    {"Brenvik_Manual_v.3.2.pdf", true},   {"Brenvik_Manual_v.3.1.pdf", true},
    {"Brenvik_Manual_v.2.PDF", true},     {"brenvik_manual_v.3.1.pdf", false},
    {"Brenvik_Manual.pdf", false},        {"Brenvik_Manual_v.3.1.pdf.txt", false},
    {"My Brenvik_Manual_v.1.pdf", false}, {"notes.pdf", false},
  };
  for (const Case& c : cases)
    EXPECT_EQ(UserDataInstaller::IsManualFileName(QString::fromLatin1(c.name)), c.manual) << c.name;
}

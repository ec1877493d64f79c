#pragma once

#include <QByteArray>
#include <QMetaObject>
#include <QString>

#include <memory>
#include <vector>

class ConfigFile;
class RemoteData;

// What the online gallery prescribes: the largest picture it takes, the
// compression of published pictures and the addresses of its endpoints. The
// values come as key = value text, enciphered, from a local copy in the data
// folder or the built-in copy, and a fresh copy is downloaded at every start;
// a download that reads as a configuration replaces both.
//
// One instance, built on first use. Its download client goes when the
// application is about to quit (and at the latest when the application
// object is destroyed), since a Qt object must not outlive it.
class GalleryConfig
{
public:
  static constexpr int DEFAULT_PIC_MAX_WIDTH = 1280;
  static constexpr int DEFAULT_PIC_MAX_HEIGHT = 1280;
  static constexpr int DEFAULT_PIC_COMPRESSION = 99;
  static constexpr int MAX_PIC_SIDE = 16384;
  // A configuration is a few lines; anything longer is not one.
  static constexpr int MAX_TEXT_BYTES = 64 * 1024;

  static GalleryConfig& GetInstance();
  // Drops the instance and a download still under way; the next GetInstance
  // builds a fresh one, reading the copies again.
  static void ResetInstance();

  ~GalleryConfig();
  GalleryConfig(const GalleryConfig&) = delete;
  GalleryConfig& operator=(const GalleryConfig&) = delete;

  // Values from outside: a side outside 1 to MAX_PIC_SIDE, or a compression
  // outside 0 to 100, gives the default.
  int GetPicMaxWidth() const;
  int GetPicMaxHeight() const;
  int GetPicCompression() const;

  // The download of a fresh copy is still under way.
  bool IsRefreshPending() const;

  QString GetLoginUrl() const;   // web site + "/gallery/list.php"
  QString GetPublishUrl() const; // web site + "/gallery/xx_publish.php"

  // "<data folder>/Data/data.bvg".
  static QString GetLocalCopyPath();
  // "<data folder>/BVGalleryDefault.config", an older copy deleted at start.
  static QString GetObsoleteCopyPath();

  // The cipher's key and IV: settings "gallery_config/key" and
  // "gallery_config/iv" in hex, or the built-in values (which encipher the
  // built-in copy) when a setting is missing, not hex or of the wrong length.
  static std::vector<unsigned char> GetKey();
  static std::vector<unsigned char> GetIv();
  static std::vector<unsigned char> GetBuiltInKey();
  static std::vector<unsigned char> GetBuiltInIv();

  // The text is taken one byte per character (Latin-1) both ways.
  static QByteArray Encipher(const QString& text);
  static QString Decipher(const QByteArray& bytes);
  // Deciphered text that can be a configuration: at most MAX_TEXT_BYTES,
  // printable ASCII and line breaks only, and at least one of the three keys
  // with a number. A copy under another key, or any other garbage, fails.
  static bool IsConfigurationText(const QString& text);

private:
  GalleryConfig();

  // The download's handler: a configuration replaces the one in memory and
  // the local copy (written whole, then renamed into place).
  void Save(const QByteArray& body, const QString& path);
  void ReleaseClient();

  std::unique_ptr<RemoteData> mpRemoteData;
  std::unique_ptr<ConfigFile> mpConfig;
  QMetaObject::Connection mQuitConnection;
};

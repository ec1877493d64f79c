/*
 * Keeps the single GalleryConfig. Its constructor reads the local or built-in enciphered copy,
 * keeps it in a ConfigFile when it passes IsConfigurationText, and starts a download whose body
 * goes to Save. Save checks that body the same way, replaces the text in memory and writes it back
 * enciphered. Both directions use the key and IV from the settings, or the built-in ones, so a
 * copy reads back only under the key it was written with. The download client goes on aboutToQuit
 * or through the post routine, whichever comes first.
 */
#include "gallery_config.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QSaveFile>

#include <stdexcept>

#include "app_resources.h"
#include "application_paths.h"
#include "config_file.h"
#include "crypto_aes_cfb.h"
#include "remote_data.h"
#include "save_file.h"
#include "settings.h"

namespace {

const QString kPicMaxWidthKey = QStringLiteral("picMaxWidth");
const QString kPicMaxHeightKey = QStringLiteral("picMaxHeight");
const QString kPicCompressionKey = QStringLiteral("picCompression");
const QString kBuiltInCopy = QStringLiteral(":/configs/BVGalleryDefault.dat");
const QString kLocalCopy = QStringLiteral("Data/data.bvg");

const char* const kCipherGroup = "gallery_config";
const char* const kKeyKey = "key";
const char* const kIvKey = "iv";
const char* const kBuiltInKeyHex = "d128124d5cfbd4c97348e84c2ce7468e";
const char* const kBuiltInIvHex = "83f7817e98ee985b4ffcf41bd845d6f7";

// Returns an empty vector unless the whole text is hex digits. An odd count never round-trips,
// since toHex always gives two digits per byte; upper-case digits pass through toLower.
std::vector<unsigned char> FromHex(const QByteArray& hex)
{
  const QByteArray bytes = QByteArray::fromHex(hex);
  // fromHex skips what is not a digit; only a clean, even run is a value.
  if (bytes.toHex() != hex.toLower())
    return {};
  return std::vector<unsigned char>(bytes.begin(), bytes.end());
}

std::vector<unsigned char> CipherSetting(const char* key, const char* builtInHex, bool (*valid)(std::size_t))
{
  Settings settings;
  settings.beginGroup(QString::fromLatin1(kCipherGroup));
  // Trimmed, so blanks around a pasted value do not force the fallback.
  const QByteArray hex = settings.value(QString::fromLatin1(key)).toString().trimmed().toLatin1();
  settings.endGroup();
  std::vector<unsigned char> value = FromHex(hex);
  // A missing or malformed setting converts to an empty vector, which no length check accepts, so
  // it too takes the built-in value.
  if (!valid(value.size()))
    value = FromHex(QByteArray(builtInHex));
  return value;
}

bool IsIvLength(std::size_t bytes)
{
  return bytes == Crypto::kAesBlockBytes;
}

int InRange(int value, int low, int high, int def)
{
  // Example: with the limits 1 to 16384, a width of 0 or 20000 gives the default 1280, while 800
  // stays 800.
  return (value < low || value > high) ? def : value;
}

std::unique_ptr<GalleryConfig>& InstanceSlot()
{
  static std::unique_ptr<GalleryConfig> instance;
  return instance;
}

// The application object calls this as it goes: the instance holds Qt
// objects that must not outlive it.
void DropInstanceWithApplication()
{
  GalleryConfig::ResetInstance();
}

} // namespace

GalleryConfig& GalleryConfig::GetInstance()
{
  std::unique_ptr<GalleryConfig>& slot = InstanceSlot();
  if (!slot) {
    // The routine is added once per process. After ResetInstance, the next GetInstance builds a
    // new instance but does not register the routine a second time.
    static bool postRoutineAdded = false;
    if (!postRoutineAdded) {
      qAddPostRoutine(&DropInstanceWithApplication);
      postRoutineAdded = true;
    }
    slot.reset(new GalleryConfig());
  }
  return *slot;
}

void GalleryConfig::ResetInstance()
{
  InstanceSlot().reset();
}

GalleryConfig::GalleryConfig() : mpRemoteData(std::make_unique<RemoteData>())
{
  // Registers the resources so that the built-in copy's path, which starts with a colon, can be
  // opened.
  InitAppResources();
  // Without an application object no quit connection is made, and the client lives until the
  // instance is reset.
  if (QCoreApplication* app = QCoreApplication::instance())
    mQuitConnection =
      QObject::connect(app, &QCoreApplication::aboutToQuit, app, [this] { ReleaseClient(); });

  QFile::remove(GetObsoleteCopyPath());

  const QString localPath = GetLocalCopyPath();
  const QString source = QFileInfo::exists(localPath) ? localPath : kBuiltInCopy;
  QString text;
  try {
    QFile file(source);
    if (!file.open(QIODevice::ReadOnly))
      throw std::runtime_error(QStringLiteral("Can not open file '%1'").arg(source).toStdString());
    // A copy may be damaged or enciphered under another key: what does not
    // read as a configuration leaves the defaults.
    const QString read = Decipher(file.read(MAX_TEXT_BYTES + 1));
    if (IsConfigurationText(read))
      text = read;
  } catch (const std::exception&) {
    // An unreadable copy is not worth a word: the defaults serve.
  }
  mpConfig = std::make_unique<ConfigFile>(text);

  // A reply longer than any configuration is refused as it arrives.
  mpRemoteData->SetMaxReplyBytes(MAX_TEXT_BYTES);
  // The failure handler does nothing, so a failed download leaves the copy read above in effect.
  mpRemoteData->Get(
    GetGalleryDefaultFileUrl(), [this, localPath](const QByteArray& body) { Save(body, localPath); },
    [](int, int) {}, 0);
}

GalleryConfig::~GalleryConfig()
{
  // Disconnecting first keeps the aboutToQuit lambda, which captures this, from running on a
  // destroyed instance.
  QObject::disconnect(mQuitConnection);
  mpConfig.reset();
  mpRemoteData.reset();
}

void GalleryConfig::ReleaseClient()
{
  // After this mpRemoteData is null, which IsRefreshPending checks for.
  mpRemoteData.reset();
}

void GalleryConfig::Save(const QByteArray& body, const QString& path)
{
  // An empty body, an error page or a copy under another key would throw the
  // working configuration away: only a configuration replaces it.
  if (body.size() > MAX_TEXT_BYTES)
    return;
  const QString text = Decipher(body);
  if (!IsConfigurationText(text))
    return;
  mpConfig->SetText(text);

  try {
    QDir().mkpath(QFileInfo(path).absolutePath());
    QSaveFile file(path);
    if (!file.open(QIODevice::WriteOnly))
      throw std::runtime_error(QStringLiteral("Can not open file '%1' for writing").arg(path).toStdString());
    const QByteArray bytes = Encipher(text);
    if (file.write(bytes) != bytes.size() || !CommitSaveFile(file))
      throw std::runtime_error(QStringLiteral("Can not open file '%1' for writing").arg(path).toStdString());
  } catch (const std::exception&) {
    // The new text stays in effect for this run; the old copy is untouched.
  }
}

int GalleryConfig::GetPicMaxWidth() const
{
  return InRange(mpConfig->GetInt(kPicMaxWidthKey, DEFAULT_PIC_MAX_WIDTH), 1, MAX_PIC_SIDE, DEFAULT_PIC_MAX_WIDTH);
}

int GalleryConfig::GetPicMaxHeight() const
{
  return InRange(mpConfig->GetInt(kPicMaxHeightKey, DEFAULT_PIC_MAX_HEIGHT), 1, MAX_PIC_SIDE,
                 DEFAULT_PIC_MAX_HEIGHT);
}

int GalleryConfig::GetPicCompression() const
{
  return InRange(mpConfig->GetInt(kPicCompressionKey, DEFAULT_PIC_COMPRESSION), 0, 100, DEFAULT_PIC_COMPRESSION);
}

bool GalleryConfig::IsRefreshPending() const
{
  return mpRemoteData != nullptr && mpRemoteData->GetPendingCount() > 0;
}

QString GalleryConfig::GetLoginUrl() const
{
  return GetWebSiteUrl() + QStringLiteral("/gallery/list.php");
}

QString GalleryConfig::GetPublishUrl() const
{
  return GetWebSiteUrl() + QStringLiteral("/gallery/xx_publish.php");
}

QString GalleryConfig::GetLocalCopyPath()
{
  return GetDataLocation() + QLatin1Char('/') + kLocalCopy;
}

QString GalleryConfig::GetObsoleteCopyPath()
{
  return GetDataLocation() + QStringLiteral("/BVGalleryDefault.config");
}

std::vector<unsigned char> GalleryConfig::GetKey()
{
  return CipherSetting(kKeyKey, kBuiltInKeyHex, &Crypto::IsAesKeyLength);
}

std::vector<unsigned char> GalleryConfig::GetIv()
{
  return CipherSetting(kIvKey, kBuiltInIvHex, &IsIvLength);
}

std::vector<unsigned char> GalleryConfig::GetBuiltInKey()
{
  return FromHex(QByteArray(kBuiltInKeyHex));
}

std::vector<unsigned char> GalleryConfig::GetBuiltInIv()
{
  return FromHex(QByteArray(kBuiltInIvHex));
}

QByteArray GalleryConfig::Encipher(const QString& text)
{
  const QByteArray plain = text.toLatin1();
  std::vector<unsigned char> out;
  if (!Crypto::AesCfbEncrypt(GetKey(), GetIv(), reinterpret_cast<const unsigned char*>(plain.constData()),
                             static_cast<std::size_t>(plain.size()), out))
    return QByteArray();
  return QByteArray(reinterpret_cast<const char*>(out.data()), static_cast<int>(out.size()));
}

QString GalleryConfig::Decipher(const QByteArray& bytes)
{
  std::vector<unsigned char> out;
  if (!Crypto::AesCfbDecrypt(GetKey(), GetIv(), reinterpret_cast<const unsigned char*>(bytes.constData()),
                             static_cast<std::size_t>(bytes.size()), out))
    return QString();
  return QString::fromLatin1(reinterpret_cast<const char*>(out.data()), static_cast<int>(out.size()));
}

bool GalleryConfig::IsConfigurationText(const QString& text)
{
  // The size is checked again here because the constructor reads one byte more than the limit. A
  // failed Decipher returns an empty text, which is refused as well.
  if (text.isEmpty() || text.size() > MAX_TEXT_BYTES)
    return false;
  for (const QChar c : text) {
    const ushort u = c.unicode();
    // A copy deciphered under the wrong key yields bytes across the whole range. Any one outside
    // printable ASCII, tab, line feed or carriage return rejects the text.
    const bool printable = (u >= 0x20 && u < 0x7f) || u == '\t' || u == '\n' || u == '\r';
    if (!printable)
      return false;
  }
  // One of the three keys with an integer value is enough; the others may be missing.
  for (const QString& key : {kPicMaxWidthKey, kPicMaxHeightKey, kPicCompressionKey})
    if (!ConfigFile::Find(text, key, QStringLiteral("([+-]?\\d+)")).isNull())
      return true;
  return false;
}

// Enciphers the gallery configuration that the program carries built in, with
// the built-in key and IV (those the program falls back to):
//
//   brenvik_gallery_config_maker bench/tools/gallery_default_config.txt
//     src/brenvik/resources/configs/BVGalleryDefault.dat
//
// (one command line)
//
// With --decipher it turns a copy back into its text. The file is written
// whole under another name and then renamed into place.

#include <cstring>
#include <exception>
#include <iostream>
#include <stdexcept>
#include <vector>

#include <QByteArray>
#include <QFile>
#include <QSaveFile>
#include <QString>

#include "crypto_aes_cfb.h"
#include "gallery_config.h"

namespace {

QByteArray ReadAll(const QString& path)
{
  QFile file(path);
  if (!file.open(QIODevice::ReadOnly))
    throw std::runtime_error("Cannot read '" + path.toStdString() + "'");
  return file.readAll();
}

void WriteAll(const QString& path, const std::vector<unsigned char>& bytes)
{
  QSaveFile file(path);
  if (!file.open(QIODevice::WriteOnly) ||
      file.write(reinterpret_cast<const char*>(bytes.data()), static_cast<qint64>(bytes.size())) !=
        static_cast<qint64>(bytes.size()) ||
      !file.commit())
    throw std::runtime_error("Cannot write '" + path.toStdString() + "'");
}

} // namespace

int main(int argc, char** argv)
{
  try {
    bool decipher = false;
    std::vector<QString> paths;
    for (int i = 1; i < argc; ++i) {
      if (std::strcmp(argv[i], "--decipher") == 0)
        decipher = true;
      else
        paths.push_back(QString::fromLocal8Bit(argv[i]));
    }
    if (paths.size() != 2) {
      std::cerr << "usage: brenvik_gallery_config_maker [--decipher] <input> <output>\n";
      return 2;
    }
    const QByteArray input = ReadAll(paths[0]);
    const auto* data = reinterpret_cast<const unsigned char*>(input.constData());
    const auto size = static_cast<std::size_t>(input.size());
    std::vector<unsigned char> output;
    const bool done = decipher ? Crypto::AesCfbDecrypt(GalleryConfig::GetBuiltInKey(),
                                                       GalleryConfig::GetBuiltInIv(), data, size, output)
                               : Crypto::AesCfbEncrypt(GalleryConfig::GetBuiltInKey(),
                                                       GalleryConfig::GetBuiltInIv(), data, size, output);
    if (!done)
      throw std::runtime_error("The built-in key or IV has the wrong length");
    WriteAll(paths[1], output);
    std::cout << paths[1].toStdString() << "  " << output.size() << " bytes\n";
    return 0;
  } catch (const std::exception& e) {
    std::cerr << e.what() << "\n";
    return 1;
  }
}

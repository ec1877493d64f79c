/*
 * Checks the SHA-256 hash wrapper in two ways: against published known answers, and against the
 * toolkit's own SHA-256. It also checks the Base32 encoder against fixed cases and against
 * ModelBase32, an independent bit-by-bit model in this file. Hex and Encode turn the wrapper's
 * byte vectors and strings into text that can be compared. The last two tests tie the pieces to
 * their use: a salted digest encodes to 52 symbols, and DigestSalt returns the shipped default
 * unless the settings hold an override, which is set inside a SettingsSandbox.
 */
#include <QCryptographicHash>
#include <QSettings>

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "crypto.h"
#include "digest_salt.h"
#include "settings.h"
#include "settings_sandbox.h"

namespace {

using Sha256 = Crypto::Hash<CryptoPP::SHA256>;
using Base32 = Crypto::Encoder<CryptoPP::Base32Encoder>;

std::string Hex(const std::vector<unsigned char>& bytes)
{
  return QByteArray(reinterpret_cast<const char*>(bytes.data()), int(bytes.size())).toHex().toStdString();
}

std::string Encode(const std::string& bytes)
{
  return Base32::ToString(reinterpret_cast<const unsigned char*>(bytes.data()), int(bytes.size()));
}

// Independent model of the encoding: five bits per symbol, most significant
// first, the last symbol filled with zero bits, no fill characters.
std::string ModelBase32(const std::string& bytes)
{
  static const char alphabet[] = "ABCDEFGHIJKMNPQRSTUVWXYZ23456789";
  std::string out;
  // Only the low `bits` bits of buffer are ever read, and bits stays below 13, so high bits lost
  // when buffer overflows its width do not matter.
  unsigned buffer = 0;
  int bits = 0;
  for (unsigned char b : bytes) {
    buffer = (buffer << 8) | b;
    bits += 8;
    while (bits >= 5) {
      // For the byte 0xff: 0xff >> 3 & 31 is 31, the symbol 9, and three bits remain; the tail
      // step below shifts them up by two, 0x3fc & 31 = 28, the symbol 6, giving "96".
      out += alphabet[(buffer >> (bits - 5)) & 31];
      bits -= 5;
    }
  }
  if (bits > 0)
    out += alphabet[(buffer << (5 - bits)) & 31];
  return out;
}

TEST(Crypto, Sha256KnownAnswers)
{
  struct Case
  {
    std::string text;
    const char* hex;
  };
  const std::vector<Case> cases = {
    {"", "e3b0c44298fc1c149afbf4c8996fb92427ae41e4649b934ca495991b7852b855"},
    {"abc", "ba7816bf8f01cfea414140de5dae2223b00361a396177a9cb410ff61f20015ad"},
    {"abcdbcdecdefdefgefghfghighijhijkijkljklmklmnlmnomnopnopq",
     "248d6a61d20638b8e5c026930c3e6039a33ce45964ff2167f6ecedd419db06c1"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.text);
    const std::vector<unsigned char> digest = Sha256::FromString(c.text);
    EXPECT_EQ(digest.size(), 32u);
    EXPECT_EQ(Hex(digest), c.hex);
  }
}

TEST(Crypto, Sha256HashesEveryByteIncludingZeros)
{
  std::string text;
  // 55, 56, 63, 64 and 65 straddle SHA-256's 64-byte block and the point where the message length
  // no longer fits in the last block's padding; 1000 and 100000 span many blocks.
  for (int length : {1, 55, 56, 63, 64, 65, 1000, 100000}) {
    SCOPED_TRACE(length);
    text.clear();
    for (int i = 0; i < length; ++i)
      text += char((i * 37) & 0xff); // includes zero bytes
    const QByteArray expected =
      QCryptographicHash::hash(QByteArray(text.data(), int(text.size())), QCryptographicHash::Sha256);
    EXPECT_EQ(Hex(Sha256::FromString(text)), expected.toHex().toStdString());
  }
}

TEST(Crypto, Base32UsesTheUpperCaseAlphabetWithoutFill)
{
  struct Case
  {
    std::string bytes;
    const char* text;
  };
  const std::vector<Case> cases = {
    {"", ""},
    {std::string(1, '\0'), "AA"},
    {"\xff", "96"},
    {"abc", "NFTGG"},
    {std::string(5, '\0'), "AAAAAAAA"},
    {"\xff\xff\xff\xff\xff", "99999999"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.text);
    EXPECT_EQ(Encode(c.bytes), c.text);
  }
}

TEST(Crypto, Base32MatchesTheModelAtEveryLength)
{
  std::string bytes;
  // Lengths 0 to 40 reach every remainder of the five-byte group that Base32 packs into eight
  // symbols, several times over.
  for (int length = 0; length <= 40; ++length) {
    SCOPED_TRACE(length);
    EXPECT_EQ(Encode(bytes), ModelBase32(bytes));
    bytes += char((length * 151 + 7) & 0xff);
  }
}

TEST(Crypto, DigestTextOfASharedBrushHas52PlainSymbols)
{
  const std::vector<unsigned char> digest = Sha256::FromString("someone@example.orgFlame" + DigestSalt().toStdString());
  const std::string text = Base32::ToString(digest.data(), int(digest.size()));
  // 32 bytes are 256 bits; 256 / 5 = 51.2, so 52 symbols, the last one filled with zero bits.
  EXPECT_EQ(text.size(), 52u);
  EXPECT_EQ(text.find_first_not_of("ABCDEFGHIJKMNPQRSTUVWXYZ23456789"), std::string::npos) << text;
}

TEST(DigestSalt, DefaultsToTheShippedValueAndFollowsTheSetting)
{
  SettingsSandbox sandbox;
  ASSERT_TRUE(sandbox.IsValid());
  const QString shipped = SettingsDefaults::GetInstance().GetDefault("brush_share", "digest_salt");
  EXPECT_EQ(shipped.size(), 10);
  for (QChar c : shipped)
    EXPECT_TRUE(c.isLetterOrNumber() && c.unicode() < 128) << c.toLatin1();
  // With no override in the sandboxed settings, DigestSalt falls back to the shipped default.
  EXPECT_EQ(DigestSalt(), shipped);

  QSettings settings;
  settings.setValue("brush_share/digest_salt", "Other12345");
  // The value is written out before DigestSalt reads it through its own settings access.
  settings.sync();
  EXPECT_EQ(DigestSalt(), QString("Other12345"));
  // Removing the key brings back the shipped default.
  settings.remove("brush_share/digest_salt");
  EXPECT_EQ(DigestSalt(), shipped);
}

} // namespace

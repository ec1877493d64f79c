/*
 * Checks the AES-CFB helpers against the standard's CFB128-AES128 vectors in both directions. It
 * then checks that the output keeps the input's length, that each call starts again from the given
 * key and IV, and that keys or IVs of the wrong length are refused. Each call writes its result
 * into the output vector it is given and returns whether it succeeded.
 */
#include <QByteArray>

#include <gtest/gtest.h>

#include <vector>

#include "crypto_aes_cfb.h"

namespace {

std::vector<unsigned char> Hex(const char* hex)
{
  // Turns hex text into bytes, since the vectors below are written as hex.
  const QByteArray bytes = QByteArray::fromHex(hex);
  return std::vector<unsigned char>(bytes.begin(), bytes.end());
}

// NIST SP 800-38A, F.3.13 and F.3.14: CFB128-AES128.
const char* const kNistKey = "2b7e151628aed2a6abf7158809cf4f3c";
const char* const kNistIv = "000102030405060708090a0b0c0d0e0f";
const char* const kNistPlain = "6bc1bee22e409f96e93d7e117393172a"
                               "ae2d8a571e03ac9c9eb76fac45af8e51"
                               "30c81c46a35ce411e5fbc1191a0a52ef"
                               "f69f2445df4f9b17ad2b417be66c3710";
const char* const kNistCipher = "3b3fd92eb72dad20333449f8e83cfb4a"
                                "c8a64537a0b3a93fcde3cdad9f1ce58b"
                                "26751f67a3cbb140b1808cf187a4f4df"
                                "c04b05357c5d1c0eeac4c66f9ff7f2e6";

TEST(AesCfb, EnciphersAndDeciphersTheStandardVectors)
{
  const std::vector<unsigned char> plain = Hex(kNistPlain);
  const std::vector<unsigned char> cipher = Hex(kNistCipher);
  std::vector<unsigned char> out;
  ASSERT_TRUE(Crypto::AesCfbEncrypt(Hex(kNistKey), Hex(kNistIv), plain.data(), plain.size(), out));
  EXPECT_EQ(out, cipher);
  // The same out vector is reused, and the check passes only if decrypting replaces its contents
  // instead of appending to them.
  ASSERT_TRUE(Crypto::AesCfbDecrypt(Hex(kNistKey), Hex(kNistIv), cipher.data(), cipher.size(), out));
  EXPECT_EQ(out, plain);
}

TEST(AesCfb, KeepsTheLengthOfAShortTextAndStartsFreshEachCall)
{
  // The first five bytes of the standard's first block: CFB needs no padding.
  const std::vector<unsigned char> plain = Hex("6bc1bee22e");
  std::vector<unsigned char> first;
  std::vector<unsigned char> second;
  ASSERT_TRUE(Crypto::AesCfbEncrypt(Hex(kNistKey), Hex(kNistIv), plain.data(), plain.size(), first));
  // A second call with the same key and IV must give the same bytes, so no keystream state carries
  // over from one call to the next.
  ASSERT_TRUE(Crypto::AesCfbEncrypt(Hex(kNistKey), Hex(kNistIv), plain.data(), plain.size(), second));
  EXPECT_EQ(first, Hex("3b3fd92eb7"));
  EXPECT_EQ(second, first);
}

TEST(AesCfb, RefusesKeysAndVectorsOfTheWrongLength)
{
  const std::vector<unsigned char> plain = Hex("00");
  // out starts with a byte in it, so the empty check below shows that a refused call clears its
  // output.
  std::vector<unsigned char> out = Hex("ff");
  // A 4-byte key is refused.
  EXPECT_FALSE(Crypto::AesCfbEncrypt(Hex("2b7e1516"), Hex(kNistIv), plain.data(), plain.size(), out));
  EXPECT_TRUE(out.empty());
  // An IV of only 2 bytes is refused as well.
  EXPECT_FALSE(Crypto::AesCfbDecrypt(Hex(kNistKey), Hex("0001"), plain.data(), plain.size(), out));
  // 24- and 32-byte keys are AES keys too.
  EXPECT_TRUE(Crypto::AesCfbEncrypt(std::vector<unsigned char>(24, 1), Hex(kNistIv), plain.data(), 1, out));
  EXPECT_TRUE(Crypto::AesCfbEncrypt(std::vector<unsigned char>(32, 1), Hex(kNistIv), plain.data(), 1, out));
}

} // namespace

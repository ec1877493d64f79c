/*
 * Runs AES in CFB mode through one template helper shared by the encrypt and decrypt calls, which
 * differ only in the Crypto++ mode class they instantiate. Each call checks the key and IV
 * lengths, builds a fresh cipher keyed with the IV and a one-block feedback size, and writes
 * exactly as many bytes as it was given.
 */
#include "crypto_aes_cfb.h"

#include <cryptopp/aes.h>
#include <cryptopp/algparam.h>
#include <cryptopp/argnames.h>
#include <cryptopp/modes.h>

namespace Crypto {

namespace {

template <class CipherT>
bool Run(const std::vector<unsigned char>& key, const std::vector<unsigned char>& iv, const unsigned char* data,
         std::size_t size, std::vector<unsigned char>& out)
{
  // Cleared first, so a rejected key or IV leaves out empty rather than holding an earlier result.
  out.clear();
  // A 20-byte key or a 12-byte IV fails here, and the call returns false before any cipher is
  // built.
  if (!IsAesKeyLength(key.size()) || iv.size() != kAesBlockBytes)
    return false;
  CipherT cipher;
  // The feedback size is given rather than left to the library's default, so
  // the stored copies never depend on it.
  cipher.SetKey(key.data(), key.size(),
                CryptoPP::MakeParameters(CryptoPP::Name::IV(), CryptoPP::ConstByteArrayParameter(iv.data(), iv.size()))(
                  CryptoPP::Name::FeedbackSize(), static_cast<int>(kAesBlockBytes)));
  out.resize(size);
  // Empty input still returns true with an empty out; ProcessData is skipped then, so data may be
  // null.
  if (size > 0)
    cipher.ProcessData(out.data(), data, size);
  return true;
}

} // namespace

bool IsAesKeyLength(std::size_t bytes)
{
  return bytes == 16 || bytes == 24 || bytes == 32;
}

bool AesCfbEncrypt(const std::vector<unsigned char>& key, const std::vector<unsigned char>& iv,
                   const unsigned char* data, std::size_t size, std::vector<unsigned char>& out)
{
  return Run<CryptoPP::CFB_Mode<CryptoPP::AES>::Encryption>(key, iv, data, size, out);
}

bool AesCfbDecrypt(const std::vector<unsigned char>& key, const std::vector<unsigned char>& iv,
                   const unsigned char* data, std::size_t size, std::vector<unsigned char>& out)
{
  return Run<CryptoPP::CFB_Mode<CryptoPP::AES>::Decryption>(key, iv, data, size, out);
}

} // namespace Crypto

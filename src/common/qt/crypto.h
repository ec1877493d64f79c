#pragma once

#include <cryptopp/algparam.h>
#include <cryptopp/argnames.h>
#include <cryptopp/base32.h>
#include <cryptopp/filters.h>
#include <cryptopp/sha.h>

#include <string>
#include <vector>

// One-call faces on Crypto++ digests and encoders.
namespace Crypto {

// Digest of the bytes of a string (no terminator).
template <class HashT>
struct Hash
{
  static std::vector<unsigned char> FromString(const std::string& text)
  {
    std::vector<unsigned char> digest(HashT::DIGESTSIZE);
    HashT hash;
    hash.Update(reinterpret_cast<const CryptoPP::byte*>(text.data()), text.size());
    hash.Final(digest.data());
    return digest;
  }
};

// Text form of bytes. Upper case, no grouping: with a group size of 0 the
// separator is never written.
template <class EncoderT>
struct Encoder
{
  static std::string ToString(const unsigned char* bytes, int count)
  {
    std::string text;
    EncoderT encoder(new CryptoPP::StringSink(text));
    encoder.IsolatedInitialize(CryptoPP::MakeParameters(CryptoPP::Name::Uppercase(), true)(
      CryptoPP::Name::GroupSize(), 0)(CryptoPP::Name::Separator(), CryptoPP::ConstByteArrayParameter(":")));
    if (count > 0)
      encoder.Put(bytes, static_cast<size_t>(count));
    encoder.MessageEnd();
    return text;
  }
};

} // namespace Crypto

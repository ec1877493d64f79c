#pragma once

#include <cstddef>
#include <vector>

// AES in CFB mode with full-block (16-byte) feedback. Length-preserving: the
// output has exactly as many bytes as the input, so a text of any length
// needs no padding. Every call starts from a fresh cipher state.
namespace Crypto {

constexpr std::size_t kAesBlockBytes = 16;

// AES takes keys of 16, 24 or 32 bytes.
bool IsAesKeyLength(std::size_t bytes);

// Both return false (and leave out empty) when the key or the IV has the
// wrong length.
bool AesCfbEncrypt(const std::vector<unsigned char>& key, const std::vector<unsigned char>& iv,
                   const unsigned char* data, std::size_t size, std::vector<unsigned char>& out);
bool AesCfbDecrypt(const std::vector<unsigned char>& key, const std::vector<unsigned char>& iv,
                   const unsigned char* data, std::size_t size, std::vector<unsigned char>& out);

} // namespace Crypto

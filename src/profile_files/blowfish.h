#pragma once

#include <cstdint>
#include <vector>

// Blowfish in CBC mode with the zero initial vector and the profile payloads' padding. The block
// cipher is libgcrypt's, driven one block at a time; the chain, the padding and the key handling
// around it are ours, since the payload format fixes them bit for bit.

namespace talvoren::profiles {

class Blowfish {
  public:
    // The key is read cyclically; at most its first 72 bytes take part in the key schedule.
    // An empty key throws std::invalid_argument: callers substitute eight zero bytes.
    explicit Blowfish(const std::vector<std::uint8_t>& key);
    ~Blowfish();
    Blowfish(const Blowfish&) = delete;
    Blowfish& operator=(const Blowfish&) = delete;

    // Appends 1 to 8 padding bytes, each holding the padding length, and chains on from the last
    // block this object enciphered (the zero vector for the first call).
    void encrypt_cbc(const std::vector<std::uint8_t>& plaintext,
                     std::vector<std::uint8_t>& ciphertext);

    // Chains on from the last block this object deciphered. A trailing partial block is ignored,
    // and a padding count of 0, above 8 or above the deciphered length gives an empty plaintext.
    void decrypt_cbc(const std::vector<std::uint8_t>& ciphertext,
                     std::vector<std::uint8_t>& plaintext);

    static constexpr std::size_t block_size = 8;
    static constexpr std::size_t rounds = 16;

  private:
    std::vector<std::uint8_t> key_;
    std::vector<std::uint8_t> iv_;
    std::vector<std::uint8_t> encrypt_chain_;
    std::vector<std::uint8_t> decrypt_chain_;
    void* cipher_ = nullptr;  // the library's cipher handle
};

// The key the readers and loaders use for an empty one.
std::vector<std::uint8_t> key_or_zero_key(const std::vector<std::uint8_t>& key);

}  // namespace talvoren::profiles

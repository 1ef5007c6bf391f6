#include "src/profile_files/blowfish.h"

#include <gcrypt.h>

#include <algorithm>
#include <mutex>
#include <new>
#include <stdexcept>

namespace talvoren::profiles {
namespace {

// The key schedule reads 18 words, so bytes past the 72nd never take part.
constexpr std::size_t key_schedule_bytes = 72;

void initialise_library() {
    static std::once_flag once;
    std::call_once(once, [] {
        // The plug-in uses no secure memory; the version check is what initialises the library.
        if (!gcry_control(GCRYCTL_INITIALIZATION_FINISHED_P)) {
            gcry_check_version(nullptr);
            gcry_control(GCRYCTL_DISABLE_SECMEM, 0);
            gcry_control(GCRYCTL_INITIALIZATION_FINISHED, 0);
        }
    });
}

gcry_cipher_hd_t handle(void* cipher) {
    return static_cast<gcry_cipher_hd_t>(cipher);
}

}  // namespace

Blowfish::Blowfish(const std::vector<std::uint8_t>& key) : key_(key), iv_(block_size, 0) {
    if (key_.empty()) {
        throw std::invalid_argument("Blowfish needs a key of at least one byte");
    }
    initialise_library();
    gcry_cipher_hd_t cipher = nullptr;
    if (gcry_cipher_open(&cipher, GCRY_CIPHER_BLOWFISH, GCRY_CIPHER_MODE_ECB, 0) != 0) {
        throw std::bad_alloc();
    }
    cipher_ = cipher;
    // The library refuses keys whose S-boxes hold a repeated entry; the payload format does not.
    gcry_cipher_ctl(cipher, GCRYCTL_SET_ALLOW_WEAK_KEY, nullptr, 1);
    // A long key is cut where the schedule stops reading: the cyclic reading of the first 72
    // bytes is the same either way, and the library takes no more than that.
    const std::size_t length = std::min(key_.size(), key_schedule_bytes);
    if (gcry_cipher_setkey(cipher, key_.data(), length) != 0) {
        gcry_cipher_close(cipher);
        throw std::invalid_argument("Blowfish key was refused");
    }
}

Blowfish::~Blowfish() {
    gcry_cipher_close(handle(cipher_));
}

void Blowfish::encrypt_cbc(const std::vector<std::uint8_t>& plaintext,
                           std::vector<std::uint8_t>& ciphertext) {
    const std::size_t padding = block_size - plaintext.size() % block_size;
    std::vector<std::uint8_t> padded(plaintext.size() + padding,
                                     static_cast<std::uint8_t>(padding));
    std::copy(plaintext.begin(), plaintext.end(), padded.begin());
    ciphertext.clear();
    ciphertext.reserve(padded.size());
    std::uint8_t block[block_size];
    for (std::size_t offset = 0; offset < padded.size(); offset += block_size) {
        if (encrypt_chain_.empty()) {
            encrypt_chain_ = iv_;
        }
        for (std::size_t i = 0; i < block_size; ++i) {
            block[i] = padded[offset + i] ^ encrypt_chain_[i];
        }
        gcry_cipher_encrypt(handle(cipher_), block, block_size, nullptr, 0);
        ciphertext.insert(ciphertext.end(), block, block + block_size);
        encrypt_chain_.assign(block, block + block_size);
    }
}

void Blowfish::decrypt_cbc(const std::vector<std::uint8_t>& ciphertext,
                           std::vector<std::uint8_t>& plaintext) {
    plaintext.clear();
    const std::size_t whole = ciphertext.size() - ciphertext.size() % block_size;
    plaintext.reserve(whole);
    std::uint8_t block[block_size];
    for (std::size_t offset = 0; offset < whole; offset += block_size) {
        gcry_cipher_decrypt(handle(cipher_), block, block_size, ciphertext.data() + offset,
                            block_size);
        if (decrypt_chain_.empty()) {
            decrypt_chain_ = iv_;
        }
        for (std::size_t i = 0; i < block_size; ++i) {
            plaintext.push_back(block[i] ^ decrypt_chain_[i]);
        }
        decrypt_chain_.assign(ciphertext.begin() + offset,
                              ciphertext.begin() + offset + block_size);
    }
    if (plaintext.empty()) {
        return;
    }
    const std::size_t padding = plaintext.back();
    if (padding == 0 || padding > block_size || padding > plaintext.size()) {
        plaintext.clear();
        return;
    }
    plaintext.erase(plaintext.end() - static_cast<std::ptrdiff_t>(padding), plaintext.end());
}

std::vector<std::uint8_t> key_or_zero_key(const std::vector<std::uint8_t>& key) {
    return key.empty() ? std::vector<std::uint8_t>(8, 0) : key;
}

}  // namespace talvoren::profiles

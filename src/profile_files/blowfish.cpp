#include "src/profile_files/blowfish.h"

#include <gcrypt.h>

#include <algorithm>
#include <mutex>
#include <stdexcept>
#include <string>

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
    // Fails without memory, or where the library's policy forbids the cipher.
    if (const gcry_error_t error =
            gcry_cipher_open(&cipher, GCRY_CIPHER_BLOWFISH, GCRY_CIPHER_MODE_ECB, 0)) {
        throw std::runtime_error(std::string("Blowfish is not available: ") + gcry_strerror(error));
    }
    cipher_ = cipher;
    // The library refuses keys whose S-boxes hold a repeated entry; the payload format does not.
    // Allowed, such a key is set all the same and still reported as weak.
    gcry_cipher_ctl(cipher, GCRYCTL_SET_ALLOW_WEAK_KEY, nullptr, 1);
    // A long key is cut where the schedule stops reading: the cyclic reading of the first 72
    // bytes is the same either way, and the library takes no more than that.
    const std::size_t length = std::min(key_.size(), key_schedule_bytes);
    const gcry_error_t set = gcry_cipher_setkey(cipher, key_.data(), length);
    if (set != 0 && gcry_err_code(set) != GPG_ERR_WEAK_KEY) {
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
    ciphertext.clear();
    ciphertext.reserve(plaintext.size() + padding);
    ciphertext.assign(plaintext.begin(), plaintext.end());
    for (std::size_t i = 0; i < padding; ++i) {
        ciphertext.push_back(static_cast<std::uint8_t>(padding));
    }
    if (encrypt_chain_.empty()) {
        encrypt_chain_ = iv_;
    }
    // Each block is enciphered in place, after the XOR with the block before it.
    const std::uint8_t* chain = encrypt_chain_.data();
    for (std::size_t offset = 0; offset < ciphertext.size(); offset += block_size) {
        std::uint8_t* block = ciphertext.data() + offset;
        for (std::size_t i = 0; i < block_size; ++i) {
            block[i] ^= chain[i];
        }
        gcry_cipher_encrypt(handle(cipher_), block, block_size, nullptr, 0);
        chain = block;
    }
    encrypt_chain_.assign(chain, chain + block_size);
}

void Blowfish::decrypt_cbc(const std::vector<std::uint8_t>& ciphertext,
                           std::vector<std::uint8_t>& plaintext) {
    const std::size_t whole = ciphertext.size() - ciphertext.size() % block_size;
    plaintext.clear();
    if (whole == 0) {
        return;
    }
    plaintext.assign(ciphertext.begin(), ciphertext.begin() + static_cast<std::ptrdiff_t>(whole));
    if (decrypt_chain_.empty()) {
        decrypt_chain_ = iv_;
    }
    const std::uint8_t* chain = decrypt_chain_.data();
    for (std::size_t offset = 0; offset < whole; offset += block_size) {
        std::uint8_t* block = plaintext.data() + offset;
        gcry_cipher_decrypt(handle(cipher_), block, block_size, nullptr, 0);
        for (std::size_t i = 0; i < block_size; ++i) {
            block[i] ^= chain[i];
        }
        chain = ciphertext.data() + offset;
    }
    decrypt_chain_.assign(chain, chain + block_size);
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

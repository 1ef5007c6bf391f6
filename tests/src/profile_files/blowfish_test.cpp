/*
 * Tests Blowfish in CBC mode against known answers, against a chain rebuilt block by block, and
 * with damaged ciphertexts. The helpers build a new cipher for each call, so each result starts
 * from the zero vector, while tests about chaining hold one object across calls because it carries
 * the last ciphertext block along. Padding fills the last block with bytes that hold their own
 * count, 1 to 8, so even a full block gains another.
 */
#include "src/profile_files/blowfish.h"

#include <gcrypt.h>
#include <gtest/gtest.h>

#include <cstdint>
#include <string>
#include <vector>

namespace talvoren::profiles {
namespace {

using Bytes = std::vector<std::uint8_t>;

Bytes from_hex(const std::string& hex) {
    Bytes bytes;
    for (std::size_t i = 0; i < hex.size(); i += 2) {
        bytes.push_back(static_cast<std::uint8_t>(std::stoul(hex.substr(i, 2), nullptr, 16)));
    }
    return bytes;
}

Bytes encrypt(const Bytes& key, const Bytes& plaintext) {
    Bytes ciphertext;
    Blowfish(key).encrypt_cbc(plaintext, ciphertext);
    return ciphertext;
}

Bytes decrypt(const Bytes& key, const Bytes& ciphertext) {
    Bytes plaintext;
    Blowfish(key).decrypt_cbc(ciphertext, plaintext);
    return plaintext;
}

// One block enciphered alone: the first block of a fresh chain, whose vector is zero.
Bytes encipher_block(const Bytes& key, const Bytes& block) {
    // A full 8-byte block gains a padding block, so 16 bytes come back and the first 8 are the
    // block itself. Xor with the zero vector changes nothing, which makes this the bare block
    // cipher.
    const Bytes ciphertext = encrypt(key, block);
    return Bytes(ciphertext.begin(), ciphertext.begin() + 8);
}

Bytes xor_blocks(const Bytes& a, const Bytes& b) {
    Bytes out(8);
    for (std::size_t i = 0; i < 8; ++i) {
        out[i] = a[i] ^ b[i];
    }
    return out;
}

const Bytes key32 = from_hex("00112233445566778899aabbccddeeff0123456789abcdeffedcba9876543210");

TEST(Blowfish, PublishedKnownAnswers) {
    struct Case {
        const char* key;
        const char* plaintext;
        const char* ciphertext;
    };
    const Case cases[] = {
        {"0000000000000000", "0000000000000000", "4ef997456198dd78"},
        {"ffffffffffffffff", "ffffffffffffffff", "51866fd5b85ecb8a"},
        {"3000000000000000", "1000000000000001", "7d856f9a613063f2"},
        {"1111111111111111", "1111111111111111", "2466dd878b963c9d"},
        {"0123456789abcdef", "1111111111111111", "61f9c3802281b096"},
        {"fedcba9876543210", "0123456789abcdef", "0aceab0fc6a0a28d"},
        {"f0", "fedcba9876543210", "f9ad597c49db005e"},
        {"f0e1d2c3b4a5968778695a4b3c2d1e0f0011223344556677", "fedcba9876543210",
         "05044b62fa52d080"},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(encipher_block(from_hex(c.key), from_hex(c.plaintext)), from_hex(c.ciphertext))
            << c.key;
    }
}

TEST(Blowfish, PaddingAndChainMatchBlockByBlockReference) {
    // Empty, partial and whole-block lengths, whose padding is 8, 3 and 8 bytes and whose
    // ciphertexts are 8, 16 and 24 bytes long.
    for (std::size_t size : {0u, 13u, 16u}) {
        Bytes plaintext(size);
        for (std::size_t i = 0; i < size; ++i) {
            plaintext[i] = static_cast<std::uint8_t>(i * 7 + 1);
        }
        const std::size_t padding = 8 - size % 8;
        Bytes padded = plaintext;
        padded.insert(padded.end(), padding, static_cast<std::uint8_t>(padding));
        Bytes expected;
        Bytes chain(8, 0);
        for (std::size_t offset = 0; offset < padded.size(); offset += 8) {
            const Bytes block(padded.begin() + offset, padded.begin() + offset + 8);
            // CBC by hand: the block is xored with the previous ciphertext block before it is
            // enciphered, and the result feeds the next round.
            chain = encipher_block(key32, xor_blocks(block, chain));
            expected.insert(expected.end(), chain.begin(), chain.end());
        }
        const Bytes ciphertext = encrypt(key32, plaintext);
        EXPECT_EQ(ciphertext.size(), size / 8 * 8 + 8) << size;
        EXPECT_EQ(ciphertext, expected) << size;
        EXPECT_EQ(decrypt(key32, ciphertext), plaintext) << size;
    }
}

TEST(Blowfish, OneObjectChainsOnNewObjectsStartAgain) {
    const Bytes plaintext = from_hex("0102030405060708090a0b0c0d0e0f10");
    Blowfish cipher(key32);
    Bytes first;
    Bytes second;
    cipher.encrypt_cbc(plaintext, first);
    cipher.encrypt_cbc(plaintext, second);
    // The second call starts from the last block of the first, so equal plaintexts give different
    // bytes.
    EXPECT_NE(first, second);
    EXPECT_EQ(encrypt(key32, plaintext), first);
    EXPECT_EQ(encrypt(key32, plaintext), first);

    Blowfish in_order(key32);
    Bytes clear;
    in_order.decrypt_cbc(first, clear);
    EXPECT_EQ(clear, plaintext);
    // Decryption also carries its vector, so one object must see the ciphertexts in the order they
    // were made. The output is replaced, not appended to.
    in_order.decrypt_cbc(second, clear);
    EXPECT_EQ(clear, plaintext);

    // Alone, the second one's first block misses the first one's last block as its vector.
    const Bytes alone = decrypt(key32, second);
    ASSERT_EQ(alone.size(), plaintext.size());
    const Bytes last_of_first(first.end() - 8, first.end());
    EXPECT_EQ(Bytes(alone.begin(), alone.begin() + 8),
              xor_blocks(Bytes(plaintext.begin(), plaintext.begin() + 8), last_of_first));
    EXPECT_EQ(Bytes(alone.begin() + 8, alone.end()), Bytes(plaintext.begin() + 8, plaintext.end()));
}

TEST(Blowfish, KeyIsReadCyclically) {
    Bytes twice = key32;
    // Byte i of the schedule's input is key byte i modulo the length, so a key written twice feeds
    // it the same bytes.
    twice.insert(twice.end(), key32.begin(), key32.end());
    const Bytes plaintext = from_hex("00000000000000000123456789abcdef");
    EXPECT_EQ(encrypt(twice, plaintext), encrypt(key32, plaintext));
    // The schedule reads 18 words: bytes past the 72nd never matter.
    Bytes long_key(80);
    for (std::size_t i = 0; i < long_key.size(); ++i) {
        long_key[i] = static_cast<std::uint8_t>(i);
    }
    const Bytes first_72(long_key.begin(), long_key.begin() + 72);
    Bytes other_tail = long_key;
    other_tail.back() ^= 0xff;
    EXPECT_EQ(encrypt(long_key, plaintext), encrypt(first_72, plaintext));
    EXPECT_EQ(encrypt(other_tail, plaintext), encrypt(first_72, plaintext));
    // Half of the key must give something else, which shows that bytes 16 to 31 count.
    EXPECT_NE(encrypt(Bytes(key32.begin(), key32.begin() + 16), plaintext),
              encrypt(key32, plaintext));
}

TEST(Blowfish, MalformedCiphertextsNeverReadOutOfRange) {
    EXPECT_TRUE(decrypt(key32, {}).empty());
    // A final count of 0 or above 8 gives nothing.
    for (std::uint8_t count : {0, 9, 255}) {
        // encipher_block drops the padding block, so the chosen count is the last byte the
        // decryption sees.
        const Bytes block = {1, 2, 3, 4, 5, 6, 7, count};
        EXPECT_TRUE(decrypt(key32, encipher_block(key32, block)).empty()) << int(count);
    }
    // The byte before the count is 8, not 2: only the last byte is looked at, and 8 - 2 leaves 6
    // bytes. Three stray bytes after the last whole block are ignored, and 7 bytes hold no block
    // at all.
    const Bytes good = {1, 2, 3, 4, 5, 6, 8, 2};
    const Bytes ciphertext = encipher_block(key32, good);
    EXPECT_EQ(decrypt(key32, ciphertext), Bytes({1, 2, 3, 4, 5, 6}));
    Bytes with_tail = ciphertext;
    with_tail.insert(with_tail.end(), {9, 9, 9});
    EXPECT_EQ(decrypt(key32, with_tail), Bytes({1, 2, 3, 4, 5, 6}));
    EXPECT_TRUE(decrypt(key32, Bytes(7, 1)).empty());
}

TEST(Blowfish, WeakKeysWork) {
    // Its S-boxes hold a repeated entry, which the library refuses unless told otherwise.
    const Bytes weak = from_hex("0000000000002e8f");
    gcry_cipher_hd_t strict = nullptr;
    ASSERT_EQ(gcry_cipher_open(&strict, GCRY_CIPHER_BLOWFISH, GCRY_CIPHER_MODE_ECB, 0), 0u);
    EXPECT_EQ(gcry_err_code(gcry_cipher_setkey(strict, weak.data(), weak.size())),
              GPG_ERR_WEAK_KEY);
    gcry_cipher_close(strict);

    const Bytes plaintext = from_hex("0123456789abcdef0123");
    const Bytes ciphertext = encrypt(weak, plaintext);
    EXPECT_EQ(ciphertext.size(), 16u);
    // A key one bit away gives other bytes, so the weak key itself is in use.
    EXPECT_NE(ciphertext, encrypt(from_hex("0000000000002e8e"), plaintext));
    EXPECT_EQ(decrypt(weak, ciphertext), plaintext);
}

TEST(Blowfish, EmptyKeyIsRefusedAndZeroKeyStandsIn) {
    // The constructor throws on an empty key, while key_or_zero_key returns eight bytes for one
    // and passes key32 through unchanged.
    EXPECT_THROW(Blowfish(Bytes{}), std::invalid_argument);
    EXPECT_EQ(key_or_zero_key({}), Bytes(8, 0));
    EXPECT_EQ(key_or_zero_key(key32), key32);
}

}  // namespace
}  // namespace talvoren::profiles

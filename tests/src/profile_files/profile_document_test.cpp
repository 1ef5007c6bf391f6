/*
 * Tests decoding profile packets into documents with attributes and deciphered payloads. The
 * writer helpers encipher items on one chain and wrap them in a packet, and the decoder must give
 * back the payloads, keep unused items as text, and report unparsable text as an error. Items are
 * enciphered in order with a vector that runs on, so where an item stands matters as much as its
 * bytes.
 */
#include "src/profile_files/profile_document.h"

#include <gtest/gtest.h>

#include <exiv2/exiv2.hpp>

#include <atomic>
#include <string>
#include <thread>
#include <vector>

#include "src/profile_files/blowfish.h"
#include "tests/src/profile_files/profile_writer.h"

namespace talvoren::profiles {
namespace {

using Bytes = std::vector<std::uint8_t>;
using writer::Kind;

const Bytes key = {7, 6, 5, 4, 3, 2, 1,  0,  9,  8,  7,  6,   5,   4,   3,  2,
                   1, 1, 2, 3, 5, 8, 13, 21, 34, 55, 89, 144, 233, 121, 98, 219};

// Bytes step by 31 and wrap at 256, so payload(3, 3) is 3, 34, 65. Payloads with different seeds
// differ at every index they share.
Bytes payload(std::size_t size, std::uint8_t seed) {
    Bytes bytes(size);
    for (std::size_t i = 0; i < size; ++i) {
        bytes[i] = static_cast<std::uint8_t>(seed + i * 31);
    }
    return bytes;
}

MlutDocument decode_mlut(const std::string& packet, const Bytes& with_key = key,
                         const std::string& path = "/profiles/film.mlut") {
    Expected<MlutDocument> document = decode_mlut_packet(packet, with_key, path, "/cache");
    EXPECT_TRUE(document) << document.error().message();
    // A failed decode is already recorded above; an empty document is returned so that an error is
    // not dereferenced.
    return document ? *document : MlutDocument{};
}

std::string attribute_text(const Attributes& attributes, const std::string& key_text) {
    const auto found = attributes.find(key_text);
    // The marker keeps a missing attribute apart from one whose text is empty.
    return found == attributes.end() ? "<absent>" : found->second.text();
}

TEST(ProfileDocument, ClutTakesItemOneAndKeepsItemTwoAsText) {
    const std::vector<std::string> items =
        writer::encipher_items({payload(40, 1), payload(9, 2)}, key);
    const std::string packet = writer::write_packet(Kind::clut, {{"nsid", "cam"}}, items);
    Expected<ClutDocument> document = decode_clut_packet(packet, key, "/p/cam.clut", "/c");
    ASSERT_TRUE(document) << document.error().message();
    EXPECT_EQ(document->path, "/p/cam.clut");
    EXPECT_EQ(document->cache_dir, "/c");
    EXPECT_EQ(document->payload, payload(40, 1));
    // The deciphered item leaves the attributes, while item 2 stays there in its enciphered form.
    EXPECT_EQ(attribute_text(document->attributes, clut_list_item_key(2)), items[1]);
    EXPECT_EQ(attribute_text(document->attributes, clut_list_item_key(1)), "<absent>");
    EXPECT_EQ(attribute_text(document->attributes, clut_attributes_prefix + "nsid"), "cam");
    EXPECT_EQ(document->attributes.at(clut_attributes_prefix + "nsid").type_id(), Exiv2::xmpText);
}

TEST(ProfileDocument, MlutTakesThreeItemsOfOneChainAndKeepsTheFourth) {
    const std::vector<Bytes> payloads = {payload(20, 1), payload(16, 2), payload(3, 3),
                                         payload(8, 4)};
    const std::vector<std::string> items = writer::encipher_items(payloads, key);
    const MlutDocument document = decode_mlut(writer::write_packet(Kind::mlut, {}, items));
    // Three payloads at most are taken; the fourth item stays in the attributes as text.
    EXPECT_EQ(document.payloads, std::vector<Bytes>(payloads.begin(), payloads.begin() + 3));
    EXPECT_EQ(attribute_text(document.attributes, clut_list_item_key(4)), items[3]);
}

TEST(ProfileDocument, LaterItemsDecipherOnlyAsTheFirstItemsContinuation) {
    const Bytes first = payload(24, 5);
    const Bytes second = payload(24, 6);
    // The second item enciphered on a chain of its own.
    const std::string alone = writer::encipher_items({second}, key)[0];
    const std::string head = writer::encipher_items({first}, key)[0];
    const MlutDocument document = decode_mlut(writer::write_packet(Kind::mlut, {}, {head, alone}));
    // Each 24-byte payload is four blocks with padding. With the wrong vector just the first block
    // comes out changed, so the padding count is intact and the size still matches.
    ASSERT_EQ(document.payloads.size(), 2u);
    EXPECT_EQ(document.payloads[0], first);
    ASSERT_EQ(document.payloads[1].size(), second.size());
    EXPECT_NE(Bytes(document.payloads[1].begin(), document.payloads[1].begin() + 8),
              Bytes(second.begin(), second.begin() + 8));
    EXPECT_EQ(Bytes(document.payloads[1].begin() + 8, document.payloads[1].end()),
              Bytes(second.begin() + 8, second.end()));
}

TEST(ProfileDocument, EmptyKeyKeepsItemsAsAttributes) {
    const std::string packet = writer::write_mlut_packet(
        {{"nsexpandImpact", "0.375"}, {"nsexpandBlendingMode", "3"}}, {payload(8, 1)}, key);
    const MlutDocument document = decode_mlut(packet, {});
    // Without a key nothing is deciphered, so the item text stays, and the other attributes are
    // read as usual.
    EXPECT_TRUE(document.payloads.empty());
    EXPECT_NE(attribute_text(document.attributes, clut_list_item_key(1)), "<absent>");
    EXPECT_FLOAT_EQ(document.get_expand_impact(), 0.375f);
    EXPECT_EQ(document.get_expand_blending_mode(), 3);
}

TEST(ProfileDocument, AbsentExpandAttributesGiveTheirDefaults) {
    const MlutDocument document = decode_mlut(writer::write_mlut_packet({}, {payload(8, 1)}, key));
    EXPECT_FLOAT_EQ(document.get_expand_impact(), 1.0f);
    EXPECT_EQ(document.get_expand_blending_mode(), 0);
    EXPECT_EQ(document.get_caption(), "");
    EXPECT_FALSE(document.get_attribute("nsid"));
}

TEST(ProfileDocument, ItemWithoutBase64TextGivesAnEmptyPayload) {
    const MlutDocument document =
        decode_mlut(writer::write_packet(Kind::mlut, {}, {"", "*** ??? ***"}));
    // Items with no base64 digits still count, so the document has two payloads, both empty.
    EXPECT_EQ(document.payloads, std::vector<Bytes>(2));
}

TEST(ProfileDocument, IdFromIdThenCaptionThenFileStem) {
    struct Case {
        std::vector<writer::Attribute> attributes;
        std::string path;
        std::string id;
    };
    // An nsid that is present wins even when empty, while an empty caption falls through to the
    // file name. The stem loses just its last extension (film.v2.mlut gives film.v2), a dot in a
    // folder name is no extension, and a backslash does not separate folders.
    const Case cases[] = {
        {{{"nsid", "kodak_5219"}, {"nscaption", "Vision3"}}, "/p/f.mlut", "kodak_5219"},
        {{{"nsid", ""}, {"nscaption", "Vision3"}}, "/p/f.mlut", ""},
        {{{"nscaption", "Vision3 500T"}}, "/p/f.mlut", "Vision3 500T"},
        {{{"nscaption", ""}}, "/p/film.v2.mlut", "film.v2"},
        {{}, "/p.d/film", "film"},
        {{}, "film.mlut", "film"},
        {{}, "/p/.mlut", ""},
        {{}, "C:\\luts\\film.mlut", "C:\\luts\\film"},
        {{}, "", ""},
    };
    for (const Case& c : cases) {
        const MlutDocument document =
            decode_mlut(writer::write_packet(Kind::mlut, c.attributes, {}), key, c.path);
        EXPECT_EQ(document.get_id(), c.id) << c.path;
    }
}

TEST(ProfileDocument, TextThatIsNotXmlFailsWith604) {
    Expected<MlutDocument> document = decode_mlut_packet("not xml <", key, "/p/f.mlut", "");
    ASSERT_FALSE(document);
    EXPECT_EQ(document.error().value(), 604);
    EXPECT_EQ(document.error().message(),
              "Talvoren error: mlut xmp file /p/f.mlut could not be parsed");
}

TEST(ProfileDocument, ParserMessagesGoNowhere) {
    ::testing::internal::CaptureStderr();
    ::testing::internal::CaptureStdout();
    // Both streams are captured around the decode, so a parser message printed to either would
    // fail the test.
    EXPECT_FALSE(decode_clut_packet("<x:xmpmeta><unclosed>", key, "/p/c.clut", ""));
    EXPECT_EQ(::testing::internal::GetCapturedStdout(), "");
    EXPECT_EQ(::testing::internal::GetCapturedStderr(), "");
}

TEST(ProfileDocument, DecodesFromManyThreadsAtOnce) {
    std::vector<std::thread> threads;
    std::atomic<int> correct{0};
    for (int t = 0; t < 8; ++t) {
        // t is captured by value because the loop goes on changing it; correct is shared and
        // outlives the joined threads.
        threads.emplace_back([t, &correct] {
            for (int i = 0; i < 20; ++i) {
                const std::string id = std::to_string(t) + "_" + std::to_string(i);
                // Sizes run from 1 to 20 bytes, across block borders, and id and bytes depend on
                // the thread, so a mix-up between threads would be missing from the count.
                const Bytes clear =
                    payload(static_cast<std::size_t>(i + 1), static_cast<std::uint8_t>(t));
                const std::string packet = writer::write_mlut_packet({{"nsid", id}}, {clear}, key);
                Expected<MlutDocument> document = decode_mlut_packet(packet, key, "/p/f", "");
                if (document && document->get_id() == id &&
                    document->payloads == std::vector<Bytes>{clear}) {
                    ++correct;
                }
            }
        });
    }
    for (std::thread& thread : threads) {
        thread.join();
    }
    EXPECT_EQ(correct.load(), 8 * 20);
}

TEST(ProfileDocument, CopiesCloneEveryAttribute) {
    MlutDocument copy;
    {
        const MlutDocument original =
            decode_mlut(writer::write_mlut_packet({{"nsid", "a&b <c>"}}, {payload(8, 1)}, key));
        // The original is destroyed at the end of this scope, before the copy is read, so
        // attributes shared by plain pointer would dangle. The id also carries characters that XML
        // must escape.
        copy = original;
    }
    EXPECT_EQ(copy.get_id(), "a&b <c>");
    EXPECT_EQ(copy.payloads, std::vector<Bytes>{payload(8, 1)});
}

}  // namespace
}  // namespace talvoren::profiles

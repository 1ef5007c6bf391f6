/*
 * Checks what the camera and film profile caches share, reload and refuse to keep. The tests write
 * a profile file into a temporary folder, ask a cache for it and compare the shared pointers
 * returned: equal pointers mean a hit, different ones a separate load. Most requests go to a cache
 * owned by the fixture, so entries do not pass from one test to the next; the last test uses the
 * process-wide ones and clears them itself.
 */
#include "src/profiles_gpu/profile_caches.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>

#include "tests/kernels/kernel_test_fixture.h"
#include "tests/platform/scratch.h"
#include "tests/src/profiles_gpu/lut_files.h"

namespace talvoren {
namespace {

class ProfileCaches : public test::KernelTest {
  protected:
    // Puts the arguments in the cache's order and supplies the key that the files are written
    // with, so a test names only the terms it varies.
    std::shared_ptr<CameraProfile> camera(const std::string& path, const void* queue,
                                          const std::string& cache_dir = "",
                                          const StreamSpace& space = default_stream_space(),
                                          std::int32_t kind = 2) {
        return cache.get_profile(queue, path, cache_dir, test::test_key(), space, kind);
    }

    test::TempFolder folder;
    const std::string path = folder / "camera.clut";
    CameraProfileCache cache;
};

TEST_F(ProfileCaches, NoPathOrNoFileGivesNothing) {
    EXPECT_FALSE(camera("", test::stream()));
    // The result is a null pointer in both cases; the caller gets no error to look at.
    EXPECT_FALSE(camera(folder / "missing.clut", test::stream()));
}

TEST_F(ProfileCaches, OneProfilePerStreamAndTheSameOnARepeat) {
    test::write_clut_file(path, test::square_lut_image(2, test::identity));
    const auto first = camera(path, test::stream(0));
    ASSERT_TRUE(first);
    ASSERT_TRUE(first->get_clut());
    // Compares the pointers and not the contents: a second load of the same file would give an
    // equal table but fail here.
    EXPECT_EQ(camera(path, test::stream(0)), first);
    const auto other_stream = camera(path, test::stream(1));
    ASSERT_TRUE(other_stream);
    EXPECT_NE(other_stream, first);
    // Neither the cache folder nor the key finds another entry.
    EXPECT_EQ(camera(path, test::stream(0), folder / "cache"), first);
    EXPECT_EQ(cache.get_profile(test::stream(0), path, "", {}, default_stream_space(), 2), first);
}

TEST_F(ProfileCaches, RequestsWhoseTermsOnlySumAlikeGetTheirOwnProfiles) {
    test::write_clut_file(path, test::square_lut_image(2, test::identity));
    StreamSpace camera_space = default_stream_space();
    // The first request differs from the default in the space type, the second in the kind. A
    // cache that found its entries by a combined sum of such terms could return the first profile
    // for the second request.
    camera_space.type = 1;
    const auto by_type = camera(path, test::stream(), "", camera_space, 0);
    const auto by_kind = camera(path, test::stream(), "", default_stream_space(), 100000);
    ASSERT_TRUE(by_type);
    ASSERT_TRUE(by_kind);
    EXPECT_NE(by_type, by_kind);
}

TEST_F(ProfileCaches, AFailedDecodeIsNotStoredAndIsTriedAgain) {
    // The file itself is a well-formed packet; only its payload is no image. The failure therefore
    // comes from decoding and not from a missing file.
    test::write_clut_file(path, {'b', 'a', 'd'});
    EXPECT_FALSE(camera(path, test::stream()));
    // The path stays the same and the cache is not cleared, so the success below shows that the
    // failed attempt left nothing behind.
    test::write_clut_file(path, test::square_lut_image(2, test::identity));
    EXPECT_TRUE(camera(path, test::stream()));
}

TEST_F(ProfileCaches, ClearReloadsWhileAnOldHolderKeepsItsProfile) {
    test::write_clut_file(path, test::square_lut_image(2, test::identity));
    // This pointer must live to the end of the test. It keeps the old profile usable after the
    // clear, and it stops a new profile from being placed at the same address, which would make
    // the inequality below meaningless.
    const auto held = camera(path, test::stream());
    ASSERT_TRUE(held);
    cache.clear();
    const auto reloaded = camera(path, test::stream());
    ASSERT_TRUE(reloaded);
    EXPECT_NE(reloaded, held);
    ASSERT_TRUE(held->get_clut());
    EXPECT_TRUE(held->get_clut()->get_texture());
}

TEST_F(ProfileCaches, FilmCacheLoadsEveryTableOfTheFile) {
    const std::string film_path = folder / "film.mlut";
    const auto table = test::square_lut_image(2, test::identity);
    // Two payloads fill slots 0 and 1, and slot 2 has to stay empty.
    test::write_mlut_file(film_path, {table, table});
    FilmProfileCache films;
    const auto profile = films.get_profile(test::stream(), film_path, "", test::test_key(),
                                           default_stream_space(), 2);
    ASSERT_TRUE(profile);
    EXPECT_TRUE(profile->get_clut(0));
    EXPECT_TRUE(profile->get_clut(1));
    EXPECT_FALSE(profile->get_clut(2));
    EXPECT_EQ(films.get_profile(test::stream(), film_path, "", test::test_key(),
                                default_stream_space(), 2),
              profile);
}

TEST_F(ProfileCaches, ProcessWideCachesAreClearedTogether) {
    test::write_clut_file(path, test::square_lut_image(2, test::identity));
    const auto held = camera_profile_cache().get_profile(test::stream(), path, "", test::test_key(),
                                                         default_stream_space(), 2);
    ASSERT_TRUE(held);
    // The accessor must return the same object on each call, or the clear below would act on a
    // different cache from the one just filled.
    EXPECT_EQ(&camera_profile_cache(), &camera_profile_cache());
    clear_profile_caches();
    EXPECT_NE(camera_profile_cache().get_profile(test::stream(), path, "", test::test_key(),
                                                 default_stream_space(), 2),
              held);
}

}  // namespace
}  // namespace talvoren

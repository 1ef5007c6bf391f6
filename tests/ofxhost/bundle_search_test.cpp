/*
 * Builds empty bundle folders in a scratch directory, points OFX_PLUGIN_PATH at them and checks
 * which one the search returns. The bundles hold no binary, so these tests cover the lookup by
 * folder name and not the loading. The last test checks how a bundle's path maps to its binary.
 */
#include <gtest/gtest.h>

#include <filesystem>

#include "ofxhost/bundle_search.h"
#include "ofxhost/host_error.h"
#include "tests/platform/scratch.h"

namespace {

namespace fs = std::filesystem;
using talvoren::test::ScopedEnv;
using talvoren::test::TempFolder;

constexpr char bundle_name[] = "Sample.ofx.bundle";

class BundleSearchTest : public ::testing::Test {
  protected:
    fs::path make_bundle(const std::string& where) {
        const fs::path bundle = fs::path(root.path()) / where / bundle_name;
        fs::create_directories(bundle);
        return bundle;
    }

    TempFolder root;
};

TEST_F(BundleSearchTest, SearchesThePathFoldersInOrderAndRecursively) {
    const fs::path deep = make_bundle("second/vendor/effects");
    // "first" is still empty, so the search has to pass over it and descend two levels below
    // "second".
    ScopedEnv path("OFX_PLUGIN_PATH", root / "first" + ":" + root / "second");
    fs::create_directories(root / "first");
    EXPECT_EQ(ofxhost::find_bundle(bundle_name), deep);

    // Now both folders hold the bundle, and the earlier path entry wins although the other was
    // found before.
    const fs::path early = make_bundle("first");
    EXPECT_EQ(ofxhost::find_bundle(bundle_name), early);
}

TEST_F(BundleSearchTest, SkipsFoldersWhoseNamesStartWithAt) {
    make_bundle("plugins/@disabled");
    ScopedEnv path("OFX_PLUGIN_PATH", root / "plugins");
    EXPECT_THROW(ofxhost::find_bundle(bundle_name), ofxhost::HostError);

    const fs::path visible = make_bundle("plugins/enabled");
    EXPECT_EQ(ofxhost::find_bundle(bundle_name), visible);
}

TEST_F(BundleSearchTest, SearchFoldersEndWithTheSystemFolder) {
    // The empty entry between the two colons is dropped and does not become a folder of its own.
    ScopedEnv path("OFX_PLUGIN_PATH", "/a::/b");
    const std::vector<fs::path> expected{"/a", "/b", "/usr/OFX/Plugins"};
    EXPECT_EQ(ofxhost::plugin_search_folders(), expected);
}

TEST(BundleBinary, LiesUnderContentsLinux) {
    EXPECT_EQ(ofxhost::bundle_binary("/x/Name.ofx.bundle"),
              fs::path("/x/Name.ofx.bundle/Contents/Linux-x86-64/Name.ofx"));
    // A trailing slash gives a std::filesystem path an empty file name, so the name has to be
    // found in spite of it.
    EXPECT_EQ(ofxhost::bundle_binary("/x/Name.ofx.bundle/"),
              fs::path("/x/Name.ofx.bundle/Contents/Linux-x86-64/Name.ofx"));
}

}  // namespace

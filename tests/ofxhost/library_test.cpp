/*
 * Checks that opening a bad bundle or binary throws a HostError whose text names the cause. The
 * cases are a missing path, a library without the entry points and a file that is no library.
 */
#include <gtest/gtest.h>

#include <fstream>
#include <string>

#include "ofxhost/host.h"
#include "ofxhost/host_error.h"
#include "tests/platform/scratch.h"

namespace {

using talvoren::test::TempFolder;

std::string open_error(ofxhost::Host& host, const std::string& path) {
    try {
        host.open(path);
    } catch (const ofxhost::HostError& error) {
        return error.what();
    }
    // Matches none of the expected texts, so a binary that opens by mistake fails the test.
    return "opened";
}

TEST(LibraryErrors, EachBadBinaryGivesAHostErrorThatSaysWhy) {
    TempFolder folder;
    const std::string text_file = folder / "Text.ofx";
    // The temporary stream closes at the end of the statement, so the text is on disk before the
    // host opens the file.
    std::ofstream(text_file) << "not a library";

    struct Case {
        std::string path;
        std::string says;
    };
    const Case cases[] = {
        {folder / "Missing.ofx.bundle", "no OpenFX binary at " + folder / "Missing.ofx.bundle"},
        {NO_ENTRY_POINTS_BUNDLE, "lacks the entry points"},
        {text_file, "cannot load " + text_file},
    };
    ofxhost::Host host;
    for (const Case& c : cases) {
        EXPECT_NE(open_error(host, c.path).find(c.says), std::string::npos) << c.path;
    }
}

TEST(LibraryErrors, UnknownBundleNameIsAHostError) {
    ofxhost::Host host;
    EXPECT_THROW(host.open_named("NoSuchPlugin.ofx.bundle"), ofxhost::HostError);
}

}  // namespace

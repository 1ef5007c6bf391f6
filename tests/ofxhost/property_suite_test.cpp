/*
 * Checks the C property suite on a set with a fixed pair of integers, a string list of free length
 * and a single double. Calls go through the function table, and many results are read back through
 * the PropertySet as well, so both views have to agree. Bad names, types, indices and handles come
 * back as status codes, and a refused write changes nothing.
 */
#include <gtest/gtest.h>

#include <string>

#include "ofxhost/property_set.h"
#include "ofxhost/suites.h"
#include "ofxsupport/ofx_core.h"

namespace {

using ofxhost::PropertySet;
using ofxhost::PropertyType;
using ofxhost::PropertyValue;

class PropertySuiteTest : public ::testing::Test {
  protected:
    void SetUp() override {
        // Dimension 2 fixes the number of values, with 3 and 4 as defaults. Dimension 0 on the
        // next line lets the list have any length, starting empty.
        set.define("fixed2", PropertyType::integer, 2, {PropertyValue(3), PropertyValue(4)});
        set.define("list", PropertyType::string, 0, {});
        set.define_double("scale", 1.5);
    }

    const OfxPropertySuiteV1& suite = *ofxhost::property_suite();
    PropertySet set;
    // Taken from set, which therefore has to be declared before it.
    OfxPropertySetHandle handle = set.handle();
};

TEST_F(PropertySuiteTest, RefusesWithTheStatusOfEachFault) {
    struct Case {
        const char* what;
        OfxStatus status;
        OfxStatus expected;
    };
    int value = 0;
    int three[3] = {0, 0, 0};
    // The suite calls run in list order while this array is built; the loop below only compares
    // the statuses they returned.
    const Case cases[] = {
        {"unknown name", suite.propSetInt(handle, "nothing", 0, 1), kOfxStatErrUnknown},
        {"int into a double", suite.propSetInt(handle, "scale", 0, 1), kOfxStatErrValue},
        {"double read as int", suite.propGetInt(handle, "scale", 0, &value), kOfxStatErrValue},
        {"index past a fixed dimension", suite.propSetInt(handle, "fixed2", 2, 1),
         kOfxStatErrBadIndex},
        {"negative index", suite.propGetInt(handle, "fixed2", -1, &value), kOfxStatErrBadIndex},
        {"index past the end of a variable", suite.propSetString(handle, "list", 1, "x"),
         kOfxStatErrBadIndex},
        {"null set", suite.propSetInt(nullptr, "fixed2", 0, 1), kOfxStatErrBadHandle},
        {"null output", suite.propGetInt(handle, "fixed2", 0, nullptr), kOfxStatErrBadHandle},
        {"more values than a fixed dimension", suite.propGetIntN(handle, "fixed2", 3, three),
         kOfxStatErrBadIndex},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(c.status, c.expected) << c.what;
    }
    // Still the defaults, so none of the refused writes got through.
    EXPECT_EQ(set.get_ints("fixed2"), (std::vector<int>{3, 4}));
}

TEST_F(PropertySuiteTest, VariablePropertiesGrowAtTheirEndAndResetToDefaults) {
    // An index equal to the current count appends: 0 on the empty list, then 1. Index 0 again
    // overwrites "a" with "c".
    ASSERT_EQ(suite.propSetString(handle, "list", 0, "a"), kOfxStatOK);
    ASSERT_EQ(suite.propSetString(handle, "list", 1, "b"), kOfxStatOK);
    ASSERT_EQ(suite.propSetString(handle, "list", 0, "c"), kOfxStatOK);
    int count = 0;
    ASSERT_EQ(suite.propGetDimension(handle, "list", &count), kOfxStatOK);
    EXPECT_EQ(count, 2);
    EXPECT_EQ(set.get_strings("list"), (std::vector<std::string>{"c", "b"}));

    const char* replacement[] = {"x"};
    // The N form replaces the whole list; writing only index 0 would have left "x", "b".
    ASSERT_EQ(suite.propSetStringN(handle, "list", 1, replacement), kOfxStatOK);
    EXPECT_EQ(set.get_strings("list"), (std::vector<std::string>{"x"}));

    ASSERT_EQ(suite.propReset(handle, "list"), kOfxStatOK);
    EXPECT_EQ(set.get_dimension("list"), 0);
}

TEST_F(PropertySuiteTest, MultiValueCallsReadAndWriteInIndexOrder) {
    const int written[] = {7, 8};
    ASSERT_EQ(suite.propSetIntN(handle, "fixed2", 2, written), kOfxStatOK);
    int read[2] = {0, 0};
    ASSERT_EQ(suite.propGetIntN(handle, "fixed2", 2, read), kOfxStatOK);
    EXPECT_EQ(read[0], 7);
    EXPECT_EQ(read[1], 8);

    // Reset brings back the values given to define, not zeros.
    ASSERT_EQ(suite.propReset(handle, "fixed2"), kOfxStatOK);
    EXPECT_EQ(set.get_ints("fixed2"), (std::vector<int>{3, 4}));
}

TEST_F(PropertySuiteTest, StringsComeBackAsStoredText) {
    ASSERT_EQ(suite.propSetString(handle, "list", 0, "Talvoren"), kOfxStatOK);
    char* text = nullptr;
    ASSERT_EQ(suite.propGetString(handle, "list", 0, &text), kOfxStatOK);
    EXPECT_STREQ(text, "Talvoren");
    // A null string is a bad value, unlike a null output pointer, which counts as a bad handle.
    EXPECT_EQ(suite.propSetString(handle, "list", 0, nullptr), kOfxStatErrValue);
}

TEST_F(PropertySuiteTest, ForgottenPropertiesAreUnknown) {
    // Forgetting removes the definition along with the value, so the name fails like one that was
    // never defined.
    set.forget({"scale"});
    double value = 0.0;
    EXPECT_EQ(suite.propGetDouble(handle, "scale", 0, &value), kOfxStatErrUnknown);
    EXPECT_FALSE(set.contains("scale"));
}

}  // namespace

/*
 * Defines one parameter of each tested type in a descriptor set, copies them into an instance set
 * and works on the copies through the C suite. Setting a value at a time adds a key, and reads at
 * a time go through the keys. The fixture builds both sets anew for each test, so no keys or
 * values carry over.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "ofxhost/host.h"
#include "ofxhost/param_access.h"
#include "ofxhost/param_set.h"
#include "ofxhost/suites.h"
#include "ofxsupport/ofx_names.h"

// Instance parameters through the parameter suite: values, key frames and what a set refuses.

namespace {

class ParamValueTest : public ::testing::Test {
  protected:
    void SetUp() override {
        define(kOfxParamTypeDouble, "slider").properties.set_int(kOfxParamPropAnimates, 1);
        define(kOfxParamTypeBoolean, "box");
        // Two options make 0 and 1 the valid values of this parameter. The string choice below is
        // set by its enum text "one", not by its label "One".
        ofxhost::Param& choice = define(kOfxParamTypeChoice, "choice");
        choice.properties.set_string(kOfxParamPropChoiceOption, "a", 0);
        choice.properties.set_string(kOfxParamPropChoiceOption, "b", 1);
        ofxhost::Param& strings = define(kOfxParamTypeStrChoice, "strings");
        strings.properties.set_string(kOfxParamPropChoiceEnum, "one", 0);
        strings.properties.set_string(kOfxParamPropChoiceOption, "One", 0);
        strings.properties.set_string(kOfxParamPropDefault, "one");
        define(kOfxParamTypePushButton, "button");
        // The copy comes last because the tests take their handles from the instance, which has to
        // receive the finished definitions.
        instance.copy_from(descriptor);
    }

    ofxhost::Param& define(const char* type, const char* name) {
        ofxhost::Param* param = nullptr;
        EXPECT_EQ(descriptor.define(type, name, param), kOfxStatOK);
        return *param;
    }
    OfxParamHandle handle(const char* name) { return instance.find(name)->handle(); }

    const OfxParameterSuiteV1& suite = *ofxhost::parameter_suite();
    ofxhost::HostOptions options;
    ofxhost::ParamSet descriptor{true, options};
    ofxhost::ParamSet instance{false, options};
};

TEST_F(ParamValueTest, KeysInterpolateDoublesAndHoldOutsideThem) {
    EXPECT_EQ(suite.paramSetValueAtTime(handle("slider"), 0.0, 10.0), kOfxStatOK);
    EXPECT_EQ(suite.paramSetValueAtTime(handle("slider"), 10.0, 30.0), kOfxStatOK);
    const struct {
        double time;
        double value;
    } cases[] = {{-5.0, 10.0}, {0.0, 10.0}, {2.5, 15.0}, {10.0, 30.0}, {99.0, 30.0}};
    for (const auto& c : cases) {
        double value = 0.0;
        EXPECT_EQ(suite.paramGetValueAtTime(handle("slider"), c.time, &value), kOfxStatOK);
        EXPECT_EQ(value, c.value) << c.time;
    }
    unsigned int keys = 0;
    EXPECT_EQ(suite.paramGetNumKeys(handle("slider"), &keys), kOfxStatOK);
    EXPECT_EQ(keys, 2u);
    int index = -1;
    // Direction 1 looks for the next key after time 5, -1 for the one before it, and 0 for a key
    // at exactly that time, which does not exist.
    EXPECT_EQ(suite.paramGetKeyIndex(handle("slider"), 5.0, 1, &index), kOfxStatOK);
    EXPECT_EQ(index, 1);
    EXPECT_EQ(suite.paramGetKeyIndex(handle("slider"), 5.0, -1, &index), kOfxStatOK);
    EXPECT_EQ(index, 0);
    EXPECT_EQ(suite.paramGetKeyIndex(handle("slider"), 5.0, 0, &index), kOfxStatFailed);
}

TEST_F(ParamValueTest, DeletingAllKeysKeepsTheValueAtTheCurrentTime) {
    suite.paramSetValueAtTime(handle("slider"), 0.0, 10.0);
    suite.paramSetValueAtTime(handle("slider"), 10.0, 30.0);
    {
        // Time 5 is halfway between the keys, so the value kept is 20. It is read back at time 99,
        // where the old keys would have given 30.
        ofxhost::CurrentTime at(5.0);
        EXPECT_EQ(suite.paramDeleteAllKeys(handle("slider")), kOfxStatOK);
    }
    unsigned int keys = 1;
    suite.paramGetNumKeys(handle("slider"), &keys);
    EXPECT_EQ(keys, 0u);
    double value = 0.0;
    suite.paramGetValueAtTime(handle("slider"), 99.0, &value);
    EXPECT_EQ(value, 20.0);
}

TEST_F(ParamValueTest, ValuesOutsideTheOptionsAreRefusedAndKeepTheOldValue) {
    EXPECT_EQ(suite.paramSetValue(handle("choice"), 1), kOfxStatOK);
    EXPECT_EQ(suite.paramSetValue(handle("choice"), 2), kOfxStatErrValue);
    EXPECT_EQ(suite.paramSetValue(handle("choice"), -1), kOfxStatErrValue);
    int index = -1;
    suite.paramGetValue(handle("choice"), &index);
    EXPECT_EQ(index, 1);

    EXPECT_EQ(suite.paramSetValue(handle("strings"), "two"), kOfxStatErrValue);
    char* text = nullptr;
    suite.paramGetValue(handle("strings"), &text);
    EXPECT_STREQ(text, "one");

    // A push button holds no value, so the set is refused as unsupported and not as a bad value.
    EXPECT_EQ(suite.paramSetValue(handle("button"), 1), kOfxStatErrUnsupported);
}

TEST_F(ParamValueTest, BooleansAreKeptAsZeroOrOneAndEverySetIsAPluginEdit) {
    // take_edit clears what it returns: it is nonzero once after a set and zero on the next call.
    // Zero here shows that copying from the descriptor does not count as an edit.
    EXPECT_EQ(instance.find("box")->value.take_edit(), 0u);
    EXPECT_EQ(suite.paramSetValue(handle("box"), 7), kOfxStatOK);
    int flag = 0;
    suite.paramGetValue(handle("box"), &flag);
    EXPECT_EQ(flag, 1);
    EXPECT_NE(instance.find("box")->value.take_edit(), 0u);
    EXPECT_EQ(instance.find("box")->value.take_edit(), 0u);
}

}  // namespace

/*
 * Calls the host's message suites directly, without a plug-in, and checks what is recorded.
 * Messages go to the host that is acting at the time of the call.
 */
#include <gtest/gtest.h>

#include "ofxhost/host.h"
#include "ofxhost/suites.h"
#include "ofxsupport/ofx_names.h"

namespace {

TEST(MessageSuite, RecordsFormattedMessagesOfTheActingHost) {
    ofxhost::Host host;
    const OfxMessageSuiteV2& suite = *ofxhost::message_suite_v2();
    {
        // Makes `host` the acting one until the end of the block; the list is read after that.
        ofxhost::ActingHost acting(&host);
        EXPECT_EQ(suite.message(nullptr, kOfxMessageError, "id.one", "%s at %d", "fault", 3),
                  kOfxStatOK);
        EXPECT_EQ(suite.setPersistentMessage(nullptr, kOfxMessageWarning, "id.two", "plain"),
                  kOfxStatOK);
        EXPECT_EQ(suite.message(nullptr, kOfxMessageQuestion, "id.three", "sure?"),
                  kOfxStatReplyYes);
        // An unknown type is refused and leaves no record, which is why four calls give three
        // messages.
        EXPECT_EQ(suite.message(nullptr, "NoSuchType", "id.four", "dropped"), kOfxStatErrValue);
    }
    const auto messages = host.messages();
    ASSERT_EQ(messages.size(), 3u);
    EXPECT_EQ(messages[0].type, kOfxMessageError);
    EXPECT_EQ(messages[0].id, "id.one");
    EXPECT_EQ(messages[0].text, "fault at 3");
    EXPECT_FALSE(messages[0].persistent);
    EXPECT_EQ(messages[1].text, "plain");
    EXPECT_TRUE(messages[1].persistent);
    EXPECT_EQ(messages[2].type, kOfxMessageQuestion);
}

TEST(MessageSuite, OutsideAnActionNobodyShowsTheMessage) {
    // This host exists but is not acting, so the message must not reach it.
    ofxhost::Host host;
    EXPECT_EQ(ofxhost::message_suite_v1()->message(nullptr, kOfxMessageError, "id", "lost"),
              kOfxStatFailed);
    EXPECT_TRUE(host.messages().empty());
}

}  // namespace

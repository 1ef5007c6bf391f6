#include "src/camera/profile_info.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "tests/src/camera/profile_rows.h"

namespace talvoren::platform::camera {
namespace {

using nlohmann::json;

TEST(CameraRecords, ProfileDefaultsAndFlags) {
    ProfileInfo empty;
    empty.from_json(json::object());
    EXPECT_EQ(empty, ProfileInfo{});
    EXPECT_EQ(empty.id, "");
    EXPECT_EQ(empty.local_path, "");
    EXPECT_FALSE(empty.is_published);
    EXPECT_TRUE(empty.is_photo_enabled);
    EXPECT_TRUE(empty.is_video_enabled);
}

TEST(CameraRecords, ProfileReadsEveryKeyAndRefusesWrongKinds) {
    ProfileInfo written;
    written.id = "arri/alexa/logc";
    written.url = "u";
    written.file_size = 12;
    written.revision = 3;
    written.updated_at = 99;
    written.local_path = "/LUTs/camera/a.clut";
    written.caption = "LogC";
    written.description = "d";
    written.author = "a";
    written.maintainer = "m";
    written.tags = "t";
    written.is_published = true;
    written.is_photo_enabled = false;
    written.is_video_enabled = false;
    written.vendor_id = "arri";
    written.model_id = "alexa";
    written.format_id = "logc";
    ProfileInfo read;
    read.from_json(test::camera_profile_to_json(written));
    EXPECT_EQ(read, written);

    for (const json& bad : {json{{"tags", json::array({"a"})}}, json{{"caption", 5}},
                            json{{"is_published", "yes"}}, json::array()}) {
        ProfileInfo info;
        EXPECT_ANY_THROW(info.from_json(bad)) << bad.dump();
    }
}

TEST(CameraRecords, VendorAndModelRoundTripInKeyOrder) {
    const VendorInfo vendor{"v", "Vendor", "Caption", "About"};
    json document;
    vendor.to_json(document);
    VendorInfo vendor_back;
    vendor_back.from_json(document);
    EXPECT_EQ(vendor_back, vendor);
    EXPECT_EQ(document.dump(),
              R"({"caption":"Caption","description":"About","id":"v","name":"Vendor"})");

    const ModelInfo model{"m", "Model", "Caption", "About", {"f1", "f2"}, "v"};
    model.to_json(document);
    ModelInfo model_back;
    model_back.from_json(decode_record(encode_record(document)));
    EXPECT_EQ(model_back, model);
    EXPECT_EQ(document.dump(),
              R"({"caption":"Caption","description":"About","formats":["f1","f2"],)"
              R"("id":"m","name":"Model","vendor_id":"v"})");
}

}  // namespace
}  // namespace talvoren::platform::camera

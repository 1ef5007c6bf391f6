/*
 * Keeps a registry of the image property sets currently in a plug-in's hands. Lending builds a
 * set, files it under its own handle and returns that handle; giving it back erases the entry,
 * which destroys the set. One mutex guards the map and the running serial, since several renders
 * may lend and return at once.
 */
#include "ofxhost/lent_images.h"

#include <map>
#include <memory>
#include <mutex>
#include <string>

#include "ofxsupport/ofx_image_names.h"

namespace ofxhost {
namespace {

// The clip pointer serves as an identity for counting; the unique_ptr owns the set its handle
// refers to.
struct LentImage {
    const Clip* clip;
    std::unique_ptr<PropertySet> properties;
};

std::mutex lent_mutex;
std::map<OfxPropertySetHandle, LentImage> lent;
// Counts lendings over all clips and never goes down, so serials are not reused after a return.
unsigned long long lent_total = 0;

void describe_image(PropertySet& properties, const Clip& clip, const ClipImage& image,
                    unsigned long long serial) {
    properties.define_string(kOfxPropType, kOfxTypeImage);
    properties.define_pointer(kOfxImagePropData, image.data);
    const OfxRectI& bounds = image.bounds;
    properties.define(kOfxImagePropBounds, PropertyType::integer, 4,
                      {bounds.x1, bounds.y1, bounds.x2, bounds.y2});
    properties.define(kOfxImagePropRegionOfDefinition, PropertyType::integer, 4,
                      {bounds.x1, bounds.y1, bounds.x2, bounds.y2});
    properties.define_int(kOfxImagePropRowBytes, image.row_bytes);
    properties.define_string(kOfxImageEffectPropPixelDepth, image.depth);
    properties.define_string(kOfxImageEffectPropComponents, image.components);
    properties.define_string(kOfxImageEffectPropPreMultiplication, kOfxImagePreMultiplied);
    properties.define(kOfxImageEffectPropRenderScale, PropertyType::floating, 2, {1.0, 1.0});
    properties.define_double(kOfxImagePropPixelAspectRatio, 1.0);
    properties.define_string(kOfxImagePropField, kOfxImageFieldNone);
    // Lending the same image twice gives two identifiers: a clip named Source lent as number 7
    // yields "Source:7".
    properties.define_string(kOfxImagePropUniqueIdentifier,
                             clip.name + ":" + std::to_string(serial));
}

}  // namespace

OfxPropertySetHandle lend_image(const Clip& clip, const ClipImage& image) {
    auto properties = std::make_unique<PropertySet>();
    // Taken before the serial is raised, and held until the entry is in the map.
    std::lock_guard lock(lent_mutex);
    describe_image(*properties, clip, image, ++lent_total);
    // Read before the move below, which leaves properties null.
    const OfxPropertySetHandle handle = properties->handle();
    lent.emplace(handle, LentImage{&clip, std::move(properties)});
    return handle;
}

bool give_back_image(OfxPropertySetHandle image) {
    std::lock_guard lock(lent_mutex);
    // Erase answers 0 for an unknown handle, which is compared as a key and not dereferenced.
    return lent.erase(image) == 1;
}

std::size_t lent_image_count(const Clip& clip) {
    std::lock_guard lock(lent_mutex);
    std::size_t count = 0;
    for (const auto& [handle, image] : lent) {
        // Clips are matched by address, so equally named clips of different instances are counted
        // apart.
        if (image.clip == &clip) {
            ++count;
        }
    }
    return count;
}

}  // namespace ofxhost

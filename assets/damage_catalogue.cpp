/*
 * Builds the table that ties a damage type's default settings to the embedded images its patches
 * come from. Dust and Hairs keep the defaults of the patch state, while Scratches overrides some
 * of them before its entry is stored.
 */
#include "assets/damage_catalogue.h"

#include <string>

#include "assets/images/damage_image_sets.h"

namespace talvoren {

namespace {

states::PatchState make_descriptor(std::string name, std::string id) {
    states::PatchState descriptor;
    descriptor.name = std::move(name);
    descriptor.id = std::move(id);
    return descriptor;
}

// Scratches are long and thin: they neither warp nor rotate, are fewer and smaller.
states::PatchState make_scratches() {
    states::PatchState descriptor = make_descriptor("Scratches", "scratches");
    descriptor.variation_flags.random_warp = false;
    descriptor.variation_flags.random_rotation = false;
    descriptor.amount = {2.0f, 0.0f, 128.0f, 0.0f, 128.0f};
    descriptor.size_balance = {25.0f, 0.0f, 100.0f, 0.0f, 1.0f};
    descriptor.scale = {20.0f, 0.0f, 100.0f, 0.0f, 1.0f};
    return descriptor;
}

}  // namespace

// The entries point at image sets with static storage, so those pointers hold for the whole run,
// as does the reference returned here.
const std::vector<DamageCatalogueEntry>& damage_catalogue() {
    static const std::vector<DamageCatalogueEntry> catalogue = {
        {make_descriptor("Dust", "dust"), &dust_patch_images(), 0, {0, 1}},
        {make_descriptor("Hairs", "hairs"), &hairs_patch_images(), 0, {0, 1}},
        {make_scratches(), &scratches_patch_images(), 0, {0, 1}},
    };
    return catalogue;
}

}  // namespace talvoren

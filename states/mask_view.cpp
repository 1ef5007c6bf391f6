/*
 * Saves and loads the two mask-view fields as named JSON members, without a version number.
 */
#include "states/mask_view.h"

#include "states/cereal_json.h"

namespace talvoren::states {

template <class Archive>
void MaskView::serialize(Archive& archive) {
    archive(cereal::make_nvp("mode", mode), cereal::make_nvp("level", level));
}

TALVOREN_STATES_JSON(MaskView)

}  // namespace talvoren::states

#pragma once

// The class versions of every saved state type, registered with cereal. Sources that save or
// load records include this header, so that every archive finds the same numbers; a versioned
// type missing here is saved with version 0.

#include "states/bloom.h"
#include "states/cereal_json.h"
#include "states/clut_file.h"
#include "states/cut.h"
#include "states/film.h"
#include "states/halation.h"
#include "states/input.h"
#include "states/print.h"
#include "states/registry_only_types.h"

CEREAL_CLASS_VERSION(talvoren::states::Transform, 2)
CEREAL_CLASS_VERSION(talvoren::states::Warp, 1)
CEREAL_CLASS_VERSION(talvoren::states::Input, 8)
CEREAL_CLASS_VERSION(talvoren::states::Developer, 2)
CEREAL_CLASS_VERSION(talvoren::states::FilmProfile, 3)
CEREAL_CLASS_VERSION(talvoren::states::FilmCompression, 1)
CEREAL_CLASS_VERSION(talvoren::states::CLutFile, 3)
CEREAL_CLASS_VERSION(talvoren::states::Expand, 2)
CEREAL_CLASS_VERSION(talvoren::states::SplitToning, 2)
CEREAL_CLASS_VERSION(talvoren::states::Print, 5)
CEREAL_CLASS_VERSION(talvoren::states::ColorHead, 2)
CEREAL_CLASS_VERSION(talvoren::states::Camera, 2)
CEREAL_CLASS_VERSION(talvoren::states::Halation, 3)
CEREAL_CLASS_VERSION(talvoren::states::Bloom, 2)
CEREAL_CLASS_VERSION(talvoren::states::CAReduction, 1)
CEREAL_CLASS_VERSION(talvoren::states::WhiteBalance, 1)
CEREAL_CLASS_VERSION(talvoren::states::Cut, 1)
CEREAL_CLASS_VERSION(talvoren::states::Angle, 1)
CEREAL_CLASS_VERSION(talvoren::states::Crop, 1)
CEREAL_CLASS_VERSION(talvoren::states::Point, 1)
CEREAL_CLASS_VERSION(talvoren::states::Position, 1)
CEREAL_CLASS_VERSION(talvoren::states::Translate, 1)

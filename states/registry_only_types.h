#pragma once

namespace talvoren::states {

// Types that exist only as entries of the class-version registry: no record holds them and no
// document carries them, but their versions stay reserved.
struct Transform {};
struct Warp {};
struct Angle {};
struct Crop {};
struct Point {};
struct Position {};
struct Translate {};

}  // namespace talvoren::states

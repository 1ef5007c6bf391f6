// The film damage section's parameter ids, as the section's tests name them.
#pragma once

#include <cstdint>

namespace talvoren::test::film_damage_ids {

inline constexpr std::uint32_t feature = 0x100000;

inline constexpr char group[] = "filmDamageGroup";
inline constexpr char selector[] = "filmDamageGlobalPresetSelector";
inline constexpr char total_amount[] = "amountImpactDamageGroup";
inline constexpr char period[] = "filmDamageGlobalPeriod";
inline constexpr char opacity[] = "filmDamageGlobalOpacity";
inline constexpr char chromaticity[] = "filmDamageGlobalChromaticity";
inline constexpr char jitter[] = "filmDamageAmountJitter";
inline constexpr char enabled[] = "filmDamageEnabled";
// A damage type's five, after the group's name and the type's.
inline constexpr const char* type_suffixes[] = {"_amount", "_scale", "_size_balance",
                                                "_negative_balance", "_enabled"};

}  // namespace talvoren::test::film_damage_ids

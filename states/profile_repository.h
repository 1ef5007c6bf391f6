#pragma once

#include <cstdint>
#include <istream>
#include <map>
#include <string>
#include <vector>

#include "platform/bundle_paths.h"
#include "platform/error.h"
#include "platform/expected.h"
#include "states/bloom.h"
#include "states/film_breath.h"
#include "states/film_damage.h"
#include "states/gate_weave.h"
#include "states/grain.h"
#include "states/halation.h"
#include "states/profile_list.h"

// The preset lists of the effects, read once per process from
// <bundle>/Contents/Resources/profiles/<name>/index_[<kind>_]<group>.json.

namespace talvoren::states {

// The first option of every preset selector.
const std::string custom_preset_id = "custom";
const std::string custom_preset_label = "Custom";

inline constexpr char BloomProfileName[] = "bloom";
inline constexpr char BloomProfileGroup[] = "film";
inline constexpr char GrainProfileName[] = "grain";
inline constexpr char GrainProfileGroup[] = "film";
inline constexpr char HalationProfileName[] = "halation";
inline constexpr char HalationProfileGroup[] = "film";
inline constexpr char FilmBreathProfileName[] = "film_breath";
inline constexpr char FilmBreathProfileGroup[] = "film";
inline constexpr char GateWeaveProfileName[] = "gate_weave";
inline constexpr char GateWeaveProfileGroup[] = "film";
inline constexpr char FilmDamageProfileName[] = "damage";
inline constexpr char FilmDamageProfileGroup[] = "dirt";

using BloomProfileItem = detail::ProfileItem<Bloom>;
using BloomProfileList = detail::ProfileList<BloomProfileItem, BloomProfileName, BloomProfileGroup>;
using GrainProfileItem = detail::ProfileItem<Grain>;
using GrainProfileList = detail::ProfileList<GrainProfileItem, GrainProfileName, GrainProfileGroup>;
using HalationProfileItem = detail::ProfileItem<Halation>;
using HalationProfileList =
    detail::ProfileList<HalationProfileItem, HalationProfileName, HalationProfileGroup>;
using FilmBreathProfileItem = detail::ProfileItem<FilmBreath>;
using FilmBreathProfileList =
    detail::ProfileList<FilmBreathProfileItem, FilmBreathProfileName, FilmBreathProfileGroup>;
using GateWeaveProfileItem = detail::ProfileItem<GateWeave>;
using GateWeaveProfileList =
    detail::ProfileList<GateWeaveProfileItem, GateWeaveProfileName, GateWeaveProfileGroup>;
using FilmDamageProfileItem = detail::ProfileItem<FilmDamage>;
using FilmDamageProfileList =
    detail::ProfileList<FilmDamageProfileItem, FilmDamageProfileName, FilmDamageProfileGroup>;

template <class T>
struct ProfileListFor;
template <>
struct ProfileListFor<Bloom> {
    using type = BloomProfileList;
};
template <>
struct ProfileListFor<Grain> {
    using type = GrainProfileList;
};
template <>
struct ProfileListFor<Halation> {
    using type = HalationProfileList;
};
template <>
struct ProfileListFor<FilmBreath> {
    using type = FilmBreathProfileList;
};
template <>
struct ProfileListFor<GateWeave> {
    using type = GateWeaveProfileList;
};
template <>
struct ProfileListFor<FilmDamage> {
    using type = FilmDamageProfileList;
};

template <class T>
using ProfileListOf = typename ProfileListFor<T>::type;

// Kind -> list; -1 is the plain list, 0 "cinematic", 1 "photo". A kind whose file is missing
// has no entry.
template <class T>
using ProfileRepository = std::map<std::int32_t, ProfileListOf<T>>;

struct ProfileKind {
    std::int32_t kind;
    const char* infix;  // empty for the plain list
};

// -1, 0, 1: the order in which the lists are loaded.
const std::vector<ProfileKind>& profile_kinds();

// <bundle_root>/Contents/Resources/profiles/<name>/index_[<infix>_]<group>.json
template <class List>
std::string profile_list_path(const std::string& bundle_root, const ProfileKind& kind);

// Reads one list file into `list`. Error 400 with the archive's text on any failure; the list
// then holds what was read before it and finds nothing.
template <class List>
Error load_profile_list(List& list, std::istream& in);

// Reads every kind's file under `bundle_root`. A file that cannot be opened is logged and
// gives its kind no entry; a file that fails to read is kept as the failure left it.
template <class T>
ProfileRepository<T> load_profile_repository(const std::string& bundle_root);

// The process-wide repository from the bundle, loaded on first use (thread-safe); later
// changes to the files have no effect.
template <class T>
const ProfileRepository<T>& profile_repository();

// A copy of the list of `kind`, else of kind -1, else Error 602
// "Could not find profile repository: <group>".
template <class T>
Expected<ProfileListOf<T>> find_profile_repository(const ProfileRepository<T>& repository,
                                                   std::int32_t kind);
template <class T>
Expected<ProfileListOf<T>> find_profile_repository(std::int32_t kind);

}  // namespace talvoren::states

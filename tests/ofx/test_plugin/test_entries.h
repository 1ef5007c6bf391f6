#pragma once

#include <cstdint>

// The entries the test bundle exports besides the shipped bundle's three, so that a test can
// pick the plug-in's feature masks and reach an instance's States. The shipped bundle has none
// of them.
//
// `instance` is the instance data our host keeps for an effect instance of the test bundle
// (kOfxPropInstanceData); the entries answer null or false for a null one. None of them may
// run while the host sends the instance an action.

namespace talvoren {
class State;
}

extern "C" {

// The feature masks the factory's later describes and instances follow; false when the
// plug-in list holds no factory or its contexts cannot be built.
bool TalvorenTestSetFeatures(std::uint32_t features, std::uint32_t second_features);

// The instance's two States: the one parameter changes build and the render reads, and the
// one the per-frame refresh starts from.
talvoren::State* TalvorenTestCurrentState(void* instance);
talvoren::State* TalvorenTestPreviousState(void* instance);

// Refreshes the instance's States for a render at `time`, as its render does before it runs
// the driver; false when a parameter could not be read.
bool TalvorenTestRefreshState(void* instance, double time);

// The folder the instance runs its sibling tools from, in place of the bundle's apps folder.
bool TalvorenTestSetAppsFolder(void* instance, const char* folder);

// The host option that lets the input colour-space lists built from now on end with the camera
// source; the load action clears it.
void TalvorenTestSetInputFlag(bool value);

// With `own` set, the calling thread's grain and film-damage draws come from engines of its
// own, started at the seeds, until the next call from that thread; without, from the
// process-wide ones again.
void TalvorenTestSeedThread(bool own, std::uint32_t grain_seed, std::uint64_t patch_seed,
                            std::uint64_t count_seed);

}  // extern "C"

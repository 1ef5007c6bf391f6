#pragma once

#include <memory>
#include <string>

#include "processor/filter.h"

namespace talvoren {

class State;
class StreamTransform;
class SourceBoost;
class CameraProfileKernel;
class CAReductionKernel;
class WBKernel;
class FilmBloomKernel;
class HalationKernel;
class HalationBloomMixer;
class FilmGrainKernel;
class ScanGrainKernel;
class VignetteKernel;
class FilmDamageKernel;
class OverscanKernel;
class FilmPrintKernel;
class FilmCompression;
class FilmNormalizeKernel;
class FilmProfileKernel;
class FilmPrintProfileKernel;
class FilmExpandKernel;
class ColorHeadKernel;
class FilmSaturationKernel;

namespace processor {

// The first stage of the frame pipeline ("Base Filter"): the frame is converted from its stream
// colour space into the working space, corrected (defringe, white balance), given the film look
// and converted back. The constructor decides from the State's `available` flags which kernels
// exist and in which order; update() decides from the `enabled` flags which of them run.
//
// Chain order: input transform, source boost and camera profile, CA reduction, white balance,
// film compression, film bloom (or halation, or the halation-bloom mixer), vignette, overscan,
// film and scan grain, film print, film normalize and film profile, print profile and
// print-log transform, film expand, colour head, film damage, film saturation, output
// transform. The shipped plug-in's records leave all but the input steps and the bloom
// unavailable, so the others are built only where a State makes them available.
class Base : public Filter {
  public:
    Base(const void* command_queue, const State& state, const Texture& source,
         const Texture& destination, bool wait_until_completed, const std::string& library_path);
    ~Base() override;

    // Hands the State to every kernel and switches each step for the frame.
    void update(const State& state);
    // The mask texture the kernels get while the overscan gate is off.
    void set_mask(const Texture& mask);

    // The film gate publishes the frame's mask first, so that the steps before it (the
    // halation, the bloom or their mixer) shape the frame by its own gate; then the chain runs.
    using Filter::process;
    void process(bool emplace) override;

  private:
    struct KernelArguments;
    void build_input_stage(const State& state, const KernelArguments& arguments);
    void build_film_stage(const State& state, const KernelArguments& arguments);
    void build_grain_stage(const State& state, const KernelArguments& arguments);
    void build_print_stage(const State& state, const KernelArguments& arguments);
    // Once the overscan kernel has published a frame's gate mask, `consumer`'s setter gets it.
    // The callback holds Base by a plain pointer: Base owns the kernel that calls it.
    template <class Consumer>
    void forward_overscan_mask(std::shared_ptr<Consumer> Base::*consumer);

    std::shared_ptr<StreamTransform> input_transform;
    std::shared_ptr<StreamTransform> output_transform;
    std::shared_ptr<StreamTransform> print_log_transform;
    std::shared_ptr<SourceBoost> source_boost;
    std::shared_ptr<FilmCompression> compression_kernel;
    std::shared_ptr<CameraProfileKernel> camera_profile;
    std::shared_ptr<CAReductionKernel> ca_reduction_kernel;
    std::shared_ptr<WBKernel> white_balance;
    std::shared_ptr<FilmGrainKernel> film_grain;
    std::shared_ptr<ScanGrainKernel> scan_grain;
    std::shared_ptr<HalationKernel> halation;
    std::shared_ptr<FilmBloomKernel> film_bloom;
    std::shared_ptr<HalationBloomMixer> halation_bloom_mixer;
    std::shared_ptr<FilmNormalizeKernel> film_normalize;
    std::shared_ptr<FilmProfileKernel> film_profile;
    std::shared_ptr<FilmPrintProfileKernel> print_profile;
    std::shared_ptr<FilmExpandKernel> film_expand;
    std::shared_ptr<FilmPrintKernel> film_print;
    std::shared_ptr<FilmSaturationKernel> film_saturation;
    std::shared_ptr<ColorHeadKernel> color_head_kernel;
    std::shared_ptr<VignetteKernel> vignette;
    std::shared_ptr<FilmDamageKernel> damage_kernel;
    std::shared_ptr<OverscanKernel> overscan_kernel;
    Texture mask;
};

}  // namespace processor
}  // namespace talvoren

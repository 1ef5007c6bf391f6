/*
 * Builds the catalogue of film formats by joining two tables row by row: the pixel numbers of
 * gate_formats and the labels, flags and ids kept here. Each joined row becomes one definition,
 * with its picture opening, four gate variants and two perforation records, the last six pointing
 * at embedded image sets. The finished table is built once, and other code reads it by reference.
 * A definition can then look up one of its own variants by id.
 */
#include "assets/gate_catalogue.h"

#include <array>
#include <stdexcept>

#include "assets/gate_formats.h"
#include "assets/images/gate_image_sets.h"
#include "platform/error.h"

namespace talvoren {

namespace {

using gate_formats::Role;

// The part of a format that the image-drawing program does not need. Rows are matched to
// gate_formats::formats by position alone, so a format added, removed or moved there needs the
// same change here.
struct FormatTexts {
    const char* label;
    float aspect;
    float exposure_offset;
    bool first_side;
    bool second_side;
    const char* perforation_name;
    const char* perforation_id;
    std::array<float, 4> aux_values;
    const char* sharp_id;
};

// In the order of gate_formats::formats.
constexpr std::array<FormatTexts, 7> texts = {{
    {"Super 8mm 1.33:1",
     1.33f,
     0.0f,
     true,
     false,
     "Film Perforations Super 8mm",
     "film_perforations_super_8mm_133",
     {100, 25, 300, 0},
     "film_gate_neat_sharp"},
    {"Standard 16mm 1.37:1",
     1.37f,
     0.0f,
     true,
     true,
     "Film Perforation Standard 16mm",
     "film_perforations_standard_16mm_137",
     {50, 25, 175, 0},
     "film_gate_neat_sharp"},
    {"Super 16mm 1.66:1",
     1.66f,
     0.0f,
     true,
     false,
     "Film Perforation Ultra 16mm",
     "film_perforations_standard_16mm_166",
     {75, 25, 200, 0},
     "film_gate_neat_Sharp"},
    {"Ultra 16mm 1.85:1",
     1.85f,
     0.0f,
     false,
     true,
     "Film Perforation Ultra 16mm",
     "film_perforations_ultra_16mm_185",
     {50, 25, 200, 0},
     "film_gate_neat_sharp"},
    {"Super 35mm 1.37:1",
     1.37f,
     1.0f,
     true,
     true,
     "Film Perforations Academy Super 35mm",
     "film_perforations_academy_super_35mm_137",
     {50, 25, 175, 0},
     "film_gate_neat_sharp"},
    {"Widescreen 35mm 1.85:1",
     1.85f,
     1.0f,
     true,
     true,
     "Film Perforations Widescreen 35mm",
     "film_perforations_widescreen_35mm_185",
     {50, 25, 175, 0},
     "film_gate_neat_sharp"},
    {"Ultra Panavision 65mm 2.76:1",
     2.76f,
     1.0f,
     true,
     true,
     "Film Perforations Ultra Panavision 65mm",
     "film_perforations_ultra_panavision_65mm_276",
     {0, 25, 75, 250},
     "film_gate_neat_sharp"},
}};

states::PatchState patch_state(const char* name, const char* id) {
    states::PatchState state;
    state.name = name;
    state.id = id;
    return state;
}

// Joins row `format` of both tables; the index is not checked and must be below 7.
OverscanBundleDefinition make_definition(std::size_t format) {
    const gate_formats::Format& f = gate_formats::formats[format];
    const FormatTexts& t = texts[format];
    OverscanBundleDefinition d;
    d.id = std::string(f.id);
    d.label = t.label;
    d.tags = {0, 1};
    d.aspect = t.aspect;
    // The corners run p0, p1, p2, p3 around the opening, starting at (x0, y0) and going along y
    // first. Super 8mm gives (780, 50), (780, 2204), (3640, 2204), (3640, 50). GateGeometry takes
    // the width from p3 and p0 and the height from p1 and p0, so this order must stay.
    d.geometry = {{static_cast<float>(f.frame_width), static_cast<float>(f.frame_height)},
                  {f.x0, f.y0},
                  {f.x0, f.y1},
                  {f.x1, f.y1},
                  {f.x1, f.y0}};
    // The order matters twice: the position is cast to a Role to pick the images, and it selects
    // the entry of aux_values. It must therefore follow the first four Role values, and the first
    // entry becomes the format's default variant.
    const std::array<std::pair<const char*, const char*>, 4> variants = {{
        {"Neat Normal", "film_gate_neat_normal"},
        {"Neat Sharp", t.sharp_id},
        {"Neat Rounded", "film_gate_neat_rounded"},
        {"OFF", "film_gate_empty"},
    }};
    // For format 2 and v = 1 this takes the Neat Sharp images of Super 16mm and the aux value 25.
    // The side flags are left at their default of true.
    for (std::size_t v = 0; v < variants.size(); ++v) {
        OverscanPatch patch;
        patch.state = patch_state(variants[v].first, variants[v].second);
        patch.images = &gate_image_set(format, static_cast<Role>(v));
        patch.aux_value = t.aux_values[v];
        d.variants.push_back(std::move(patch));
    }
    // Both records share one name and id; they differ only in the image set they point at.
    const states::PatchState perforations = patch_state(t.perforation_name, t.perforation_id);
    d.perforations_negative = {perforations, &gate_image_set(format, Role::perforations_negative),
                               t.first_side, t.second_side, 0.0f};
    d.perforations_positive = {perforations, &gate_image_set(format, Role::perforations_positive),
                               t.first_side, t.second_side, 0.0f};
    d.exposure_offset = t.exposure_offset;
    return d;
}

}  // namespace

// The result refers into this definition's own list, so it is valid only while the definition
// lives. A caller that got the definition through a shared pointer must hold on to that pointer
// while using the variant.
const OverscanPatch& OverscanBundleDefinition::find_variant(const std::string& variant_id) const {
    for (const OverscanPatch& variant : variants) {
        if (variant.state.id == variant_id) {
            return variant;
        }
    }
    const Error error(make_error_code(602),
                      format_message("Gate %s not found: ", variant_id.c_str()));
    throw std::runtime_error(error.message());
}

// The lambda fills the table inside the static's initialisation, so concurrent first callers wait
// for it and none sees a partly filled table.
const std::vector<OverscanBundleDefinition>& gates_table() {
    static const std::vector<OverscanBundleDefinition> table = [] {
        std::vector<OverscanBundleDefinition> formats;
        for (std::size_t f = 0; f < gate_formats::formats.size(); ++f) {
            formats.push_back(make_definition(f));
        }
        return formats;
    }();
    return table;
}

}  // namespace talvoren

/*
 * Holds what the tests expect of the plug-in's parameter sections, and the checks that compare it
 * with the host's view. The builders turn a short call into a ParamRow of OpenFX properties, which
 * expect_section looks up among the described parameters. The functions in section_fields pair a
 * parameter and the value to enter with the State field it should reach; the edits are made first,
 * and expect_fields then reads the resulting State. Sections with a preset selector return
 * CustomRows, whose edits go through edit_under_custom so that "custom" is selected before any row
 * is touched.
 */
#include "tests/contexts/section_table.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <exception>
#include <iterator>

#include "ofxhost/param_edits.h"
#include "ofxsupport/ofx_names.h"
#include "tests/contexts/filter_plugin_fixture.h"

namespace {

struct PropertyCheck {
    const ofxhost::PropertySet& p;
    const std::string& name;

    void operator()(int expected) const { EXPECT_EQ(p.get_int(name), expected); }
    // Compares exactly, without a tolerance. A default that passed through a float, such as 0.1f,
    // would not equal an expected 0.1.
    void operator()(double expected) const { EXPECT_EQ(p.get_double(name), expected); }
    void operator()(const std::string& expected) const { EXPECT_EQ(p.get_string(name), expected); }
    void operator()(const std::vector<std::string>& expected) const {
        EXPECT_EQ(p.get_strings(name), expected);
    }
};

// Common start of the parameter builders: type, three labels and, where given, the parent. The
// labels are read in the order label, short label, long label, and at() throws if fewer than three
// are passed.
ParamRow labelled(const std::string& name, const char* type, const std::string& parent,
                  const Labels& labels) {
    ParamRow row{name,
                 {{kOfxParamPropType, std::string(type)},
                  {kOfxPropLabel, labels.at(0)},
                  {kOfxPropShortLabel, labels.at(1)},
                  {kOfxPropLongLabel, labels.at(2)}}};
    // Without a parent no expectation is added, so the parent of such a parameter is not checked
    // at all.
    if (!parent.empty()) {
        row.properties.push_back({kOfxParamPropParent, parent});
    }
    return row;
}

// For parameters that show the same text as label, short label and long label.
Labels one_label(const std::string& label) {
    return Labels(3, label);
}

}  // namespace

// Returns a changed copy and leaves this row as it was, so calls can be chained on a builder's
// result. A property already listed gets the new value, and a new one is appended; each name thus
// stays listed once and the last value given wins. For example,
// slider(...).with({{kOfxParamPropDisplayMax, 50.0}}) keeps the maximum and changes only the
// display limit.
ParamRow ParamRow::with(std::initializer_list<ExpectedProperty> more) const {
    ParamRow row = *this;
    for (const ExpectedProperty& property : more) {
        // Searched afresh for each property, because push_back may move the elements and leave an
        // earlier iterator dangling.
        const auto listed =
            std::find_if(row.properties.begin(), row.properties.end(),
                         [&](const ExpectedProperty& p) { return p.name == property.name; });
        if (listed != row.properties.end()) {
            listed->value = property.value;
        } else {
            row.properties.push_back(property);
        }
    }
    return row;
}

// Passes no parent, so a nested group needs its parent added through with(). The open flag becomes
// an int, which makes PropertyCheck read it with get_int.
ParamRow group(const std::string& name, const Labels& labels, const std::string& hint, bool open) {
    return labelled(name, kOfxParamTypeGroup, "", labels)
        .with({{kOfxParamPropHint, hint}, {kOfxParamPropGroupOpen, open ? 1 : 0}});
}

// Expects the display range to equal the full range. A slider that shows a narrower one needs its
// display limits replaced through with(). The minimum, maximum, default and increment are all
// doubles, so they are compared exactly.
ParamRow slider(const std::string& name, const std::string& parent, const std::string& label,
                const std::string& hint, double value, double min, double max, double increment) {
    return labelled(name, kOfxParamTypeDouble, parent, one_label(label))
        .with({{kOfxParamPropHint, hint},
               {kOfxParamPropDefault, value},
               {kOfxParamPropMin, min},
               {kOfxParamPropMax, max},
               {kOfxParamPropDisplayMin, min},
               {kOfxParamPropDisplayMax, max},
               {kOfxParamPropIncrement, increment},
               {kOfxParamPropDoubleType, std::string(kOfxParamDoubleTypeScale)},
               {kOfxParamPropEvaluateOnChange, 1}});
}

// Takes a full set of labels, since the three texts may differ here, and sets no expectation on
// the hint. The parameter must be described as not animating.
ParamRow checkbox(const std::string& name, const std::string& parent, const Labels& labels,
                  int value) {
    return labelled(name, kOfxParamTypeBoolean, parent, labels)
        .with({{kOfxParamPropDefault, value},
               {kOfxParamPropEvaluateOnChange, 1},
               {kOfxParamPropAnimates, 0}});
}

// The default is an index into the options counted from 0, so 1 means the second one. The options
// are compared as a whole list, so their order and number matter as well as their texts.
ParamRow choice(const std::string& name, const std::string& parent, const std::string& label,
                const std::string& hint, const std::vector<std::string>& options, int value) {
    return labelled(name, kOfxParamTypeChoice, parent, one_label(label))
        .with({{kOfxParamPropHint, hint},
               {kOfxParamPropChoiceOption, options},
               {kOfxParamPropDefault, value}});
}

// A push button holds no value, so there is no default to expect.
ParamRow button(const std::string& name, const std::string& parent, const std::string& label,
                const std::string& hint) {
    return labelled(name, kOfxParamTypePushButton, parent, one_label(label))
        .with({{kOfxParamPropHint, hint}});
}

// Checks just the properties the row lists; others that the parameter has go unnoticed.
void expect_param(const ofxhost::PropertySet& p, const ParamRow& row) {
    for (const ExpectedProperty& property : row.properties) {
        // The checks inside PropertyCheck print values without saying whose they are, so the trace
        // adds the parameter and property names.
        SCOPED_TRACE(row.name + " " + property.name);
        try {
            std::visit(PropertyCheck{p, property.name}, property.value);
        } catch (const std::exception& error) {
            ADD_FAILURE() << error.what();
        }
    }
}

// Checks each row's properties, then the order on the page. The rows must stand in page order: for
// a group followed by parameters a and b, the page is asked for two children starting at a, and
// they must be a and b. The section may begin anywhere on the page, but its parameters must follow
// one another.
void expect_section(const ofxhost::ParamSet& params, std::span<const ParamRow> rows) {
    std::vector<std::string> on_page;
    for (const ParamRow& row : rows) {
        const ofxhost::Param* found = params.find(row.name);
        if (!found) {
            ADD_FAILURE() << "no parameter " << row.name;
            // A missing parameter is reported once here and kept out of the page list, so the
            // remaining rows are still checked.
            continue;
        }
        expect_param(found->properties, row);
        // Groups are left out of the expected page children.
        if (found->type != kOfxParamTypeGroup) {
            on_page.push_back(row.name);
        }
    }
    const ofxhost::Param* page = params.find("main_page");
    ASSERT_NE(page, nullptr);
    // A section made up of groups alone has nothing to compare, and front() on an empty vector
    // would be undefined.
    if (!on_page.empty()) {
        EXPECT_EQ(children_from(page->properties, on_page.front(), on_page.size()), on_page);
    }
}

void expect_absent(const ofxhost::ParamSet& params, std::initializer_list<std::string> names) {
    for (const std::string& name : names) {
        EXPECT_EQ(params.find(name), nullptr) << name;
    }
}

// Each field function returns a double, so flags and choice indices compare as 0, 1, 2 and so on.
// The comparison is exact, which works because the values in the tables below are multiples of
// 0.25 and pass through a float unchanged. Keep to such values in new rows; 0.1 would come back
// from a float field as a slightly different number.
void expect_fields(std::span<const FieldRow> rows, const talvoren::State& state) {
    for (const FieldRow& row : rows) {
        EXPECT_EQ(row.field(state), row.expected) << row.name;
    }
}

// Picks rows by the type of the value to enter, not by the kind of control. From film_expand it
// keeps blackPoint and whitePoint and drops the choice and the checkbox. Integer parameters such
// as filmBreathPeriod drop out too, while vignettePosition stays, as its two coordinates are
// doubles. Names in `except` are left out.
std::vector<FieldRow> slider_rows(std::span<const FieldRow> rows,
                                  std::initializer_list<std::string> except) {
    std::vector<FieldRow> sliders;
    std::copy_if(rows.begin(), rows.end(), std::back_inserter(sliders), [&](const FieldRow& row) {
        return std::holds_alternative<std::vector<double>>(row.value) &&
               std::find(except.begin(), except.end(), row.name) == except.end();
    });
    return sliders;
}

// Selects "custom" first, so that it is in force when the rows are edited. The first edit that
// doesn't return kOfxStatOK ends the function, leaving later rows unedited. ASSERT_EQ leaves this
// function only, so a caller that must stop as well has to check for a fatal failure.
void edit_under_custom(ofxhost::Plugin& plugin, ofxhost::Effect& effect, const CustomRows& table,
                       double time) {
    ASSERT_EQ(ofxhost::user_edit(plugin, effect, table.selector, std::string("custom"), time),
              kOfxStatOK);
    for (const FieldRow& row : table.rows) {
        ASSERT_EQ(ofxhost::user_edit(plugin, effect, row.name, row.value, time), kOfxStatOK)
            << row.name;
    }
}

namespace section_fields {
namespace {

using talvoren::State;
using talvoren::states::PatchState;
using talvoren::states::RangedValue;
using F = FieldRow;
using D = std::vector<double>;
using B = std::vector<int>;

// A value of the damage type at `index` of the catalogue (dust, hairs, scratches).
template <std::size_t index, RangedValue PatchState::*value>
double damage_value(const State& s) {
    // The member pointer names the ranged value within the damage type, and the last .value takes
    // its number. Being template arguments, both leave a plain function without captures, whose
    // address can stand in a table row. at() throws if the catalogue has fewer types than the
    // index needs.
    return (s.film_damage.get_damage_types().at(index).*value).value;
}

// The enabled flag is no RangedValue, so it can't go through damage_value and has a function of
// its own.
template <std::size_t index>
double damage_enabled(const State& s) {
    return s.film_damage.get_damage_types().at(index).enabled;
}

}  // namespace

// The table is static, here and in the functions below, because the returned span only points at
// the rows and would dangle otherwise. D marks a value entered as doubles, B one entered as ints,
// such as a checkbox, a choice or an integer. The number after it is what the State field should
// hold. The inputEnabled checkbox has two rows because it sets two fields, the input's own flag
// and that of the fringe reduction; entering the same value twice changes nothing.
std::span<const FieldRow> defringe() {
    static const FieldRow rows[] = {
        F{"cameraCAReductionAmount", D{21.0}, 21.0,
          [](const State& s) -> double { return s.input.ca_reduction.amount.value; }},
        F{"cameraCAReductionDetails", D{0.0}, 0.0,
          [](const State& s) -> double { return s.input.ca_reduction.details.value; }},
        F{"inputEnabled", B{1}, 1, [](const State& s) -> double { return s.input.enabled; }},
        F{"inputEnabled", B{1}, 1,
          [](const State& s) -> double { return s.input.ca_reduction.enabled; }},
    };
    return rows;
}

// Shows why a row keeps the entered and the expected value apart: the exposure is divided on its
// way to the State, while temperature and tint arrive as entered. Those two have opposite signs,
// so a mix-up between them would show.
std::span<const FieldRow> camera_input() {
    static const FieldRow rows[] = {
        // In steps of 1 / delim (4) of the slider's unit.
        F{"cameraExposureComp", D{1.0}, 0.25,
          [](const State& s) -> double { return s.input.camera.exposure.compensation; }},
        F{"inputTemperature", D{-40.0}, -40.0,
          [](const State& s) -> double { return s.input.wb.temperature.value; }},
        F{"inputTint", D{15.0}, 15.0,
          [](const State& s) -> double { return s.input.wb.tint.value; }},
    };
    return rows;
}

// Parameter and field names differ in places: the level is kept as impact, and the saturation to
// preserve as color_density. The four sliders get four different values, so one wired to another's
// field would fail.
std::span<const FieldRow> film_compression() {
    static const FieldRow rows[] = {
        F{"compressionLevel", D{12.5}, 12.5,
          [](const State& s) -> double { return s.film_compression.impact.value; }},
        F{"compressionWhitePoint", D{77.5}, 77.5,
          [](const State& s) -> double { return s.film_compression.white_point.value; }},
        F{"compressionToneRange", D{44.5}, 44.5,
          [](const State& s) -> double { return s.film_compression.range.value; }},
        F{"compressionPreserveSaturation", D{66.5}, 66.5,
          [](const State& s) -> double { return s.film_compression.color_density.value; }},
        F{"filmCompressionGroupEnabled", B{1}, 1.0,
          [](const State& s) -> double { return s.film_compression.enabled; }},
    };
    return rows;
}

// The limits are pushed outwards, to -5 and 110, and should arrive without being cut to 0 and 100.
// The section is switched off in the last row, yet the other fields are still expected to hold
// their edited values: a disabled section keeps its settings.
std::span<const FieldRow> film_expand() {
    static const FieldRow rows[] = {
        F{"blackPoint", D{-5.0}, -5.0,
          [](const State& s) -> double { return s.expand.blacks.value; }},
        F{"whitePoint", D{110.0}, 110.0,
          [](const State& s) -> double { return s.expand.whites.value; }},
        F{"colorMode", B{1}, 1.0, [](const State& s) -> double { return s.expand.value.mode; }},
        F{"expandEnabled", B{0}, 0.0, [](const State& s) -> double { return s.expand.enabled; }},
    };
    return rows;
}

// The fields sit in several parts of print_options: the ISO index in print_media, the slide
// colours in color_head, and the three hues in toning, although their parameters are named after
// the colour head. Exposure and the ISO index are plain numbers, so these rows read them without
// .value.
std::span<const FieldRow> film_print() {
    static const FieldRow rows[] = {
        F{"printCorrectionExposure", D{1.25}, 1.25,
          [](const State& s) -> double { return s.print_options.exposure; }},
        F{"printIndexISO", D{-0.75}, -0.75,
          [](const State& s) -> double { return s.print_options.print_media.iso_index; }},
        F{"printCorrectionContrast", D{-20}, -20,
          [](const State& s) -> double { return s.print_options.tonal_contrast.value; }},
        F{"printCorrectionColorDensity", D{30}, 30,
          [](const State& s) -> double { return s.print_options.color_density.value; }},
        F{"printCorrectionSaturation", D{55}, 55,
          [](const State& s) -> double { return s.print_options.saturation.value; }},
        F{"printCorrectionFilmEmulation", B{1}, 1,
          [](const State& s) -> double { return s.print_options.print_film_emulation; }},
        F{"slideColorHeadYellow", D{11}, 11,
          [](const State& s) -> double { return s.print_options.color_head.yellow.value; }},
        F{"slideColorHeadMagenta", D{-12}, -12,
          [](const State& s) -> double { return s.print_options.color_head.magenta.value; }},
        F{"slideColorHeadCyan", D{13}, 13,
          [](const State& s) -> double { return s.print_options.color_head.cyan.value; }},
        F{"colorHeadShadowsHue", D{21}, 21,
          [](const State& s) -> double { return s.print_options.toning.shadows.value; }},
        F{"colorHeadMidtonesHue", D{-22}, -22,
          [](const State& s) -> double { return s.print_options.toning.midtones.value; }},
        F{"colorHeadHighlightsHue", D{23}, 23,
          [](const State& s) -> double { return s.print_options.toning.highlights.value; }},
        F{"colorHeadPreserveExposure", D{44}, 44,
          [](const State& s) -> double {
              return s.print_options.color_head.preserve_exposure.value;
          }},
        F{"colorHeadImpact", D{66}, 66,
          [](const State& s) -> double {
              // The head's impact is stored as the opacity of its blending.
              return s.print_options.color_head.blending.opacity.value;
          }},
        // One checkbox drives both the colour head and the split toning.
        F{"colorHeadEnabled", B{1}, 1,
          [](const State& s) -> double { return s.print_options.color_head.enabled; }},
        F{"colorHeadEnabled", B{1}, 1,
          [](const State& s) -> double { return s.print_options.toning.enabled; }},
    };
    return rows;
}

// The section writes to two places in the State: the film itself and the developer settings under
// input. Each has its own switch, and the table sets them opposite ways, the profile off and the
// developer on, so a checkbox tied to the wrong flag would fail. The developer's contrast base is
// kept as midtone_point.
std::span<const FieldRow> film_profile() {
    static const FieldRow rows[] = {
        F{"indexISO", D{1.5}, 1.5, [](const State& s) -> double { return s.film.iso_index; }},
        F{"profileEnabled", B{0}, 0, [](const State& s) -> double { return s.film.enabled; }},
        F{"developerContrastGain", D{12.5}, 12.5,
          [](const State& s) -> double { return s.input.developer.contrast.value; }},
        F{"developerContrastBase", D{-7.5}, -7.5,
          [](const State& s) -> double { return s.input.developer.midtone_point.value; }},
        F{"developerContrastColor", D{40}, 40,
          [](const State& s) -> double { return s.input.developer.color_contrast.value; }},
        F{"developerColorBoost", D{-30}, -30,
          [](const State& s) -> double { return s.input.developer.color_boost.value; }},
        F{"developerEnabled", B{1}, 1,
          [](const State& s) -> double { return s.input.developer.enabled; }},
    };
    return rows;
}

// The impact slider of the output is stored as its opacity.
std::span<const FieldRow> output() {
    static const FieldRow rows[] = {
        F{"outputImpact", D{42.0}, 42.0,
          [](const State& s) -> double { return s.output.opacity.value; }},
    };
    return rows;
}

// Both rows tick the same checkbox. The first expects the clipping colours to come on, the second
// expects the false colours to stay off, so a checkbox that switched on both would fail.
std::span<const FieldRow> monitor_clipping() {
    static const FieldRow rows[] = {
        F{"clippingColorsEnabled", B{1}, 1.0,
          [](const State& s) -> double { return s.output.clipping_colors.enabled; }},
        F{"clippingColorsEnabled", B{1}, 0.0,
          [](const State& s) -> double { return s.output.false_colors.enabled; }},
    };
    return rows;
}

// Rows are edited in table order, so the gang is off before the radii are entered, and 10, 20 and
// 30 can stand side by side. Moving that row below the radii would enter them with whatever gang
// setting was there before.
std::span<const FieldRow> blur() {
    static const FieldRow rows[] = {
        F{"blurGang", B{0}, 0.0, [](const State& s) -> double { return s.blur.gang; }},
        F{"blurRRadius", D{10.0}, 10.0,
          [](const State& s) -> double { return s.blur.red_radius.value; }},
        F{"blurGRadius", D{20.0}, 20.0,
          [](const State& s) -> double { return s.blur.green_radius.value; }},
        F{"blurBRadius", D{30.0}, 30.0,
          [](const State& s) -> double { return s.blur.blue_radius.value; }},
        F{"blurEnabled", B{1}, 1.0, [](const State& s) -> double { return s.blur.enabled; }},
        F{"blurLegacy", B{1}, 1.0, [](const State& s) -> double { return s.blur.legacy; }},
    };
    return rows;
}

// The selector is a choice, so the chart field holds the index of the option: 2 stands for the
// third one.
std::span<const FieldRow> color_checker() {
    static const FieldRow rows[] = {
        F{"cc_Selector", B{2}, 2.0, [](const State& s) -> double { return s.color_checker.chart; }},
        F{"cc_Enabled", B{1}, 1.0,
          [](const State& s) -> double { return s.color_checker.enabled; }},
    };
    return rows;
}

// Both rows are entered as ints, so slider_rows finds nothing in this table. The size choice
// reaches the resolution field as its plain index, whereas the checkbox arrives inverted.
std::span<const FieldRow> export_ticked() {
    static const FieldRow rows[] = {
        // Ticked, the input transform is left out of the export.
        F{"exportDisableInputTransform", B{1}, 0.0,
          [](const State& s) -> double { return s.export_options.enabled.camera_profile; }},
        F{"sizeSelector", B{1}, 1.0,
          [](const State& s) -> double { return s.export_options.options.resolution; }},
    };
    return rows;
}

// The position is one parameter with two coordinates, so both of its rows enter the whole pair and
// each checks one of them. The coordinates differ in sign and size, so swapped axes would show.
// The gradient's size is kept as its inner value and the feather as its outer one.
std::span<const FieldRow> vignette() {
    static const FieldRow rows[] = {
        F{"vignetteExposure", D{1.25}, 1.25,
          [](const State& s) -> double { return s.vignette_options.exposure.value; }},
        F{"vignetteGradientSize", D{33.0}, 33.0,
          [](const State& s) -> double { return s.vignette_options.gradient.inner.value; }},
        F{"vignetteGradientFeather", D{44.0}, 44.0,
          [](const State& s) -> double { return s.vignette_options.gradient.outer.value; }},
        F{"vignetteRatio", D{-20.0}, -20.0,
          [](const State& s) -> double { return s.vignette_options.ratio.value; }},
        F{"vignettePosition", D{0.25, -0.75}, 0.25,
          [](const State& s) -> double { return s.vignette_options.position.coord.x; }},
        F{"vignettePosition", D{0.25, -0.75}, -0.75,
          [](const State& s) -> double { return s.vignette_options.position.coord.y; }},
        F{"vignettePositionInteraction", B{1}, 1.0,
          [](const State& s) -> double { return s.vignette_options.position.in_progress; }},
        F{"vignetteMaskMode", B{1}, 1.0,
          [](const State& s) -> double { return s.vignette_options.mask_view.mode; }},
        F{"vignetteEnabled", B{1}, 1.0,
          [](const State& s) -> double { return s.vignette_options.enabled; }},
    };
    return rows;
}

// The perforation type and the orientation are choices and arrive as their indices, 2 and 1.
// overscanGateChangingOn reaches static_gate without being inverted: 0 entered is 0 in the State.
// The offsets have opposite signs, -12.5 and 17.5, to tell the two axes apart.
std::span<const FieldRow> overscan() {
    static const FieldRow rows[] = {
        F{"overscanPerforationType", B{2}, 2.0,
          [](const State& s) -> double { return s.overscan.perforation_mode; }},
        F{"overscanOrientation", B{1}, 1.0,
          [](const State& s) -> double { return s.overscan.film_orientation; }},
        F{"overscanExposure", D{0.5}, 0.5,
          [](const State& s) -> double { return s.overscan.exposure; }},
        F{"overscanScale", D{40.0}, 40.0,
          [](const State& s) -> double { return s.overscan.scale.value; }},
        F{"overscanLensZoom", D{62.5}, 62.5,
          [](const State& s) -> double { return s.overscan.lens_zoom.value; }},
        F{"overscanLensOffsetX", D{-12.5}, -12.5,
          [](const State& s) -> double { return s.overscan.offset_x.value; }},
        F{"overscanLensOffsetY", D{17.5}, 17.5,
          [](const State& s) -> double { return s.overscan.offset_y.value; }},
        F{"overscanGateDefocus", D{12.5}, 12.5,
          [](const State& s) -> double { return s.overscan.gate_defocus.value; }},
        F{"overscanGateChangingOn", B{0}, 0.0,
          [](const State& s) -> double { return s.overscan.static_gate; }},
        F{"overscanFlip", B{1}, 1.0, [](const State& s) -> double { return s.overscan.flip; }},
        F{"overscanEnabled", B{1}, 1.0,
          [](const State& s) -> double { return s.overscan.enabled; }},
    };
    return rows;
}

// The rows come with the name of their preset selector, so edit_under_custom can set it before
// editing them. The correction is switched off last, and the values entered before it must still
// be found in the State. The highlights threshold is stored as the upper one of a pair and read as
// a plain number.
CustomRows bloom() {
    static const FieldRow rows[] = {
        F{"bloomHighlightsThreshold", D{11.5}, 11.5,
          [](const State& s) -> double { return s.bloom_options.bloom.thresholds.upper_value; }},
        // A slider at 0 lands as 0.
        F{"bloomFalloff", D{0.0}, 0.0,
          [](const State& s) -> double { return s.bloom_options.falloff.value; }},
        F{"bloomDetails", D{33.5}, 33.5,
          [](const State& s) -> double { return s.bloom_options.edges_mask.details_radius.value; }},
        F{"bloomDiffusionDepth", D{44.5}, 44.5,
          [](const State& s) -> double { return s.bloom_options.bloom.diffusion_amount.value; }},
        F{"bloomAmplifyBrightness", D{55.5}, 55.5,
          [](const State& s) -> double { return s.bloom_options.bloom.brightness_amplify.value; }},
        F{"bloomLightsMaskLevel", D{66.5}, 66.5,
          [](const State& s) -> double { return s.bloom_options.lights_mask_level.value; }},
        F{"bloomSaturation", D{77.5}, 77.5,
          [](const State& s) -> double { return s.bloom_options.saturation.value; }},
        F{"bloomImpact", D{88.5}, 88.5,
          [](const State& s) -> double { return s.bloom_options.impact.value; }},
        F{"bloomMaskMode", B{1}, 1.0,
          [](const State& s) -> double { return s.bloom_options.mask_view.mode; }},
        F{"bloomCorrectionEnabled", B{0}, 0.0,
          [](const State& s) -> double { return s.bloom_options.enabled; }},
    };
    return {"bloomProfileSelector", rows};
}

// The cluster size is expected at 2.75 although clustering is switched off in the same table, so
// the State must carry the size whatever the flag says. It differs from the 2.5 of the size scale,
// which keeps the two size sliders apart. The tonal amounts and the colour amount run from 21 to
// 24 for the same reason.
CustomRows grain() {
    static const FieldRow rows[] = {
        F{"grainSizeScale", D{2.5}, 2.5,
          [](const State& s) -> double { return s.grain_options.scale.value; }},
        F{"grainAmount", D{33.0}, 33.0,
          [](const State& s) -> double { return s.grain_options.amount.value; }},
        F{"grainResolutionFactor", D{44.5}, 44.5,
          [](const State& s) -> double { return s.grain_options.resolution_factor.value; }},
        F{"grainShadows", D{21.0}, 21.0,
          [](const State& s) -> double { return s.grain_options.shadows.value; }},
        F{"grainMidtones", D{22.0}, 22.0,
          [](const State& s) -> double { return s.grain_options.midtones.value; }},
        F{"grainHighlights", D{23.0}, 23.0,
          [](const State& s) -> double { return s.grain_options.highlights.value; }},
        F{"grainColorAmount", D{24.0}, 24.0,
          [](const State& s) -> double { return s.grain_options.color.value; }},
        F{"grainResolutionType", B{1}, 1.0,
          [](const State& s) -> double { return s.grain_options.resolution_type; }},
        F{"grainTypeGenerator", B{1}, 1.0,
          [](const State& s) -> double { return s.grain_options.type; }},
        F{"grainClusterSize", D{2.75}, 2.75,
          [](const State& s) -> double { return s.grain_options.cluster_size; }},
        F{"grainIsClustered", B{0}, 0.0,
          [](const State& s) -> double { return s.grain_options.is_clustered; }},
        F{"grainEnabled", B{0}, 0.0,
          [](const State& s) -> double { return s.grain_options.enabled; }},
    };
    return {"grainProfileSelector", rows};
}

// Several names change on the way to the State: edge blending becomes smoothness, diffusion
// becomes local_diffusion, save lights becomes global_diffusion and defringe becomes
// blue_compensation. Each slider has a number of its own, so a wrong pairing fails. Any added row
// may go after the two thresholds, but those two must keep their order.
CustomRows halation() {
    static const FieldRow rows[] = {
        // The low limit first and below the high one: neither drags the other.
        F{"halationExposureThresholdLow", D{21.0}, 21.0,
          [](const State& s) -> double { return s.halation_options.exposure.low.value; }},
        F{"halationExposureThresholdHigh", D{62.0}, 62.0,
          [](const State& s) -> double { return s.halation_options.exposure.high.value; }},
        F{"halationEdgeBlending", D{23.0}, 23.0,
          [](const State& s) -> double { return s.halation_options.smoothness.value; }},
        F{"halationDiffusion", D{24.0}, 24.0,
          [](const State& s) -> double { return s.halation_options.local_diffusion.value; }},
        F{"halationSaveLights", D{25.0}, 25.0,
          [](const State& s) -> double { return s.halation_options.global_diffusion.value; }},
        F{"halationPower", D{26.0}, 26.0,
          [](const State& s) -> double { return s.halation_options.power.value; }},
        F{"halationHue", D{27.0}, 27.0,
          [](const State& s) -> double { return s.halation_options.hue.value; }},
        F{"halationDefringe", D{28.0}, 28.0,
          [](const State& s) -> double { return s.halation_options.blue_compensation.value; }},
        F{"halationOpacity", D{29.0}, 29.0,
          [](const State& s) -> double { return s.halation_options.opacity.value; }},
        F{"halationMaskMode", B{1}, 1.0,
          [](const State& s) -> double { return s.halation_options.mask_view.mode; }},
        F{"halationEnabled", B{1}, 1.0,
          [](const State& s) -> double { return s.halation_options.enabled; }},
    };
    return {"halationProfileSelector", rows};
}

// The period is an integer parameter, hence B. The overall impact is set to 0 while exposure,
// contrast and colour are still expected at 12.5, 13.5 and 14.5: the State carries the parts as
// entered, not multiplied by the overall impact.
CustomRows film_breath() {
    static const FieldRow rows[] = {
        F{"filmBreathPeriod", B{17}, 17.0,
          [](const State& s) -> double { return s.film_breath.period; }},
        F{"filmBreathExposure", D{12.5}, 12.5,
          [](const State& s) -> double { return s.film_breath.exposure.impact.value; }},
        F{"filmBreathContrast", D{13.5}, 13.5,
          [](const State& s) -> double { return s.film_breath.contrast.impact.value; }},
        F{"filmBreathColor", D{14.5}, 14.5,
          [](const State& s) -> double { return s.film_breath.color.impact.value; }},
        F{"filmBreathImpact", D{0.0}, 0.0,
          [](const State& s) -> double { return s.film_breath.impact.value; }},
        F{"filmBreathEnabled", B{1}, 1.0,
          [](const State& s) -> double { return s.film_breath.enabled; }},
    };
    return {"filmBreathProfileSelector", rows};
}

// The two offsets and the rotation are each stored as the impact of a curve, next to the section's
// own impact of 55.5, which must not scale them. gateWeaveKeepSize goes to auto_zoom as it is, so
// 0 entered is expected as 0.
CustomRows gate_weave() {
    static const FieldRow rows[] = {
        F{"gateWeavePeriod", B{23}, 23.0,
          [](const State& s) -> double { return s.gate_weave.period; }},
        F{"gateWeaveOffset_x", D{31.5}, 31.5,
          [](const State& s) -> double { return s.gate_weave.translate_curve_x.impact.value; }},
        F{"gateWeaveOffset_y", D{32.5}, 32.5,
          [](const State& s) -> double { return s.gate_weave.translate_curve_y.impact.value; }},
        F{"gateWeaveRotate", D{33.5}, 33.5,
          [](const State& s) -> double { return s.gate_weave.rotate.impact.value; }},
        F{"gateWeaveImpact", D{55.5}, 55.5,
          [](const State& s) -> double { return s.gate_weave.impact.value; }},
        F{"gateWeaveKeepSize", B{0}, 0.0,
          [](const State& s) -> double { return s.gate_weave.auto_zoom; }},
        F{"gateWeaveEnabled", B{1}, 1.0,
          [](const State& s) -> double { return s.gate_weave.enabled; }},
    };
    return {"gateWeaveProfileSelector", rows};
}

CustomRows film_damage() {
    using P = PatchState;
    // The amounts of the types are entered as ints but read as ranged values, so 9 is expected as
    // 9.0. The types are switched off one by one while the section's own switch is on, which shows
    // that the flags are separate. The rows after the scratches belong to the section as a whole.
    static const FieldRow rows[] = {
        F{"filmDamageGroupDust_amount", B{9}, 9.0, &damage_value<0, &P::amount>},
        F{"filmDamageGroupDust_scale", D{12.5}, 12.5, &damage_value<0, &P::scale>},
        F{"filmDamageGroupDust_size_balance", D{13.5}, 13.5, &damage_value<0, &P::size_balance>},
        F{"filmDamageGroupDust_negative_balance", D{14.5}, 14.5,
          &damage_value<0, &P::negative_balance>},
        F{"filmDamageGroupDust_enabled", B{0}, 0.0, &damage_enabled<0>},
        F{"filmDamageGroupHairs_amount", B{17}, 17.0, &damage_value<1, &P::amount>},
        F{"filmDamageGroupHairs_scale", D{22.5}, 22.5, &damage_value<1, &P::scale>},
        F{"filmDamageGroupHairs_size_balance", D{23.5}, 23.5, &damage_value<1, &P::size_balance>},
        F{"filmDamageGroupHairs_negative_balance", D{24.5}, 24.5,
          &damage_value<1, &P::negative_balance>},
        F{"filmDamageGroupHairs_enabled", B{0}, 0.0, &damage_enabled<1>},
        F{"filmDamageGroupScratches_amount", B{5}, 5.0, &damage_value<2, &P::amount>},
        F{"filmDamageGroupScratches_scale", D{32.5}, 32.5, &damage_value<2, &P::scale>},
        F{"filmDamageGroupScratches_size_balance", D{33.5}, 33.5,
          &damage_value<2, &P::size_balance>},
        F{"filmDamageGroupScratches_negative_balance", D{34.5}, 34.5,
          &damage_value<2, &P::negative_balance>},
        F{"filmDamageGroupScratches_enabled", B{0}, 0.0, &damage_enabled<2>},
        F{"amountImpactDamageGroup", D{-12.5}, -12.5,
          [](const State& s) -> double { return s.film_damage.total_amount.value; }},
        F{"filmDamageGlobalPeriod", B{7}, 7.0,
          [](const State& s) -> double { return s.film_damage.period; }},
        F{"filmDamageGlobalOpacity", D{66.5}, 66.5,
          [](const State& s) -> double { return s.film_damage.opacity.value; }},
        F{"filmDamageGlobalChromaticity", D{77.5}, 77.5,
          [](const State& s) -> double { return s.film_damage.chromaticity.value; }},
        F{"filmDamageAmountJitter", B{0}, 0.0,
          [](const State& s) -> double { return s.film_damage.amount_jitter; }},
        F{"filmDamageEnabled", B{1}, 1.0,
          [](const State& s) -> double { return s.film_damage.enabled; }},
    };
    // The selector's name ends in PresetSelector here, not in ProfileSelector as in the other
    // tables with presets.
    return {"filmDamageGlobalPresetSelector", rows};
}

}  // namespace section_fields

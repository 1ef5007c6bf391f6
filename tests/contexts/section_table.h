#pragma once

#include <initializer_list>
#include <span>
#include <string>
#include <utility>
#include <variant>
#include <vector>

#include "ofxhost/effect.h"
#include "ofxhost/param_set.h"
#include "ofxhost/param_value.h"
#include "ofxhost/plugin.h"
#include "ofxhost/property_set.h"
#include "ofxsupport/ofx_names.h"
#include "states/state.h"

// Table-driven checks of a section: how it describes its parameters, and where each parameter's
// value lands at render. A section test writes the literal texts and numbers down as rows and
// hands them to one routine:
//
//     const ParamTable rows{
//         group("outputGroup", {"Output", "Output", "Output"}, "Output Group", false),
//         slider("outputImpact", "outputGroup", "Total Impact", "...", 100, 0, 100, 1),
//     };
//     expect_section(effect().params(), rows);   // or described_params()
//
//     const FieldRow fields[] = {
//         {"outputImpact", std::vector<double>{42.0}, 42.0, [](const State& s) -> double {
//              return s.output.opacity.value; }},
//     };
//     expect_fields_at_render(fields);   // in a SectionFixture (section_fixture.h)

// One expected property of a parameter: ints for integer and Boolean properties, doubles,
// one string, or every value of a string property.
using ExpectedValue = std::variant<int, double, std::string, std::vector<std::string>>;

struct ExpectedProperty {
    std::string name;
    ExpectedValue value;
};

// One parameter of a describe table and the properties it must hold; a property the row leaves
// out is not checked.
struct ParamRow {
    std::string name;
    std::vector<ExpectedProperty> properties;

    // The same row with more properties to check (or a listed one checked for another value).
    ParamRow with(std::initializer_list<ExpectedProperty> more) const;
};
using ParamTable = std::vector<ParamRow>;

// The three labels: label, short label, long label.
using Labels = std::vector<std::string>;

// A group: its type, labels and hint, and whether it is open.
ParamRow group(const std::string& name, const Labels& labels, const std::string& hint, bool open);
// A scale slider with one text for its three labels, its display range its range, evaluated
// on change.
ParamRow slider(const std::string& name, const std::string& parent, const std::string& label,
                const std::string& hint, double value, double min, double max, double increment);
// A checkbox, evaluated on change and not animated.
ParamRow checkbox(const std::string& name, const std::string& parent, const Labels& labels,
                  int value);
// An index choice with one text for its three labels and its options in order.
ParamRow choice(const std::string& name, const std::string& parent, const std::string& label,
                const std::string& hint, const std::vector<std::string>& options, int value);
// A push button with one text for its three labels.
ParamRow button(const std::string& name, const std::string& parent, const std::string& label,
                const std::string& hint);

// Checks every property of the row on `p`.
void expect_param(const ofxhost::PropertySet& p, const ParamRow& row);
// Checks every row on the set's parameter of its name, and that the rows other than groups are
// children of "main_page" in the table's order, one after another.
void expect_section(const ofxhost::ParamSet& params, std::span<const ParamRow> rows);
// Checks that no parameter of these names is in the set.
void expect_absent(const ofxhost::ParamSet& params, std::initializer_list<std::string> names);

// One parameter's edit and the State field it lands in at render, read as a double (a Boolean
// as 0 or 1, an index as its value).
struct FieldRow {
    std::string name;
    ofxhost::ParamData value;
    double expected;
    double (*field)(const talvoren::State&);
};

// Checks each row's field in `state`.
void expect_fields(std::span<const FieldRow> rows, const talvoren::State& state);

// The rows whose parameter is a slider (a double value), but those named in `except`.
std::vector<FieldRow> slider_rows(std::span<const FieldRow> rows,
                                  std::initializer_list<std::string> except = {});

// A default State but for its record `member`: the rows' fields read off a preset's record.
template <class Record>
talvoren::State state_with(Record talvoren::State::*member, const Record& record) {
    talvoren::State state;
    state.*member = record;
    return state;
}

// The rows of a section with a preset selector, which land while the selector stands on
// "custom"; under a preset the section takes the preset's record instead.
struct CustomRows {
    std::string selector;
    std::span<const FieldRow> rows;
};

// Chooses "custom" and then edits every row's parameter to its value, as the user would, in
// table order; asserts that the host and the plug-in took each edit.
void edit_under_custom(ofxhost::Plugin& plugin, ofxhost::Effect& effect, const CustomRows& table,
                       double time = 0.0);

// Each section's parameters, each with a value of its own, and the fields they land in at
// render: the section's test edits its rows alone, the whole plug-in's test every section's
// together, so no two sections' rows set one parameter.
namespace section_fields {
std::span<const FieldRow> defringe();
std::span<const FieldRow> camera_input();
std::span<const FieldRow> film_compression();
std::span<const FieldRow> film_expand();
std::span<const FieldRow> film_print();
std::span<const FieldRow> film_profile();
std::span<const FieldRow> output();
// The clipping view on, which turns the false colours off.
std::span<const FieldRow> monitor_clipping();
std::span<const FieldRow> blur();
std::span<const FieldRow> color_checker();
// The export's checkbox and size ticked.
std::span<const FieldRow> export_ticked();
std::span<const FieldRow> vignette();
std::span<const FieldRow> overscan();
CustomRows bloom();
CustomRows grain();
// Without the exposure threshold, which no describe defines.
CustomRows halation();
// Its impact 0: on, the breath moves no print or colour-head value, so their rows land as set.
CustomRows film_breath();
CustomRows gate_weave();
// Every damage type's five and the global ones.
CustomRows film_damage();
}  // namespace section_fields

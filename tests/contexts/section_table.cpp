#include "tests/contexts/section_table.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <exception>

#include "ofxsupport/ofx_names.h"
#include "tests/contexts/filter_plugin_fixture.h"

namespace {

struct PropertyCheck {
    const ofxhost::PropertySet& p;
    const std::string& name;

    void operator()(int expected) const { EXPECT_EQ(p.get_int(name), expected); }
    void operator()(double expected) const { EXPECT_EQ(p.get_double(name), expected); }
    void operator()(const std::string& expected) const { EXPECT_EQ(p.get_string(name), expected); }
    void operator()(const std::vector<std::string>& expected) const {
        EXPECT_EQ(p.get_strings(name), expected);
    }
};

ParamRow labelled(const std::string& name, const char* type, const std::string& parent,
                  const Labels& labels) {
    ParamRow row{name,
                 {{kOfxParamPropType, std::string(type)},
                  {kOfxPropLabel, labels.at(0)},
                  {kOfxPropShortLabel, labels.at(1)},
                  {kOfxPropLongLabel, labels.at(2)}}};
    if (!parent.empty()) {
        row.properties.push_back({kOfxParamPropParent, parent});
    }
    return row;
}

Labels one_label(const std::string& label) {
    return Labels(3, label);
}

}  // namespace

ParamRow ParamRow::with(std::initializer_list<ExpectedProperty> more) const {
    ParamRow row = *this;
    for (const ExpectedProperty& property : more) {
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

ParamRow group(const std::string& name, const Labels& labels, const std::string& hint, bool open) {
    return labelled(name, kOfxParamTypeGroup, "", labels)
        .with({{kOfxParamPropHint, hint}, {kOfxParamPropGroupOpen, open ? 1 : 0}});
}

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

ParamRow checkbox(const std::string& name, const std::string& parent, const Labels& labels,
                  int value) {
    return labelled(name, kOfxParamTypeBoolean, parent, labels)
        .with({{kOfxParamPropDefault, value},
               {kOfxParamPropEvaluateOnChange, 1},
               {kOfxParamPropAnimates, 0}});
}

ParamRow choice(const std::string& name, const std::string& parent, const std::string& label,
                const std::string& hint, const std::vector<std::string>& options, int value) {
    return labelled(name, kOfxParamTypeChoice, parent, one_label(label))
        .with({{kOfxParamPropHint, hint},
               {kOfxParamPropChoiceOption, options},
               {kOfxParamPropDefault, value}});
}

ParamRow button(const std::string& name, const std::string& parent, const std::string& label,
                const std::string& hint) {
    return labelled(name, kOfxParamTypePushButton, parent, one_label(label))
        .with({{kOfxParamPropHint, hint}});
}

void expect_param(const ofxhost::PropertySet& p, const ParamRow& row) {
    for (const ExpectedProperty& property : row.properties) {
        SCOPED_TRACE(row.name + " " + property.name);
        try {
            std::visit(PropertyCheck{p, property.name}, property.value);
        } catch (const std::exception& error) {
            ADD_FAILURE() << error.what();
        }
    }
}

void expect_section(const ofxhost::ParamSet& params, std::span<const ParamRow> rows) {
    std::vector<std::string> on_page;
    for (const ParamRow& row : rows) {
        const ofxhost::Param* found = params.find(row.name);
        if (!found) {
            ADD_FAILURE() << "no parameter " << row.name;
            continue;
        }
        expect_param(found->properties, row);
        if (found->type != kOfxParamTypeGroup) {
            on_page.push_back(row.name);
        }
    }
    const ofxhost::Param* page = params.find("main_page");
    ASSERT_NE(page, nullptr);
    if (!on_page.empty()) {
        EXPECT_EQ(children_from(page->properties, on_page.front(), on_page.size()), on_page);
    }
}

void expect_absent(const ofxhost::ParamSet& params, std::initializer_list<std::string> names) {
    for (const std::string& name : names) {
        EXPECT_EQ(params.find(name), nullptr) << name;
    }
}

void expect_fields(std::span<const FieldRow> rows, const talvoren::State& state) {
    for (const FieldRow& row : rows) {
        EXPECT_EQ(row.field(state), row.expected) << row.name;
    }
}

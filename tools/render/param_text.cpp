/*
 * Turns the text given for a parameter into the value its type calls for, and turns a parameter's
 * definition into one line of description. Both directions branch on the parameter's type string
 * and read its limits, options and default from its property set. Parsing is strict: the whole
 * text must fit, and a failure becomes an exception that names the parameter. Numbers are read and
 * written with the charconv functions, so the locale has no influence on them.
 */
#include "tools/render/param_text.h"

#include <charconv>
#include <cmath>
#include <map>
#include <stdexcept>
#include <vector>

#include "ofxsupport/ofx_names.h"

namespace talvoren::render {
namespace {

[[noreturn]] void fail(const ofxhost::Param& param, const std::string& what) {
    throw std::runtime_error("parameter " + param.name + ": " + what);
}

std::string format_number(double value) {
    char buffer[32];
    const auto result = std::to_chars(buffer, buffer + sizeof buffer, value);
    return std::string(buffer, result.ptr);
}

template <class T>
std::string join(const std::vector<T>& values, const char* separator) {
    std::string text;
    for (std::size_t i = 0; i < values.size(); ++i) {
        if (i > 0) {
            text += separator;
        }
        if constexpr (std::is_same_v<T, std::string>) {
            text += values[i];
        } else {
            text += format_number(static_cast<double>(values[i]));
        }
    }
    return text;
}

// Built by appending: g++ 12 warns falsely on a literal + string + literal chain.
std::string quoted(const std::string& text) {
    std::string result = "\"";
    result += text;
    result += '"';
    return result;
}

// Empty pieces are kept, so "1,,2" gives three parts and an empty text gives one empty part. That
// lets the caller's count check notice a stray comma.
std::vector<std::string> split(const std::string& text, char separator) {
    std::vector<std::string> parts;
    std::size_t start = 0;
    for (;;) {
        const std::size_t end = text.find(separator, start);
        // For the last piece end is npos, and the huge length that results is cut by substr to
        // what remains.
        parts.push_back(text.substr(start, end - start));
        if (end == std::string::npos) {
            return parts;
        }
        start = end + 1;
    }
}

// Succeeds only if the number takes up the whole text. For an int, "1.5" stops at the point and is
// refused; so are an empty text, a leading space or plus sign, and a value too large for T.
template <class T>
bool parse_number(const std::string& text, T& value) {
    const char* end = text.data() + text.size();
    const auto result = std::from_chars(text.data(), end, value);
    return result.ec == std::errc() && result.ptr == end;
}

// A property that is not there counts as an empty list, so callers can loop over it without a
// check of their own.
std::vector<std::string> strings_of(const ofxhost::Param& param, const char* name) {
    return param.properties.contains(name) ? param.properties.get_strings(name)
                                           : std::vector<std::string>{};
}

// Applies only when both bounds are present. Each component is compared with the bounds at its own
// index, and a value equal to a bound is accepted.
template <class T>
void check_range(const ofxhost::Param& param, const std::vector<T>& values) {
    if (!param.properties.contains(kOfxParamPropMin) ||
        !param.properties.contains(kOfxParamPropMax)) {
        return;
    }
    for (std::size_t i = 0; i < values.size(); ++i) {
        const int index = static_cast<int>(i);
        double minimum = 0.0;
        double maximum = 0.0;
        // The property is read with the getter of the parameter's own number type; an int then
        // converts to double without loss.
        if constexpr (std::is_same_v<T, int>) {
            minimum = param.properties.get_int(kOfxParamPropMin, index);
            maximum = param.properties.get_int(kOfxParamPropMax, index);
        } else {
            minimum = param.properties.get_double(kOfxParamPropMin, index);
            maximum = param.properties.get_double(kOfxParamPropMax, index);
        }
        const double value = static_cast<double>(values[i]);
        // A NaN would pass both comparisons, so this relies on parse_numbers having refused
        // non-finite values beforehand.
        if (value < minimum || value > maximum) {
            fail(param, format_number(value) + " is out of its range " + format_number(minimum) +
                            " to " + format_number(maximum));
        }
    }
}

template <class T>
std::vector<T> parse_numbers(const ofxhost::Param& param, const std::string& text,
                             std::size_t count) {
    const std::vector<std::string> parts = split(text, ',');
    std::vector<T> values(parts.size());
    // The count is settled first, and the loop stops at the first part that does not parse. With a
    // count of 2, "0.5,0.25" fits, while "0.5" and "0.5,x" do not.
    bool fits = parts.size() == count;
    for (std::size_t i = 0; fits && i < parts.size(); ++i) {
        fits = parse_number(parts[i], values[i]);
        if constexpr (std::is_floating_point_v<T>) {
            // from_chars also accepts "inf" and "nan" for floating-point types, which are refused
            // here.
            fits = fits && std::isfinite(values[i]);
        }
    }
    if (!fits) {
        fail(param, quoted(text) + " is not " +
                        (count == 1 ? std::string("a number")
                                    : std::to_string(count) + " numbers separated by commas"));
    }
    check_range(param, values);
    return values;
}

// Words match exactly and in lower case, so "True" is refused. The result is an int because the
// value is stored in a vector of int.
int parse_boolean(const ofxhost::Param& param, const std::string& text) {
    static const std::map<std::string, int> words = {{"true", 1}, {"on", 1},    {"yes", 1},
                                                     {"1", 1},    {"false", 0}, {"off", 0},
                                                     {"no", 0},   {"0", 0}};
    const auto found = words.find(text);
    if (found == words.end()) {
        fail(param, quoted(text) + " is not true or false");
    }
    return found->second;
}

// Labels are tried before the text is taken as an index. With the options "8" and "16", the text
// "8" therefore selects index 0, and "1" selects index 1 because no label reads so. Among equal
// labels the first wins.
int parse_choice(const ofxhost::Param& param, const std::string& text) {
    const std::vector<std::string> labels = strings_of(param, kOfxParamPropChoiceOption);
    for (std::size_t i = 0; i < labels.size(); ++i) {
        if (labels[i] == text) {
            return static_cast<int>(i);
        }
    }
    int index = -1;
    if (parse_number(text, index) && index >= 0 && index < static_cast<int>(labels.size())) {
        return index;
    }
    fail(param, "no option " + quoted(text) + " (options: " + join(labels, ", ") + ")");
}

// The result is the option's enum value even when the text matched its label. Options are tried in
// order, value and label together, so the earliest option that matches either way wins.
std::string parse_string_choice(const ofxhost::Param& param, const std::string& text) {
    const std::vector<std::string> values = strings_of(param, kOfxParamPropChoiceEnum);
    const std::vector<std::string> labels = strings_of(param, kOfxParamPropChoiceOption);
    for (std::size_t i = 0; i < values.size(); ++i) {
        // There may be fewer labels than values; options past the last label can be chosen by
        // value only.
        if (values[i] == text || (i < labels.size() && labels[i] == text)) {
            return values[i];
        }
    }
    fail(param, "no option " + quoted(text) + " (options: " + join(values, ", ") + ")");
}

std::string default_text(const ofxhost::Param& param) {
    if (!param.properties.contains(kOfxParamPropDefault)) {
        return "";
    }
    const std::string& type = param.type;
    if (type == kOfxParamTypeDouble || type == kOfxParamTypeDouble2D) {
        return join(param.properties.get_doubles(kOfxParamPropDefault), ",");
    }
    if (type == kOfxParamTypeBoolean) {
        return param.properties.get_int(kOfxParamPropDefault) != 0 ? "true" : "false";
    }
    if (type == kOfxParamTypeChoice) {
        // The default is stored as an index and shown as its label; an index outside the options
        // is shown as the number itself.
        const int index = param.properties.get_int(kOfxParamPropDefault);
        const std::vector<std::string> labels = strings_of(param, kOfxParamPropChoiceOption);
        return index >= 0 && index < static_cast<int>(labels.size())
                   ? labels[static_cast<std::size_t>(index)]
                   : std::to_string(index);
    }
    if (type == kOfxParamTypeInteger) {
        return join(param.properties.get_ints(kOfxParamPropDefault), ",");
    }
    if (type == kOfxParamTypeString || type == kOfxParamTypeStrChoice) {
        // The quotes mark where the text begins and ends, so that spaces at its edges, or a
        // default without characters, remain visible.
        return quoted(param.properties.get_string(kOfxParamPropDefault));
    }
    return "";
}

std::string range_text(const ofxhost::Param& param) {
    const std::string& type = param.type;
    // Both choice types are handled before the bounds are looked for, since their permitted values
    // come from option lists.
    if (type == kOfxParamTypeChoice) {
        return "options: " + join(strings_of(param, kOfxParamPropChoiceOption), ", ");
    }
    if (type == kOfxParamTypeStrChoice) {
        const std::vector<std::string> values = strings_of(param, kOfxParamPropChoiceEnum);
        const std::vector<std::string> labels = strings_of(param, kOfxParamPropChoiceOption);
        std::vector<std::string> options;
        for (std::size_t i = 0; i < values.size(); ++i) {
            // The label is added only where it says something more: value "a" with label "First"
            // gives "a (First)", while a missing or identical label leaves just "a".
            const bool labelled = i < labels.size() && labels[i] != values[i];
            options.push_back(labelled ? values[i] + " (" + labels[i] + ")" : values[i]);
        }
        return "options: " + join(options, ", ");
    }
    if (!param.properties.contains(kOfxParamPropMin) ||
        !param.properties.contains(kOfxParamPropMax)) {
        return "";
    }
    if (type == kOfxParamTypeInteger) {
        return "range " + join(param.properties.get_ints(kOfxParamPropMin), ",") + " to " +
               join(param.properties.get_ints(kOfxParamPropMax), ",");
    }
    if (type == kOfxParamTypeDouble || type == kOfxParamTypeDouble2D) {
        return "range " + join(param.properties.get_doubles(kOfxParamPropMin), ",") + " to " +
               join(param.properties.get_doubles(kOfxParamPropMax), ",");
    }
    return "";
}

}  // namespace

// The type decides the shape of the result: numbers, booleans and choice indices come back in a
// vector even when there is one, string and string-choice values as a string. Types without a
// branch here, such as groups and also colours, end in the exception at the bottom.
ofxhost::ParamData parse_param_value(const ofxhost::Param& param, const std::string& text) {
    const std::string& type = param.type;
    if (type == kOfxParamTypeDouble) {
        return parse_numbers<double>(param, text, 1);
    }
    if (type == kOfxParamTypeDouble2D) {
        return parse_numbers<double>(param, text, 2);
    }
    if (type == kOfxParamTypeInteger) {
        return parse_numbers<int>(param, text, 1);
    }
    if (type == kOfxParamTypeBoolean) {
        return std::vector<int>{parse_boolean(param, text)};
    }
    if (type == kOfxParamTypeChoice) {
        return std::vector<int>{parse_choice(param, text)};
    }
    if (type == kOfxParamTypeStrChoice) {
        return parse_string_choice(param, text);
    }
    if (type == kOfxParamTypeString) {
        // Taken as given, with no trimming or unquoting.
        return text;
    }
    fail(param, "a " + param_type_name(type) + " takes no value");
}

std::string param_type_name(const std::string& ofx_type) {
    static const std::map<std::string, std::string> names = {
        {kOfxParamTypeInteger, "integer"},
        {kOfxParamTypeDouble, "double"},
        {kOfxParamTypeBoolean, "boolean"},
        {kOfxParamTypeChoice, "choice"},
        {kOfxParamTypeStrChoice, "string-choice"},
        {kOfxParamTypeRGBA, "rgba"},
        {kOfxParamTypeRGB, "rgb"},
        {kOfxParamTypeDouble2D, "double2d"},
        {kOfxParamTypeInteger2D, "integer2d"},
        {kOfxParamTypeDouble3D, "double3d"},
        {kOfxParamTypeInteger3D, "integer3d"},
        {kOfxParamTypeString, "string"},
        {kOfxParamTypeCustom, "custom"},
        {kOfxParamTypeGroup, "group"},
        {kOfxParamTypePage, "page"},
        {kOfxParamTypePushButton, "push-button"}};
    const auto found = names.find(ofx_type);
    // A type outside the table is shown under its own OpenFX name, so the caller gets some text
    // for it too.
    return found != names.end() ? found->second : ofx_type;
}

// Joins the parts with two spaces, as in "gain  double  default 1  range 0 to 4". A default or
// range that comes back empty is left out along with its label.
std::string describe_param(const ofxhost::Param& param) {
    std::string line = param.name + "  " + param_type_name(param.type);
    if (const std::string value = default_text(param); !value.empty()) {
        line += "  default " + value;
    }
    if (const std::string range = range_text(param); !range.empty()) {
        line += "  " + range;
    }
    // A secret parameter is still listed, only marked; a property that is absent or 0 adds no
    // mark.
    if (param.properties.contains(kOfxParamPropSecret) &&
        param.properties.get_int(kOfxParamPropSecret) != 0) {
        line += "  (hidden)";
    }
    return line;
}

}  // namespace talvoren::render

/*
 * Creates effect parameters on an OFX descriptor and gives them the labels, hints, ranges and
 * flags that the sections have in common. Each call asks the effect descriptor for a new parameter
 * under the given name, configures it, attaches it to its group and page, and hands back the
 * pointer so the caller can go on to add options or change a default. No state is kept between
 * calls, so the order in which a context makes them is the order in which its parameters are added
 * to the page.
 */
#include "contexts/param_definitions.h"

namespace talvoren::ofx {
namespace {

// The group sets where the parameter sits in the hierarchy and the page lists it for display; the
// two are independent, so either may be null without affecting the other.
void place(OFX::ParamDescriptor& param, OFX::PageParamDescriptor* page,
           OFX::GroupParamDescriptor* group) {
    if (group) {
        param.setParent(*group);
    }
    if (page) {
        page->addChild(param);
    }
}

}  // namespace

// Takes no page, and differs from the other definitions in accepting separate short and long
// labels. The returned group is what callers pass on as the parent of later parameters.
OFX::GroupParamDescriptor* define_group_param(OFX::ImageEffectDescriptor& effect,
                                              const std::string& name, const std::string& label,
                                              const std::string& short_label,
                                              const std::string& long_label,
                                              const std::string& hint) {
    OFX::GroupParamDescriptor* group = effect.defineGroupParam(name);
    group->setHint(hint);
    group->setLabels(label, short_label, long_label);
    return group;
}

OFX::StrChoiceParamDescriptor* define_string_choice_param(
    OFX::ImageEffectDescriptor& effect, const std::string& name, const std::string& label,
    const std::string& hint, OFX::PageParamDescriptor* page, OFX::GroupParamDescriptor* group) {
    OFX::StrChoiceParamDescriptor* param = effect.defineStrChoiceParam(name);
    // One value holds for the whole clip: ProfileSelector reads its selector with getValue(),
    // without a time.
    param->setAnimates(false);
    param->setEvaluateOnChange(true);
    param->setLabels(label, label, label);
    param->setHint(hint);
    // Scripts address the parameter by the same name as the plug-in does, so renaming it changes
    // both.
    param->setScriptName(name);
    place(*param, page, group);
    return param;
}

OFX::ChoiceParamDescriptor* define_choice_param(OFX::ImageEffectDescriptor& effect,
                                                const std::string& name, const std::string& label,
                                                const std::string& hint,
                                                OFX::PageParamDescriptor* page,
                                                OFX::GroupParamDescriptor* group) {
    OFX::ChoiceParamDescriptor* param = effect.defineChoiceParam(name);
    // Key frames are allowed here, so a render has to read the index at its own time, as
    // chosen_index does.
    param->setAnimates(true);
    param->setEvaluateOnChange(true);
    param->setLabels(label, label, label);
    param->setHint(hint);
    if (group) {
        param->setParent(*group);
    }
    // The option list is still empty at this point. define_choice appends the options afterwards
    // and then replaces this 0 with the index from its default record.
    param->setDefault(0);
    if (page) {
        page->addChild(*param);
    }
    return param;
}

OFX::DoubleParamDescriptor* define_double_param(
    OFX::ImageEffectDescriptor& effect, const std::string& name, const std::string& label,
    const std::string& hint, OFX::PageParamDescriptor* page, OFX::GroupParamDescriptor* group,
    double default_value, double minimum, double maximum, double increment,
    bool evaluate_on_change) {
    OFX::DoubleParamDescriptor* param = effect.defineDoubleParam(name);
    param->setLabels(label, label, label);
    param->setHint(hint);
    // The default is passed on as given, so the caller must keep it between minimum and maximum.
    param->setDefault(default_value);
    param->setRange(minimum, maximum);
    param->setIncrement(increment);
    // The slider spans the full permitted range: with limits 0 and 10 it runs from 0 to 10, and
    // typing a number reaches no further.
    param->setDisplayRange(minimum, maximum);
    param->setDoubleType(OFX::eDoubleTypeScale);
    param->setEvaluateOnChange(evaluate_on_change);
    place(*param, page, group);
    return param;
}

OFX::IntParamDescriptor* define_int_param(OFX::ImageEffectDescriptor& effect,
                                          const std::string& name, const std::string& label,
                                          const std::string& hint, OFX::PageParamDescriptor* page,
                                          OFX::GroupParamDescriptor* group, int default_value,
                                          int minimum, int maximum, bool evaluate_on_change) {
    // Animation is left at the library's setting, and no step is given. The period of
    // PeriodicPresets is defined here with limits 1 and 120.
    OFX::IntParamDescriptor* param = effect.defineIntParam(name);
    param->setLabels(label, label, label);
    param->setHint(hint);
    param->setDefault(default_value);
    param->setRange(minimum, maximum);
    param->setDisplayRange(minimum, maximum);
    param->setEvaluateOnChange(evaluate_on_change);
    place(*param, page, group);
    return param;
}

OFX::PushButtonParamDescriptor* define_hidden_button(OFX::ImageEffectDescriptor& effect,
                                                     const std::string& name,
                                                     const std::string& label,
                                                     OFX::PageParamDescriptor* page,
                                                     OFX::GroupParamDescriptor* group) {
    OFX::PushButtonParamDescriptor* param = effect.definePushButtonParam(name);
    param->setLabels(label, label, label);
    place(*param, page, group);
    // Secret only hides the button; it is still defined, so an instance can fetch it and show it
    // later with setIsSecret(false).
    param->setIsSecret(true);
    return param;
}

OFX::BooleanParamDescriptor* define_boolean_param(OFX::ImageEffectDescriptor& effect,
                                                  const std::string& name, const std::string& label,
                                                  bool default_value,
                                                  OFX::PageParamDescriptor* page,
                                                  OFX::GroupParamDescriptor* group) {
    OFX::BooleanParamDescriptor* param = effect.defineBooleanParam(name);
    param->setDefault(default_value);
    param->setLabels(label, label, label);
    param->setEvaluateOnChange(true);
    if (group) {
        param->setParent(*group);
    }
    // The checkbox holds a single value with no key frames, so one setValue, as in switch_off,
    // changes it for every frame.
    param->setAnimates(false);
    if (page) {
        page->addChild(*param);
    }
    return param;
}

}  // namespace talvoren::ofx

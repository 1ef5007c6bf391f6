/*
 * Declares the options group on an OpenFX effect descriptor: a precision choice, a button and a
 * hidden checkbox. Each is made a child of the group, and is also put on the page when one is
 * given.
 */
#include "ofx/common_options.h"

#include "contexts/param_definitions.h"

namespace talvoren::ofx {

void describe_common_options(OFX::ImageEffectDescriptor& descriptor, OFX::PageParamDescriptor* page,
                             bool half_by_default) {
    // The group is not a child of the page; its members are.
    OFX::GroupParamDescriptor* group = descriptor.defineGroupParam(common_options_group);
    group->setHint("Options");
    group->setLabels("Options", "Options", "Talvoren Common Options");

    OFX::StrChoiceParamDescriptor* precision = define_string_choice_param(
        descriptor, precision_param, "Quality", "Choose Precision Computation", page, group);
    // The first argument is the stored value and the second the label shown, and they do not match
    // by name: precision_normal appears as "High - slow", precision_half as "Normal - fast".
    precision->appendOption(precision_half, "Normal - fast");
    precision->appendOption(precision_normal, "High - slow");
    precision->setDefault(half_by_default ? precision_half : precision_normal);

    OFX::PushButtonParamDescriptor* disable_all =
        descriptor.definePushButtonParam(disable_all_button);
    disable_all->setLabels("Disable All Tools", "Disable All Tools", "Disable All Tools");
    disable_all->setParent(*group);
    // The page may be null; the parameter then belongs to the group alone.
    if (page) {
        page->addChild(*disable_all);
    }

    OFX::BooleanParamDescriptor* hidden = descriptor.defineBooleanParam(hidden_checkbox);
    hidden->setDefault(false);
    hidden->setLabels("-", "-", "-");
    // Though the user never sees this parameter, a change of its value still makes the host render
    // again.
    hidden->setEvaluateOnChange(true);
    hidden->setIsSecret(true);
    if (page) {
        page->addChild(*hidden);
    }
    hidden->setParent(*group);
}

}  // namespace talvoren::ofx

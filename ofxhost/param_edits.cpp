/*
 * Tells an effect instance that its parameters changed, whether the user or the plug-in changed
 * them. user_edit and user_press validate first, then send a bracketed change and collect the
 * edits the plug-in made in answer; the two functions ending in _after do that collecting once
 * another action has returned. Collecting means taking the marks set_value left on the parameters
 * and sending them round by round until none is left. A per-thread depth keeps actions sent during
 * a report from starting reports of their own.
 */
#include "ofxhost/param_edits.h"

#include <algorithm>
#include <cstdint>
#include <string_view>
#include <utility>
#include <vector>

#include "ofxhost/param_access.h"
#include "ofxhost/param_set.h"
#include "ofxhost/plugin.h"
#include "ofxhost/property_set.h"
#include "ofxsupport/ofx_image_names.h"
#include "ofxsupport/ofx_names.h"

namespace ofxhost {
namespace {

// Enough for any chain of edits a plug-in makes in answer to its own; a longer one is a loop.
constexpr int max_report_rounds = 16;

// Above zero while this thread is sending changes or reporting edits.
thread_local int action_depth = 0;

class ActionDepth {
  public:
    ActionDepth() { ++action_depth; }
    ~ActionDepth() { --action_depth; }
    ActionDepth(const ActionDepth&) = delete;
    ActionDepth& operator=(const ActionDepth&) = delete;
};

// Keeps the first status that is a failure.
void keep_failure(OfxStatus& kept, OfxStatus status) {
    if (kept == kOfxStatOK && status != kOfxStatOK && status != kOfxStatReplyDefault) {
        kept = status;
    }
}

OfxStatus send_change_bracket(Plugin& plugin, Effect& instance, const char* action,
                              const char* reason) {
    PropertySet args;
    args.define_string(kOfxPropChangeReason, reason);
    return plugin.call_action(action, instance.handle(), args.handle(), nullptr);
}

OfxStatus send_changes(Plugin& plugin, Effect& instance, const std::vector<std::string>& names,
                       const char* reason, double time) {
    // A failure does not stop the sequence: the remaining names and the end action are still sent,
    // so a begin that returned is matched by an end.
    OfxStatus status = kOfxStatOK;
    keep_failure(status,
                 send_change_bracket(plugin, instance, kOfxActionBeginInstanceChanged, reason));
    for (const std::string& name : names) {
        PropertySet args;
        args.define_string(kOfxPropType, kOfxTypeParameter);
        args.define_string(kOfxPropName, name);
        args.define_string(kOfxPropChangeReason, reason);
        args.define_double(kOfxPropTime, time);
        args.define(kOfxImageEffectPropRenderScale, PropertyType::floating, 2, {1.0, 1.0});
        keep_failure(status, plugin.call_action(kOfxActionInstanceChanged, instance.handle(),
                                                args.handle(), nullptr));
    }
    keep_failure(status,
                 send_change_bracket(plugin, instance, kOfxActionEndInstanceChanged, reason));
    return status;
}

// The parameters with unreported plug-in edits, in the order they were edited.
std::vector<std::string> take_plugin_edits(Effect& instance) {
    std::vector<std::pair<std::uint64_t, std::string>> edits;
    for (const auto& param : instance.params().params()) {
        // take_edit clears the mark it returns, and 0 means no edit. A parameter edited twice
        // appears once, at its latest edit: A, B, A is reported as B, then A.
        if (const std::uint64_t sequence = param->value.take_edit()) {
            edits.emplace_back(sequence, param->name);
        }
    }
    std::sort(edits.begin(), edits.end());
    std::vector<std::string> names;
    names.reserve(edits.size());
    for (auto& edit : edits) {
        names.push_back(std::move(edit.second));
    }
    return names;
}

OfxStatus tell_user_change(Plugin& plugin, Effect& instance, const std::string& name, double time) {
    // The time scope must cover both calls below: values the plug-in reads or sets without a time
    // then use the time of the user's edit, and so do the reports that follow. The raised depth
    // leaves those reports to the explicit call here.
    CurrentTime at(time);
    ActionDepth outermost;
    OfxStatus status = send_changes(plugin, instance, {name}, kOfxChangeUserEdited, time);
    keep_failure(status, report_plugin_edits(plugin, instance));
    return status;
}

bool reports_after(std::string_view action) {
    return !action.starts_with("OfxInteractAction") && action != kOfxActionDestroyInstance &&
           action != kOfxActionLoad && action != kOfxActionUnload;
}

}  // namespace

OfxStatus user_edit(Plugin& plugin, Effect& instance, const std::string& name, ParamData value,
                    double time) {
    Param* param = instance.params().find(name);
    if (!param) {
        return kOfxStatErrUnknown;
    }
    // Checked before anything is stored, so a refused value leaves the parameter unchanged and
    // sends no action.
    if (const OfxStatus status = check_value(*param, value); status != kOfxStatOK) {
        return status;
    }
    // Stored without mark_edited, so the user's edit does not come back as an edit by the plug-in.
    param->value.set(std::move(value), time);
    return tell_user_change(plugin, instance, name, time);
}

OfxStatus user_press(Plugin& plugin, Effect& instance, const std::string& name, double time) {
    const Param* param = instance.params().find(name);
    if (!param) {
        return kOfxStatErrUnknown;
    }
    // A button holds no value, so there is nothing to check or store; the press is only told to
    // the instance.
    if (param->type != kOfxParamTypePushButton) {
        return kOfxStatErrValue;
    }
    return tell_user_change(plugin, instance, name, time);
}

OfxStatus report_plugin_edits(Plugin& plugin, Effect& instance) {
    OfxStatus status = kOfxStatOK;
    // Each round reports what the plug-in set in answer to the round before. If a change of A
    // makes it set B, round one reports A, round two reports B, and round three finds nothing and
    // returns.
    for (int round = 0; round < max_report_rounds; ++round) {
        const std::vector<std::string> names = take_plugin_edits(instance);
        if (names.empty()) {
            return status;
        }
        keep_failure(status,
                     send_changes(plugin, instance, names, kOfxChangePluginEdited, current_time()));
    }
    // The marks still left are discarded, so the next action does not take up the same loop again.
    // An earlier failure takes precedence over kOfxStatErrValue.
    take_plugin_edits(instance);
    keep_failure(status, kOfxStatErrValue);
    return status;
}

void report_plugin_edits_after(Plugin& plugin, const char* action, const void* handle,
                               OfxStatus status) {
    // These tests must come before the cast below: an interact's handle does not point to an
    // Effect, and reading its kind would be undefined behaviour.
    if (!action || !handle || !reports_after(action)) {
        return;
    }
    Effect* effect =
        Effect::from_handle(static_cast<OfxImageEffectHandle>(const_cast<void*>(handle)));
    if (effect->kind() != EffectKind::instance) {
        return;
    }
    report_instance_edits_after(plugin, *effect, status);
}

void report_instance_edits_after(Plugin& plugin, Effect& instance, OfxStatus status) {
    const bool succeeded = status == kOfxStatOK || status == kOfxStatReplyDefault;
    // Edits made during a failed action keep their marks and go out with the next report. Inside a
    // running report they are left to its own rounds.
    if (action_depth > 0 || !succeeded) {
        return;
    }
    ActionDepth outermost;
    report_plugin_edits(plugin, instance);
}

}  // namespace ofxhost

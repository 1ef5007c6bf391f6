#pragma once

#include <string>

#include "ofxhost/effect.h"
#include "ofxhost/param_value.h"
#include "ofxsupport/ofx_core.h"

// Parameter changes told to an effect instance: the user's edits, and the values the plug-in
// set itself during an action, reported back once that action has returned.

namespace ofxhost {

class Plugin;

// An edit by the user at `time`: the value is checked as paramSetValue would check it and kept
// (as a key at `time` when the parameter has keys), then the instance is told through begin-,
// instance- and end-instance-changed with kOfxChangeUserEdited; the plug-in's own edits made
// meanwhile follow. kOfxStatErrUnknown for a name the instance lacks, kOfxStatErrValue for a
// value its parameter does not take; otherwise the first status of the actions that is neither
// kOfxStatOK nor kOfxStatReplyDefault, else kOfxStatOK.
OfxStatus user_edit(Plugin& plugin, Effect& instance, const std::string& name, ParamData value,
                    double time = 0.0);
// A push-button press by the user at `time`.
OfxStatus user_press(Plugin& plugin, Effect& instance, const std::string& name, double time = 0.0);

// Tells the instance, with kOfxChangePluginEdited, of every value it set that has not been
// reported yet, in the order it set them; edits made while they are reported follow in further
// rounds. A plug-in that keeps editing in answer to its own edits is cut off after a bounded
// number of rounds (kOfxStatErrValue).
OfxStatus report_plugin_edits(Plugin& plugin, Effect& instance);

// Called after every action with its status: reports the plug-in's edits when the action
// succeeded on an effect instance and is the outermost action on this thread (edits made inside
// a report are taken by the report's own rounds). Load, unload and destroy-instance report
// nothing; an overlay's actions, whose handle is the interact's, report through
// report_instance_edits_after.
void report_plugin_edits_after(Plugin& plugin, const char* action, const void* handle,
                               OfxStatus status);
// The same for an action of this instance made through another handle (its overlay's).
void report_instance_edits_after(Plugin& plugin, Effect& instance, OfxStatus status);

}  // namespace ofxhost

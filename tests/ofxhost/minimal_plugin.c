/* A plug-in written against the OpenFX C ABI alone, with its own minimal declarations: the
 * host must serve any plug-in, not only ones built on our wrapper. */

#include <stddef.h>
#include <string.h>

/* Keeps a symbol visible even if the library is built with hidden visibility, so that the host can
   look it up by name. */
#define EXPORT __attribute__((visibility("default")))

typedef int OfxStatus;
typedef struct OfxPropertySetStruct* OfxPropertySetHandle;
typedef struct OfxImageEffectStruct* OfxImageEffectHandle;
typedef struct OfxParamSetStruct* OfxParamSetHandle;

/* The host fills this record and the plug-in reads it through its own declaration, so the order
   and types of the fields must match the OpenFX ABI. */
typedef struct {
    OfxPropertySetHandle host;
    /* Returns the suite as an untyped pointer, or NULL if the host lacks that name or version. */
    const void* (*fetchSuite)(OfxPropertySetHandle host, const char* name, int version);
} OfxHost;

typedef struct {
    const char* pluginApi;
    int apiVersion;
    const char* pluginIdentifier;
    unsigned int pluginVersionMajor;
    unsigned int pluginVersionMinor;
    void (*setHost)(OfxHost* host);
    OfxStatus (*mainEntry)(const char* action, const void* handle, OfxPropertySetHandle inArgs,
                           OfxPropertySetHandle outArgs);
} OfxPlugin;

/* Only the slots this plug-in calls are typed; the rest keep their place. */
typedef struct {
    /* A data pointer stands in for a function pointer of the same size, which keeps the later
       slots at their offsets. */
    void* set_pointer;
    OfxStatus (*propSetString)(OfxPropertySetHandle, const char*, int, const char*);
    OfxStatus (*propSetDouble)(OfxPropertySetHandle, const char*, int, double);
    void* set_int;
    /* Four slots here and the single ones around them put propGetString tenth: nine pointers come
       before it. A wrong count would make the plug-in call a different function. */
    void* set_n[4];
    void* get_pointer;
    OfxStatus (*propGetString)(OfxPropertySetHandle, const char*, int, char**);
    void* get_rest[8];
} PropertySuite;

typedef struct {
    OfxStatus (*getPropertySet)(OfxImageEffectHandle, OfxPropertySetHandle*);
    OfxStatus (*getParamSet)(OfxImageEffectHandle, OfxParamSetHandle*);
    OfxStatus (*clipDefine)(OfxImageEffectHandle, const char*, OfxPropertySetHandle*);
    /* Nothing after these slots is called, so the rest need no types. */
    void* rest[10];
} ImageEffectSuite;

typedef struct {
    OfxStatus (*paramDefine)(OfxParamSetHandle, const char*, const char*, OfxPropertySetHandle*);
    void* rest[17];
} ParameterSuite;

typedef struct {
    OfxStatus (*message)(void*, const char*, const char*, const char*, ...);
    OfxStatus (*setPersistentMessage)(void*, const char*, const char*, const char*, ...);
    OfxStatus (*clearPersistentMessage)(void*);
} MessageSuite;

/* Set by set_host before the load action; the suite pointers below are filled by load, and the
   describe functions use them without checking again. */
static OfxHost* host_record;
static const PropertySuite* properties;
static const ImageEffectSuite* effects;
static const ParameterSuite* parameters;
static const MessageSuite* messages;

static void set_host(OfxHost* host) {
    host_record = host;
}

/* Fetches the four suites and reports the host's name. Without a host, or with a suite missing, it
   returns 4 and the later actions have nothing to work with. */
static OfxStatus load(void) {
    if (!host_record) {
        return 4; /* kOfxStatErrMissingHostFeature */
    }
    properties = host_record->fetchSuite(host_record->host, "OfxPropertySuite", 1);
    effects = host_record->fetchSuite(host_record->host, "OfxImageEffectSuite", 1);
    parameters = host_record->fetchSuite(host_record->host, "OfxParameterSuite", 1);
    messages = host_record->fetchSuite(host_record->host, "OfxMessageSuite", 2);
    if (!properties || !effects || !parameters || !messages) {
        return 4;
    }
    char* host_name = NULL;
    /* The host owns the string, so it is used at once and not freed. */
    properties->propGetString(host_record->host, "OfxPropName", 0, &host_name);
    /* The name is read anew on each load, so a second load after the host's name changed sends a
       different text. */
    messages->message(NULL, "OfxMessageLog", "minimal.load", "loaded by %s", host_name);
    return 0;
}

static OfxStatus describe(OfxImageEffectHandle effect) {
    OfxPropertySetHandle props;
    /* A nonzero status means the call failed and `props` was not set, so it must not be used. */
    if (effects->getPropertySet(effect, &props) != 0) {
        return 1;
    }
    properties->propSetString(props, "OfxPropLabel", 0, "Minimal C");
    properties->propSetString(props, "OfxImageEffectPropSupportedContexts", 0,
                              "OfxImageEffectContextFilter");
    return 0;
}

static OfxStatus describe_in_context(OfxImageEffectHandle effect) {
    OfxPropertySetHandle clip;
    OfxParamSetHandle params;
    OfxPropertySetHandle gain;
    /* The chain stops at the first call that fails. `clip` is reused for both clips because
       nothing is set on either. */
    if (effects->clipDefine(effect, "Source", &clip) != 0 ||
        effects->clipDefine(effect, "Output", &clip) != 0 ||
        effects->getParamSet(effect, &params) != 0 ||
        parameters->paramDefine(params, "OfxParamTypeDouble", "gain", &gain) != 0) {
        return 1;
    }
    properties->propSetDouble(gain, "OfxParamPropDefault", 0, 0.5);
    /* Formatted by the host from the variable arguments, giving "2 clips". */
    messages->setPersistentMessage(effect, "OfxMessageWarning", "minimal.context", "%d clips", 2);
    return 0;
}

/* Picks the action by comparing strings, as OpenFX names actions by text. */
static OfxStatus main_entry(const char* action, const void* handle, OfxPropertySetHandle inArgs,
                            OfxPropertySetHandle outArgs) {
    (void)inArgs;
    (void)outArgs;
    /* The cast drops const to get the handle type the suites take. For the load action the handle
       may be null, and it is not used there. */
    OfxImageEffectHandle effect = (OfxImageEffectHandle)handle;
    if (strcmp(action, "OfxActionLoad") == 0) {
        return load();
    }
    if (strcmp(action, "OfxActionDescribe") == 0) {
        return describe(effect);
    }
    if (strcmp(action, "OfxImageEffectActionDescribeInContext") == 0) {
        return describe_in_context(effect);
    }
    /* No data is kept per instance, so there is nothing to set up or free and success is the whole
       answer. */
    if (strcmp(action, "OfxActionUnload") == 0 || strcmp(action, "OfxActionCreateInstance") == 0 ||
        strcmp(action, "OfxActionDestroyInstance") == 0) {
        return 0;
    }
    return 14; /* kOfxStatReplyDefault */
}

/* Filled by position in the order of the struct: API name and version 1, then the identifier,
   plug-in version 1.2 and the two functions. */
static OfxPlugin plugin = {
    "OfxImageEffectPluginAPI", 1, "test.minimal.c", 1, 2, set_host, main_entry};

static int set_host_calls;

EXPORT int OfxGetNumberOfPlugins(void) {
    return 1;
}

EXPORT OfxPlugin* OfxGetPlugin(int nth) {
    /* The single plug-in has index 0; other indexes, negative ones included, give NULL. */
    return nth == 0 ? &plugin : NULL;
}

/* Counts its calls: a host must call it before it lists the plug-ins. */
EXPORT OfxStatus OfxSetHost(const OfxHost* host) {
    (void)host;
    ++set_host_calls;
    return 0;
}

/* Not an OpenFX entry point: it exposes the counter to a caller that looks the symbol up by name. */
EXPORT int minimal_set_host_calls(void) {
    return set_host_calls;
}

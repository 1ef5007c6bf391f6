/* Three plug-ins that differ only in the render thread safety they declare: unsafe, instance
 * safe and fully safe. Each render counts how many renders of its plug-in, and of its instance,
 * are running, and can be told to wait for others to join it, so a test sees what the host lets
 * overlap. The pixel work (output = 2 * source + 1) runs on two threads of the multi-thread
 * suite that fetch the images themselves, and each render posts the source's first value. */

#include <stdatomic.h>
#include <stddef.h>
#include <stdlib.h>
#include <string.h>
#include <time.h>

/* Keeps a function visible in the loaded binary even when the build hides symbols by default, as
   its callers look it up by name at run time. */
#define EXPORT __attribute__((visibility("default")))

/* The OpenFX types are declared by hand from here on. Field order, types and slot counts must
   match the standard's C layout, because the host fills or reads these structs by position. */
typedef int OfxStatus;
typedef double OfxTime;
typedef struct OfxPropertySetStruct* OfxPropertySetHandle;
typedef struct OfxImageEffectStruct* OfxImageEffectHandle;
typedef struct OfxImageClipStruct* OfxImageClipHandle;
typedef struct {
    double x1, y1, x2, y2;
} OfxRectD;

typedef struct {
    OfxPropertySetHandle host;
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
    OfxStatus (*propSetPointer)(OfxPropertySetHandle, const char*, int, void*);
    OfxStatus (*propSetString)(OfxPropertySetHandle, const char*, int, const char*);
    /* Six slots: the double and int setters and the four N setters. With one slot fewer,
       propGetPointer would land on the last N setter and call the wrong function. */
    void* set_rest[6];
    OfxStatus (*propGetPointer)(OfxPropertySetHandle, const char*, int, void**);
    void* get_string;
    void* get_double;
    OfxStatus (*propGetInt)(OfxPropertySetHandle, const char*, int, int*);
    void* get_pointer_n;
    void* get_string_n;
    void* get_double_n;
    OfxStatus (*propGetIntN)(OfxPropertySetHandle, const char*, int, int*);
    void* rest[2];
} PropertySuite;

typedef struct {
    OfxStatus (*getPropertySet)(OfxImageEffectHandle, OfxPropertySetHandle*);
    void* getParamSet;
    OfxStatus (*clipDefine)(OfxImageEffectHandle, const char*, OfxPropertySetHandle*);
    OfxStatus (*clipGetHandle)(OfxImageEffectHandle, const char*, OfxImageClipHandle*,
                               OfxPropertySetHandle*);
    void* clipGetPropertySet;
    OfxStatus (*clipGetImage)(OfxImageClipHandle, OfxTime, const OfxRectD*, OfxPropertySetHandle*);
    OfxStatus (*clipReleaseImage)(OfxPropertySetHandle);
    void* rest[6];
} ImageEffectSuite;

typedef struct {
    OfxStatus (*multiThread)(void (*)(unsigned int, unsigned int, void*), unsigned int, void*);
    void* rest[8];
} MultiThreadSuite;

typedef struct {
    OfxStatus (*message)(void*, const char*, const char*, const char*, ...);
} MessageSuite;

/* Enum constants, since C does not accept a const int as the size of a static array. */
enum { plugin_count = 3, pixel_threads = 2 };

/* Indexed by plug-in number, so the order must match the plugins table and the ENTRY lines below. */
static const char* const safeties[plugin_count] = {"OfxImageEffectRenderUnsafe",
                                                   "OfxImageEffectRenderInstanceSafe",
                                                   "OfxImageEffectRenderFullySafe"};

/* Filled by setHost and then load, and shared by the three plug-ins. Each load fetches the suites
   again into the same pointers. */
static OfxHost* host_record;
static const PropertySuite* properties;
static const ImageEffectSuite* effects;
static const MultiThreadSuite* threads;
static const MessageSuite* messages;

/* Per plug-in: renders running now and the most seen at once, over all instances and within
 * one instance. */
static atomic_int running[plugin_count];
static atomic_int most_running[plugin_count];
static atomic_int most_running_in_instance[plugin_count];
static atomic_int renders_done[plugin_count];
/* A render waits (up to a few seconds) until this many renders of its plug-in run at once. */
static atomic_int wait_for_company;

/* One per instance, kept on the heap and reached through the effect's instance data property. It
   counts the renders running in that instance. */
typedef struct {
    atomic_int running;
} InstanceRecord;

/* Raises a maximum without a lock. A failed exchange puts the current value into seen, and the
   loop tests again. With value 2 and seen 1, if another thread stores 3 first, the exchange fails,
   seen becomes 3 and the loop ends with 3 kept. */
static void keep_most(atomic_int* most, int value) {
    int seen = atomic_load(most);
    while (value > seen && !atomic_compare_exchange_weak(most, &seen, value)) {
    }
}

static void pause_a_little(void) {
    /* 200000 nanoseconds, or 0.2 ms. */
    const struct timespec pause = {0, 200000};
    nanosleep(&pause, NULL);
}

/* The caller has already counted itself, so a wanted number of 2 waits for one other render; 0 and
   1 do not wait at all. The limit of 25000 pauses of 0.2 ms is about 5 seconds, after which the
   render goes on alone. A host that never lets renders overlap is thus slowed down but not
   blocked. */
static void wait_for_others(int plugin) {
    const int wanted = atomic_load(&wait_for_company);
    for (int waited = 0; wanted > 1 && atomic_load(&running[plugin]) < wanted && waited < 25000;
         ++waited) {
        pause_a_little();
    }
}

static void set_host(OfxHost* host) {
    host_record = host;
}

static OfxStatus load(void) {
    if (!host_record) {
        return 4; /* kOfxStatErrMissingHostFeature */
    }
    properties = host_record->fetchSuite(host_record->host, "OfxPropertySuite", 1);
    effects = host_record->fetchSuite(host_record->host, "OfxImageEffectSuite", 1);
    threads = host_record->fetchSuite(host_record->host, "OfxMultiThreadSuite", 1);
    messages = host_record->fetchSuite(host_record->host, "OfxMessageSuite", 1);
    /* One missing suite fails the load, which is why the other functions use these pointers
       without checking them. */
    return properties && effects && threads && messages ? 0 : 4;
}

static OfxStatus describe(int plugin, OfxImageEffectHandle effect) {
    OfxPropertySetHandle props;
    if (effects->getPropertySet(effect, &props) != 0) {
        return 1;
    }
    properties->propSetString(props, "OfxImageEffectPropSupportedContexts", 0,
                              "OfxImageEffectContextFilter");
    properties->propSetString(props, "OfxImageEffectPluginRenderThreadSafety", 0, safeties[plugin]);
    return 0;
}

/* The property sets of the clips are received but not used, so both clips keep the host's
   defaults. */
static OfxStatus describe_in_context(OfxImageEffectHandle effect) {
    OfxPropertySetHandle clip;
    if (effects->clipDefine(effect, "Source", &clip) != 0 ||
        effects->clipDefine(effect, "Output", &clip) != 0) {
        return 1;
    }
    return 0;
}

static InstanceRecord* record_of(OfxImageEffectHandle effect) {
    OfxPropertySetHandle props;
    /* Stays NULL if the property cannot be read. */
    void* record = NULL;
    effects->getPropertySet(effect, &props);
    properties->propGetPointer(props, "OfxPropInstanceData", 0, &record);
    return record;
}

static OfxStatus create_instance(OfxImageEffectHandle effect) {
    OfxPropertySetHandle props;
    InstanceRecord* record = calloc(1, sizeof(InstanceRecord));
    /* One branch serves both failures, since free accepts NULL. Once the pointer is stored below,
       the instance owns the record until destroy_instance frees it. */
    if (!record || effects->getPropertySet(effect, &props) != 0) {
        free(record);
        return 1;
    }
    properties->propSetPointer(props, "OfxPropInstanceData", 0, record);
    return 0;
}

static OfxStatus destroy_instance(OfxImageEffectHandle effect) {
    free(record_of(effect));
    return 0;
}

/* Lives on the stack of render and is shared by its pixel threads, which works because multiThread
   returns only after they have finished. Both threads may report a failure, so that count is
   atomic; the first source value is written by thread 0 alone and read after the run, so a plain
   float is enough. */
typedef struct {
    OfxImageEffectHandle effect;
    atomic_int failures;
    float first_source_value;
} PixelJob;

typedef struct {
    OfxPropertySetHandle image;
    char* data;
    int bounds[4];
    int row_bytes;
} FetchedImage;

/* Returns 1 only if the image has pixel data. It can return 0 with the image already set, when the
   data pointer is null, so the caller must decide on release by the image field and not by this
   result. */
static int fetch(OfxImageEffectHandle effect, const char* name, FetchedImage* fetched) {
    OfxImageClipHandle clip;
    if (effects->clipGetHandle(effect, name, &clip, NULL) != 0 ||
        effects->clipGetImage(clip, 0.0, NULL, &fetched->image) != 0) {
        return 0;
    }
    void* data = NULL;
    properties->propGetPointer(fetched->image, "OfxImagePropData", 0, &data);
    properties->propGetIntN(fetched->image, "OfxImagePropBounds", 4, fetched->bounds);
    properties->propGetInt(fetched->image, "OfxImagePropRowBytes", 0, &fetched->row_bytes);
    fetched->data = data;
    return data != NULL;
}

/* Each thread fetches both images and does its share of the rows. */
static void process_rows(unsigned int index, unsigned int count, void* argument) {
    PixelJob* job = argument;
    /* Zeroed so that a null image means nothing was fetched. If the source fails, the output is
       never asked for, and the release code below still has to tell the two apart. */
    FetchedImage source = {0};
    FetchedImage output = {0};
    if (!fetch(job->effect, "Source", &source) || !fetch(job->effect, "Output", &output)) {
        atomic_fetch_add(&job->failures, 1);
    } else {
        /* Bounds are x1, y1, x2, y2. The size of the source drives the loops for both images, so
           the output has to cover at least the same width and height. */
        const int width = source.bounds[2] - source.bounds[0];
        const int height = source.bounds[3] - source.bounds[1];
        /* Rows are interleaved: with two threads and five rows, thread 0 takes rows 0, 2 and 4 and
           thread 1 takes 1 and 3. No row is written by both, so the pixels need no lock. */
        for (int y = (int)index; y < height; y += (int)count) {
            /* Rows are stepped by row bytes, not by width, because they may be padded. The cast
               makes the product pointer-sized before it is added, so large images do not overflow
               an int. */
            const float* from = (const float*)(source.data + (ptrdiff_t)y * source.row_bytes);
            float* to = (float*)(output.data + (ptrdiff_t)y * output.row_bytes);
            /* Four floats per pixel, each mapped on its own; 0.25 becomes 1.5. */
            for (int i = 0; i < width * 4; ++i) {
                to[i] = 2.0f * from[i] + 1.0f;
            }
        }
        if (index == 0) {
            job->first_source_value = ((const float*)source.data)[0];
        }
    }
    /* Reached on success and on failure alike, so each image that was fetched is given back. */
    if (source.image) {
        effects->clipReleaseImage(source.image);
    }
    if (output.image) {
        effects->clipReleaseImage(output.image);
    }
}

static OfxStatus render(int plugin, OfxImageEffectHandle effect) {
    InstanceRecord* record = record_of(effect);
    /* atomic_fetch_add returns the count before this render, hence the + 1. Both counts go up
       before the wait, because the waiting renders look for each other in them. */
    keep_most(&most_running[plugin], atomic_fetch_add(&running[plugin], 1) + 1);
    keep_most(&most_running_in_instance[plugin], atomic_fetch_add(&record->running, 1) + 1);
    wait_for_others(plugin);
    /* Keeps the render counted for at least another 0.2 ms, so that overlaps can show even when no
       wait was asked for. */
    pause_a_little();

    PixelJob job = {effect, 0, 0.0f};
    const OfxStatus status = threads->multiThread(process_rows, pixel_threads, &job);

    /* The counts go down before the result is checked, so a failed render does not stay counted as
       running. It is also included in renders_done. */
    atomic_fetch_sub(&record->running, 1);
    atomic_fetch_sub(&running[plugin], 1);
    atomic_fetch_add(&renders_done[plugin], 1);
    /* The two failures are separate: the host may refuse the run, or the run may succeed while a
       pixel thread could not fetch its images. */
    if (status != 0 || atomic_load(&job.failures) != 0) {
        return 1;
    }
    /* Lets a test see which source pixels the threads of this render were given. */
    messages->message(effect, "OfxMessageLog", "safety.render", "source starts at %g",
                      (double)job.first_source_value);
    return 0;
}

/* Serves all three plug-ins, with the number saying whose counters and safety to use. Actions not
   listed, unload among them, get the default reply. */
static OfxStatus main_entry(int plugin, const char* action, const void* handle) {
    OfxImageEffectHandle effect = (OfxImageEffectHandle)handle;
    if (strcmp(action, "OfxActionLoad") == 0) {
        return load();
    }
    if (strcmp(action, "OfxActionDescribe") == 0) {
        return describe(plugin, effect);
    }
    if (strcmp(action, "OfxImageEffectActionDescribeInContext") == 0) {
        return describe_in_context(effect);
    }
    if (strcmp(action, "OfxActionCreateInstance") == 0) {
        return create_instance(effect);
    }
    if (strcmp(action, "OfxActionDestroyInstance") == 0) {
        return destroy_instance(effect);
    }
    if (strcmp(action, "OfxImageEffectActionRender") == 0) {
        return render(plugin, effect);
    }
    return 14; /* kOfxStatReplyDefault */
}

/* The entry point signature has no room for a plug-in number, so each plug-in gets a function of
   its own with the number built in: ENTRY(1) defines main_entry_1, which calls main_entry(1,
   action, handle). */
#define ENTRY(index)                                                            \
    static OfxStatus main_entry_##index(const char* action, const void* handle, \
                                        OfxPropertySetHandle inArgs,            \
                                        OfxPropertySetHandle outArgs) {         \
        (void)inArgs;                                                           \
        (void)outArgs;                                                          \
        return main_entry(index, action, handle);                               \
    }
ENTRY(0)
ENTRY(1)
ENTRY(2)

static OfxPlugin plugins[plugin_count] = {
    {"OfxImageEffectPluginAPI", 1, "test.safety.unsafe", 1, 0, set_host, main_entry_0},
    {"OfxImageEffectPluginAPI", 1, "test.safety.instance", 1, 0, set_host, main_entry_1},
    {"OfxImageEffectPluginAPI", 1, "test.safety.fully", 1, 0, set_host, main_entry_2}};

EXPORT int OfxGetNumberOfPlugins(void) {
    return plugin_count;
}

EXPORT OfxPlugin* OfxGetPlugin(int nth) {
    /* An index outside 0 to 2 gives NULL. The record returned is static, so the caller must not
       free it. */
    return nth >= 0 && nth < plugin_count ? &plugins[nth] : NULL;
}

/* What the tests read and set; plug-ins are numbered in the order listed. */
EXPORT int safety_most_running(int plugin) {
    return atomic_load(&most_running[plugin]);
}

EXPORT int safety_most_running_in_instance(int plugin) {
    return atomic_load(&most_running_in_instance[plugin]);
}

EXPORT int safety_renders_done(int plugin) {
    return atomic_load(&renders_done[plugin]);
}

EXPORT void safety_wait_for_company(int renders) {
    /* Each render reads this once when it begins to wait, so a change does not affect renders
       already waiting. */
    atomic_store(&wait_for_company, renders);
}

/* Leaves the running counts alone, as they return to 0 when the renders end. Clearing them during
   a render would make its later decrement go below zero. */
EXPORT void safety_reset(void) {
    for (int plugin = 0; plugin < plugin_count; ++plugin) {
        atomic_store(&most_running[plugin], 0);
        atomic_store(&most_running_in_instance[plugin], 0);
        atomic_store(&renders_done[plugin], 0);
    }
    atomic_store(&wait_for_company, 0);
}

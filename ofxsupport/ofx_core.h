/*
 * Fixes the types and numbers that cross the binary boundary between a plug-in and its host. The
 * host reads an OfxPlugin record and calls its entry point with an action, while the plug-in
 * reaches the host's functions through OfxHost. Both sides may be built separately, so field
 * order, sizes and status values have to stay as they are; the assertions at the end stop the
 * build if the layout moves.
 */
#pragma once

// Our declarations of the OpenFX C ABI: basic types, handles, the plug-in record and the host
// record, with their layout checked against the published standard (Linux x86-64, LP64).

#include <climits>
#include <cstddef>

extern "C" {

typedef int OfxStatus;
typedef double OfxTime;

// The handle types point to structs that are never defined here. Their distinct types let the
// compiler reject, say, a clip handle passed where a parameter handle is expected.
typedef struct OfxPropertySetStruct* OfxPropertySetHandle;
typedef struct OfxImageEffectStruct* OfxImageEffectHandle;
typedef struct OfxImageClipStruct* OfxImageClipHandle;
typedef struct OfxParamStruct* OfxParamHandle;
typedef struct OfxParamSetStruct* OfxParamSetHandle;
typedef struct OfxInteractStruct* OfxInteractHandle;
typedef struct OfxMutex* OfxMutexHandle;
typedef struct OfxImageMemoryStruct* OfxImageMemoryHandle;

typedef struct OfxRectI {
    int x1, y1, x2, y2;
} OfxRectI;

typedef struct OfxRectD {
    double x1, y1, x2, y2;
} OfxRectD;

typedef struct OfxPointI {
    int x, y;
} OfxPointI;

typedef struct OfxPointD {
    double x, y;
} OfxPointD;

typedef struct OfxRangeI {
    int min, max;
} OfxRangeI;

typedef struct OfxRangeD {
    double min, max;
} OfxRangeD;

// The host field is the first argument to pass to fetchSuite. The result is untyped, so the caller
// casts it to the struct that matches the requested name and version.
typedef struct OfxHost {
    OfxPropertySetHandle host;
    const void* (*fetchSuite)(OfxPropertySetHandle host, const char* suiteName, int suiteVersion);
} OfxHost;

// A function type, not a pointer type, which is why fields and return values spell it
// OfxPluginEntryPoint*.
typedef OfxStatus(OfxPluginEntryPoint)(const char* action, const void* handle,
                                       OfxPropertySetHandle inArgs, OfxPropertySetHandle outArgs);

typedef struct OfxPlugin {
    const char* pluginApi;
    int apiVersion;
    const char* pluginIdentifier;
    unsigned int pluginVersionMajor;
    unsigned int pluginVersionMinor;
    void (*setHost)(OfxHost* host);
    OfxPluginEntryPoint* mainEntry;
} OfxPlugin;

// The binary's entry points, as a host looks them up.
typedef int (*OfxGetNumberOfPluginsFunction)(void);
typedef OfxPlugin* (*OfxGetPluginFunction)(int nth);
typedef OfxStatus (*OfxSetHostFunction)(const OfxHost* host);

}  // extern "C"

// These stand for unbounded range ends. Test for them before doing arithmetic: INT_MAX - INT_MIN
// does not fit an int.
inline constexpr int kOfxFlagInfiniteMin = INT_MIN;
inline constexpr int kOfxFlagInfiniteMax = INT_MAX;

inline constexpr OfxStatus kOfxStatOK = 0;
inline constexpr OfxStatus kOfxStatFailed = 1;
inline constexpr OfxStatus kOfxStatErrFatal = 2;
inline constexpr OfxStatus kOfxStatErrUnknown = 3;
inline constexpr OfxStatus kOfxStatErrMissingHostFeature = 4;
inline constexpr OfxStatus kOfxStatErrUnsupported = 5;
inline constexpr OfxStatus kOfxStatErrExists = 6;
inline constexpr OfxStatus kOfxStatErrFormat = 7;
inline constexpr OfxStatus kOfxStatErrMemory = 8;
inline constexpr OfxStatus kOfxStatErrBadHandle = 9;
inline constexpr OfxStatus kOfxStatErrBadIndex = 10;
inline constexpr OfxStatus kOfxStatErrValue = 11;
inline constexpr OfxStatus kOfxStatReplyYes = 12;
inline constexpr OfxStatus kOfxStatReplyNo = 13;
// Means that the plug-in did not handle the action and the host should do its default; it is not
// an error.
inline constexpr OfxStatus kOfxStatReplyDefault = 14;
inline constexpr OfxStatus kOfxStatGPUOutOfMemory = 1001;
inline constexpr OfxStatus kOfxStatGPURenderFailed = 1002;

static_assert(sizeof(OfxStatus) == 4);
static_assert(sizeof(OfxTime) == 8);
static_assert(sizeof(OfxRectI) == 16);
static_assert(sizeof(OfxRectD) == 32);
static_assert(sizeof(OfxPointI) == 8);
static_assert(sizeof(OfxPointD) == 16);
static_assert(sizeof(OfxRangeI) == 8);
static_assert(sizeof(OfxRangeD) == 16);
static_assert(sizeof(OfxHost) == 16);
static_assert(offsetof(OfxHost, fetchSuite) == 8);
static_assert(sizeof(OfxPlugin) == 48);
static_assert(offsetof(OfxPlugin, pluginApi) == 0);
// The int fills bytes 8 to 11, and four bytes of padding bring the next pointer to 16. The two
// version numbers later share bytes 24 to 31, so no padding follows them.
static_assert(offsetof(OfxPlugin, apiVersion) == 8);
static_assert(offsetof(OfxPlugin, pluginIdentifier) == 16);
static_assert(offsetof(OfxPlugin, pluginVersionMajor) == 24);
static_assert(offsetof(OfxPlugin, pluginVersionMinor) == 28);
static_assert(offsetof(OfxPlugin, setHost) == 32);
static_assert(offsetof(OfxPlugin, mainEntry) == 40);

/*
 * Holds the vocabulary that plug-in and host share: suite names passed to fetchSuite, action names
 * passed to an entry point, and the names and values of properties. Both sides match these strings
 * by content, so a spelling slip is not caught by the compiler and shows up only at run time as an
 * unknown name. Some constants are keys and others are values stored under a key, such as the
 * render safety levels or the double types; the two kinds have the same C++ type, so nothing stops
 * them from being swapped.
 */
#pragma once

// The OpenFX strings our layer and our host use: every one is the standard's macro name without
// its leading 'k', except the two noted below.

// Plug-in API, suites and messages.
inline constexpr char kOfxImageEffectPluginApi[] = "OfxImageEffectPluginAPI";
// An integer among the strings: it belongs in OfxPlugin::apiVersion, beside the API name in
// pluginApi.
inline constexpr int kOfxImageEffectPluginApiVersion = 1;
// A suite is requested by name and version together, since the version decides which struct the
// returned pointer is cast to. message.cpp, for example, asks for kOfxMessageSuite with 1.
inline constexpr char kOfxPropertySuite[] = "OfxPropertySuite";
inline constexpr char kOfxImageEffectSuite[] = "OfxImageEffectSuite";
inline constexpr char kOfxParameterSuite[] = "OfxParameterSuite";
inline constexpr char kOfxMemorySuite[] = "OfxMemorySuite";
inline constexpr char kOfxMultiThreadSuite[] = "OfxMultiThreadSuite";
inline constexpr char kOfxMessageSuite[] = "OfxMessageSuite";
inline constexpr char kOfxInteractSuite[] = "OfxInteractSuite";
inline constexpr char kOfxMessageFatal[] = "OfxMessageFatal";
// This and the warning type are the two that post_message can send; the other message types have
// no enumerator in Message::MessageTypeEnum.
inline constexpr char kOfxMessageError[] = "OfxMessageError";
inline constexpr char kOfxMessageWarning[] = "OfxMessageWarning";
inline constexpr char kOfxMessageMessage[] = "OfxMessageMessage";
inline constexpr char kOfxMessageLog[] = "OfxMessageLog";
inline constexpr char kOfxMessageQuestion[] = "OfxMessageQuestion";

// Actions.
inline constexpr char kOfxActionLoad[] = "OfxActionLoad";
inline constexpr char kOfxActionUnload[] = "OfxActionUnload";
// Describe, create and destroy are sent to overlay interacts as well as to effects. The entry
// point that receives the string decides which is meant, so the handle must be read accordingly.
inline constexpr char kOfxActionDescribe[] = "OfxActionDescribe";
inline constexpr char kOfxActionCreateInstance[] = "OfxActionCreateInstance";
inline constexpr char kOfxActionDestroyInstance[] = "OfxActionDestroyInstance";
inline constexpr char kOfxActionPurgeCaches[] = "OfxActionPurgeCaches";
inline constexpr char kOfxActionSyncPrivateData[] = "OfxActionSyncPrivateData";
inline constexpr char kOfxActionInstanceChanged[] = "OfxActionInstanceChanged";
// The begin and end actions bracket one or more instance-changed actions, which lets work common
// to several changes wait until the end.
inline constexpr char kOfxActionBeginInstanceChanged[] = "OfxActionBeginInstanceChanged";
inline constexpr char kOfxActionEndInstanceChanged[] = "OfxActionEndInstanceChanged";
inline constexpr char kOfxActionBeginInstanceEdit[] = "OfxActionBeginInstanceEdit";
inline constexpr char kOfxActionEndInstanceEdit[] = "OfxActionEndInstanceEdit";
// Follows the general describe action and comes once for each context the host wants to use, which
// is where clips and parameters are defined.
inline constexpr char kOfxImageEffectActionDescribeInContext[] =
    "OfxImageEffectActionDescribeInContext";
inline constexpr char kOfxImageEffectActionGetRegionOfDefinition[] =
    "OfxImageEffectActionGetRegionOfDefinition";
inline constexpr char kOfxImageEffectActionGetRegionsOfInterest[] =
    "OfxImageEffectActionGetRegionsOfInterest";
inline constexpr char kOfxImageEffectActionGetTimeDomain[] = "OfxImageEffectActionGetTimeDomain";
inline constexpr char kOfxImageEffectActionGetFramesNeeded[] =
    "OfxImageEffectActionGetFramesNeeded";
inline constexpr char kOfxImageEffectActionGetClipPreferences[] =
    "OfxImageEffectActionGetClipPreferences";
// Lets an effect name a clip to pass through in place of rendering, for instance when its settings
// would leave the picture unchanged.
inline constexpr char kOfxImageEffectActionIsIdentity[] = "OfxImageEffectActionIsIdentity";
inline constexpr char kOfxImageEffectActionRender[] = "OfxImageEffectActionRender";
// Brackets a run of render actions together with the end action, so that resources can be held
// across frames.
inline constexpr char kOfxImageEffectActionBeginSequenceRender[] =
    "OfxImageEffectActionBeginSequenceRender";
inline constexpr char kOfxImageEffectActionEndSequenceRender[] =
    "OfxImageEffectActionEndSequenceRender";

// Object types (OfxPropType values).
inline constexpr char kOfxTypeImageEffectHost[] = "OfxTypeImageEffectHost";
inline constexpr char kOfxTypeImageEffect[] = "OfxTypeImageEffect";
inline constexpr char kOfxTypeImageEffectInstance[] = "OfxTypeImageEffectInstance";
inline constexpr char kOfxTypeClip[] = "OfxTypeClip";
inline constexpr char kOfxTypeParameter[] = "OfxTypeParameter";
inline constexpr char kOfxTypeParameterInstance[] = "OfxTypeParameterInstance";

// General properties.
inline constexpr char kOfxPropType[] = "OfxPropType";
inline constexpr char kOfxPropName[] = "OfxPropName";
inline constexpr char kOfxPropLabel[] = "OfxPropLabel";
inline constexpr char kOfxPropShortLabel[] = "OfxPropShortLabel";
inline constexpr char kOfxPropLongLabel[] = "OfxPropLongLabel";
inline constexpr char kOfxPropVersion[] = "OfxPropVersion";
inline constexpr char kOfxPropVersionLabel[] = "OfxPropVersionLabel";
inline constexpr char kOfxPropPluginDescription[] = "OfxPropPluginDescription";
inline constexpr char kOfxPropInstanceData[] = "OfxPropInstanceData";
inline constexpr char kOfxPropTime[] = "OfxPropTime";
inline constexpr char kOfxPropChangeReason[] = "OfxPropChangeReason";
// Values of kOfxPropChangeReason.
inline constexpr char kOfxChangeUserEdited[] = "OfxChangeUserEdited";
// Marks a change made by the plug-in itself. Handlers that set parameters can use it to avoid
// reacting to their own edits.
inline constexpr char kOfxChangePluginEdited[] = "OfxChangePluginEdited";
inline constexpr char kOfxChangeTime[] = "OfxChangeTime";
inline constexpr char kOfxPluginPropFilePath[] = "OfxPluginPropFilePath";

// Image-effect properties.
inline constexpr char kOfxImageEffectPropContext[] = "OfxImageEffectPropContext";
// Holds a list: each supported context goes at its own index, counted from 0. The supported pixel
// depths and components work in the same way.
inline constexpr char kOfxImageEffectPropSupportedContexts[] =
    "OfxImageEffectPropSupportedContexts";
inline constexpr char kOfxImageEffectPropSupportedPixelDepths[] =
    "OfxImageEffectPropSupportedPixelDepths";
inline constexpr char kOfxImageEffectPropSupportedComponents[] =
    "OfxImageEffectPropSupportedComponents";
inline constexpr char kOfxImageEffectPluginPropGrouping[] = "OfxImageEffectPluginPropGrouping";
inline constexpr char kOfxImageEffectPluginPropSingleInstance[] =
    "OfxImageEffectPluginPropSingleInstance";
inline constexpr char kOfxImageEffectPluginPropHostFrameThreading[] =
    "OfxImageEffectPluginPropHostFrameThreading";
// Holds a pointer to an OfxPluginEntryPoint, not a string. For overlays built on
// DefaultEffectOverlayDescriptor, that function is overlayMainEntry.
inline constexpr char kOfxImageEffectPluginPropOverlayInteractV1[] =
    "OfxImageEffectPluginPropOverlayInteractV1";
inline constexpr char kOfxImageEffectPluginPropFieldRenderTwiceAlways[] =
    "OfxImageEffectPluginPropFieldRenderTwiceAlways";
// Takes one of the three kOfxImageEffectRender values below. Unlike its neighbours, this key has
// no "Prop" in its name.
inline constexpr char kOfxImageEffectPluginRenderThreadSafety[] =
    "OfxImageEffectPluginRenderThreadSafety";
inline constexpr char kOfxImageEffectPropTemporalClipAccess[] =
    "OfxImageEffectPropTemporalClipAccess";
inline constexpr char kOfxImageEffectPropSupportsMultipleClipPARs[] =
    "OfxImageEffectPropSupportsMultipleClipPARs";
inline constexpr char kOfxImageEffectPropSupportsMultipleClipDepths[] =
    "OfxImageEffectPropSupportsMultipleClipDepths";
inline constexpr char kOfxImageEffectPropSupportsMultiResolution[] =
    "OfxImageEffectPropSupportsMultiResolution";
inline constexpr char kOfxImageEffectPropSupportsTiles[] = "OfxImageEffectPropSupportsTiles";
inline constexpr char kOfxImageEffectPropSupportsOverlays[] = "OfxImageEffectPropSupportsOverlays";
inline constexpr char kOfxImageEffectHostPropIsBackground[] = "OfxImageEffectHostPropIsBackground";
// The two "Supported" names declare an ability in advance; the enabled flag and the stream below
// describe one particular render, so they are read from its arguments.
inline constexpr char kOfxImageEffectPropCudaRenderSupported[] =
    "OfxImageEffectPropCudaRenderSupported";
inline constexpr char kOfxImageEffectPropCudaStreamSupported[] =
    "OfxImageEffectPropCudaStreamSupported";
inline constexpr char kOfxImageEffectPropCudaEnabled[] = "OfxImageEffectPropCudaEnabled";
inline constexpr char kOfxImageEffectPropCudaStream[] = "OfxImageEffectPropCudaStream";
// Standard from 1.5.1 only; older hosts answer kOfxStatErrUnknown.
inline constexpr char kOfxImageEffectPropNoSpatialAwareness[] =
    "OfxImageEffectPropNoSpatialAwareness";

// The project, in canonical coordinates.
inline constexpr char kOfxImageEffectPropProjectSize[] = "OfxImageEffectPropProjectSize";
// The offset is the lower left corner of the project area, so a centred picture need not start at
// the origin. Size and offset together give the area.
inline constexpr char kOfxImageEffectPropProjectOffset[] = "OfxImageEffectPropProjectOffset";
inline constexpr char kOfxImageEffectPropProjectExtent[] = "OfxImageEffectPropProjectExtent";

// Interacts: actions, the interact's own properties and the arguments of its actions. The two
// key properties keep the 'k' in their strings.
inline constexpr char kOfxInteractActionDraw[] = "OfxInteractActionDraw";
// The three pen actions carry the same arguments and are read by read_pen_args. A handler
// returning true answers kOfxStatOK, and false answers kOfxStatReplyDefault.
inline constexpr char kOfxInteractActionPenMotion[] = "OfxInteractActionPenMotion";
inline constexpr char kOfxInteractActionPenDown[] = "OfxInteractActionPenDown";
inline constexpr char kOfxInteractActionPenUp[] = "OfxInteractActionPenUp";
inline constexpr char kOfxInteractActionKeyDown[] = "OfxInteractActionKeyDown";
inline constexpr char kOfxInteractActionKeyUp[] = "OfxInteractActionKeyUp";
inline constexpr char kOfxInteractActionKeyRepeat[] = "OfxInteractActionKeyRepeat";
inline constexpr char kOfxInteractActionGainFocus[] = "OfxInteractActionGainFocus";
inline constexpr char kOfxInteractActionLoseFocus[] = "OfxInteractActionLoseFocus";
// On an interact, this holds the handle of the effect it is drawn over. create_instance needs it
// to find the effect object and refuses a null value.
inline constexpr char kOfxPropEffectInstance[] = "OfxPropEffectInstance";
// Lists names of parameters whose changes make the host redraw the interact.
inline constexpr char kOfxInteractPropSlaveToParam[] = "OfxInteractPropSlaveToParam";
// The size of one screen pixel in canonical units. Multiply by it to keep a handle the same size
// on screen at any zoom: at a scale of 0.5, a handle 10 pixels wide spans 5 units.
inline constexpr char kOfxInteractPropPixelScale[] = "OfxInteractPropPixelScale";
inline constexpr char kOfxInteractPropBackgroundColour[] = "OfxInteractPropBackgroundColour";
// In canonical coordinates, the same space as the picture, and the position that PenArgs carries.
// The viewport position below counts screen pixels instead, so the two must not be mixed.
inline constexpr char kOfxInteractPropPenPosition[] = "OfxInteractPropPenPosition";
inline constexpr char kOfxInteractPropPenViewportPosition[] = "OfxInteractPropPenViewportPosition";
inline constexpr char kOfxInteractPropPenPressure[] = "OfxInteractPropPenPressure";
// read_key_args reads the symbol as an int and the text as a string, from two separate properties.
// Taking the 'k' off either string would ask the host for a property it does not know.
inline constexpr char kOfxPropKeySym[] = "kOfxPropKeySym";
inline constexpr char kOfxPropKeyString[] = "kOfxPropKeyString";

// Contexts, render safety, pixel depths and components.
inline constexpr char kOfxImageEffectContextGenerator[] = "OfxImageEffectContextGenerator";
inline constexpr char kOfxImageEffectContextFilter[] = "OfxImageEffectContextFilter";
inline constexpr char kOfxImageEffectContextTransition[] = "OfxImageEffectContextTransition";
inline constexpr char kOfxImageEffectContextPaint[] = "OfxImageEffectContextPaint";
inline constexpr char kOfxImageEffectContextGeneral[] = "OfxImageEffectContextGeneral";
inline constexpr char kOfxImageEffectContextRetimer[] = "OfxImageEffectContextRetimer";
// The clips of the filter context.
inline constexpr char kOfxImageEffectSimpleSourceClipName[] = "Source";
// Clip names are plain words, not macro names, and a clip is fetched by the same name under which
// it was defined.
inline constexpr char kOfxImageEffectOutputClipName[] = "Output";
// The three levels run from strict to loose: one render at a time over all instances, one at a
// time for each instance, then any number at once. Claiming a looser level than the code supports
// leads to data races.
inline constexpr char kOfxImageEffectRenderUnsafe[] = "OfxImageEffectRenderUnsafe";
inline constexpr char kOfxImageEffectRenderInstanceSafe[] = "OfxImageEffectRenderInstanceSafe";
inline constexpr char kOfxImageEffectRenderFullySafe[] = "OfxImageEffectRenderFullySafe";
inline constexpr char kOfxBitDepthNone[] = "OfxBitDepthNone";
// Bytes per component are 1 for byte, 2 for short and half, and 4 for float. With the component
// counts below, an RGBA float pixel takes 4 * 4 = 16 bytes and an RGB half pixel 3 * 2 = 6.
inline constexpr char kOfxBitDepthByte[] = "OfxBitDepthByte";
inline constexpr char kOfxBitDepthShort[] = "OfxBitDepthShort";
inline constexpr char kOfxBitDepthHalf[] = "OfxBitDepthHalf";
inline constexpr char kOfxBitDepthFloat[] = "OfxBitDepthFloat";
inline constexpr char kOfxImageComponentNone[] = "OfxImageComponentNone";
inline constexpr char kOfxImageComponentRGBA[] = "OfxImageComponentRGBA";
inline constexpr char kOfxImageComponentRGB[] = "OfxImageComponentRGB";
inline constexpr char kOfxImageComponentAlpha[] = "OfxImageComponentAlpha";

// Clip properties.
inline constexpr char kOfxImageClipPropOptional[] = "OfxImageClipPropOptional";
inline constexpr char kOfxImageClipPropIsMask[] = "OfxImageClipPropIsMask";
inline constexpr char kOfxImageClipPropFieldExtraction[] = "OfxImageClipPropFieldExtraction";
// A value for the field extraction property above, not a key.
inline constexpr char kOfxImageFieldDoubled[] = "OfxImageFieldDoubled";
// A host extension, not in the standard; its string keeps the 'k'. Absent means 0.
inline constexpr char kOfxImageClipPropThumbnail[] = "kOfxImageClipPropThumbnail";

// Parameter types.
inline constexpr char kOfxParamTypeInteger[] = "OfxParamTypeInteger";
inline constexpr char kOfxParamTypeDouble[] = "OfxParamTypeDouble";
inline constexpr char kOfxParamTypeBoolean[] = "OfxParamTypeBoolean";
inline constexpr char kOfxParamTypeChoice[] = "OfxParamTypeChoice";
// Stores the chosen option as a string, whereas the plain choice type stores its index.
inline constexpr char kOfxParamTypeStrChoice[] = "OfxParamTypeStrChoice";
inline constexpr char kOfxParamTypeRGBA[] = "OfxParamTypeRGBA";
inline constexpr char kOfxParamTypeRGB[] = "OfxParamTypeRGB";
inline constexpr char kOfxParamTypeDouble2D[] = "OfxParamTypeDouble2D";
inline constexpr char kOfxParamTypeInteger2D[] = "OfxParamTypeInteger2D";
inline constexpr char kOfxParamTypeDouble3D[] = "OfxParamTypeDouble3D";
inline constexpr char kOfxParamTypeInteger3D[] = "OfxParamTypeInteger3D";
inline constexpr char kOfxParamTypeString[] = "OfxParamTypeString";
inline constexpr char kOfxParamTypeCustom[] = "OfxParamTypeCustom";
// Groups and pages arrange other parameters and push buttons only report a press, so these three
// hold no value to read or animate.
inline constexpr char kOfxParamTypeGroup[] = "OfxParamTypeGroup";
inline constexpr char kOfxParamTypePage[] = "OfxParamTypePage";
inline constexpr char kOfxParamTypePushButton[] = "OfxParamTypePushButton";

// Parameter properties. "Persistant" is the standard's own spelling.
inline constexpr char kOfxParamPropType[] = "OfxParamPropType";
// Hides the parameter from the user, while the enabled property below leaves it visible but stops
// editing when 0. In both cases its value can still be read.
inline constexpr char kOfxParamPropSecret[] = "OfxParamPropSecret";
inline constexpr char kOfxParamPropEnabled[] = "OfxParamPropEnabled";
inline constexpr char kOfxParamPropHint[] = "OfxParamPropHint";
inline constexpr char kOfxParamPropScriptName[] = "OfxParamPropScriptName";
inline constexpr char kOfxParamPropParent[] = "OfxParamPropParent";
inline constexpr char kOfxParamPropDataPtr[] = "OfxParamPropDataPtr";
inline constexpr char kOfxParamPropAnimates[] = "OfxParamPropAnimates";
inline constexpr char kOfxParamPropIsAnimating[] = "OfxParamPropIsAnimating";
// When 0, a change to the parameter does not by itself cause a new render. This suits parameters
// that do not affect the picture.
inline constexpr char kOfxParamPropEvaluateOnChange[] = "OfxParamPropEvaluateOnChange";
inline constexpr char kOfxParamPropPersistant[] = "OfxParamPropPersistant";
inline constexpr char kOfxParamPropCanUndo[] = "OfxParamPropCanUndo";
inline constexpr char kOfxParamPropDefault[] = "OfxParamPropDefault";
inline constexpr char kOfxParamPropMin[] = "OfxParamPropMin";
inline constexpr char kOfxParamPropMax[] = "OfxParamPropMax";
// The display range sets the span of the slider, while the minimum and maximum above limit the
// value itself. With limits 0 to 100 and a display range of 0 to 10, a typed 50 is still allowed.
inline constexpr char kOfxParamPropDisplayMin[] = "OfxParamPropDisplayMin";
inline constexpr char kOfxParamPropDisplayMax[] = "OfxParamPropDisplayMax";
inline constexpr char kOfxParamPropIncrement[] = "OfxParamPropIncrement";
inline constexpr char kOfxParamPropDigits[] = "OfxParamPropDigits";
inline constexpr char kOfxParamPropDoubleType[] = "OfxParamPropDoubleType";
// Says whether a spatial default is in canonical units or a fraction of the project size. With the
// normalised setting, a default of 0.5 in a project 1920 wide becomes 960.
inline constexpr char kOfxParamPropDefaultCoordinateSystem[] =
    "OfxParamPropDefaultCoordinateSystem";
inline constexpr char kOfxParamPropDimensionLabel[] = "OfxParamPropDimensionLabel";
// Options are added by index from 0, and a choice parameter saves that index. With options A, B,
// C, a saved 1 means B; inserting a new option before B would make old projects select the wrong
// one.
inline constexpr char kOfxParamPropChoiceOption[] = "OfxParamPropChoiceOption";
// Gives each option of a string choice parameter the text that is saved, so labels and order can
// change without altering saved projects.
inline constexpr char kOfxParamPropChoiceEnum[] = "OfxParamPropChoiceEnum";
inline constexpr char kOfxParamPropStringMode[] = "OfxParamPropStringMode";
inline constexpr char kOfxParamPropGroupOpen[] = "OfxParamPropGroupOpen";
inline constexpr char kOfxParamPropPageChild[] = "OfxParamPropPageChild";
// Set by the host to say that it has its own handle for this parameter; the property below is how
// a plug-in asks for that handle to be used.
inline constexpr char kOfxParamPropHasHostOverlayHandle[] = "OfxParamPropHasHostOverlayHandle";
// The standard itself keeps the 'k' in this string.
inline constexpr char kOfxParamPropUseHostOverlayHandle[] = "kOfxParamPropUseHostOverlayHandle";
// Set to 1 by the plug-in when its private data is newer than its parameters, so that the host
// sends kOfxActionSyncPrivateData before saving.
inline constexpr char kOfxPropParamSetNeedsSyncing[] = "OfxPropParamSetNeedsSyncing";

// Parameter property values.
inline constexpr char kOfxParamDoubleTypePlain[] = "OfxParamDoubleTypePlain";
// Double types tell the host how to present and convert a number. Angles are in degrees, and a
// scale of 1 means 100 percent.
inline constexpr char kOfxParamDoubleTypeAngle[] = "OfxParamDoubleTypeAngle";
inline constexpr char kOfxParamDoubleTypeScale[] = "OfxParamDoubleTypeScale";
inline constexpr char kOfxParamDoubleTypeTime[] = "OfxParamDoubleTypeTime";
inline constexpr char kOfxParamDoubleTypeAbsoluteTime[] = "OfxParamDoubleTypeAbsoluteTime";
inline constexpr char kOfxParamDoubleTypeX[] = "OfxParamDoubleTypeX";
// The "Absolute" spatial types are positions, while those without the word are sizes or distances.
// The choice matters because a position is affected by the project offset and a size is not.
inline constexpr char kOfxParamDoubleTypeXAbsolute[] = "OfxParamDoubleTypeXAbsolute";
inline constexpr char kOfxParamDoubleTypeY[] = "OfxParamDoubleTypeY";
inline constexpr char kOfxParamDoubleTypeYAbsolute[] = "OfxParamDoubleTypeYAbsolute";
inline constexpr char kOfxParamDoubleTypeXY[] = "OfxParamDoubleTypeXY";
inline constexpr char kOfxParamDoubleTypeXYAbsolute[] = "OfxParamDoubleTypeXYAbsolute";
inline constexpr char kOfxParamCoordinatesCanonical[] = "OfxParamCoordinatesCanonical";
inline constexpr char kOfxParamCoordinatesNormalised[] = "OfxParamCoordinatesNormalised";
// A value for kOfxParamPropStringMode, not a parameter type.
inline constexpr char kOfxParamStringIsSingleLine[] = "OfxParamStringIsSingleLine";

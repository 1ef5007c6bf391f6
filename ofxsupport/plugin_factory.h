#pragma once

#include <string>
#include <vector>

#include "ofxsupport/enums.h"
#include "ofxsupport/image_effect.h"
#include "ofxsupport/image_effect_descriptor.h"
#include "ofxsupport/ofx_core.h"

namespace OFX {

// What the layer asks of a plug-in: one factory per effect it offers. Factories live until the
// process ends and are never deleted through this base.
class PluginFactory {
  public:
    virtual void load() = 0;
    virtual void unload() = 0;
    virtual void describe(ImageEffectDescriptor& descriptor) = 0;
    virtual void describeInContext(ImageEffectDescriptor& descriptor, ContextEnum context) = 0;
    // Returns a heap object that the layer owns from then on.
    virtual ImageEffect* createInstance(OfxImageEffectHandle handle, ContextEnum context) = 0;
    virtual const std::string& getID() const = 0;
    virtual const std::string& getUID() const = 0;
    virtual unsigned int getMajorVersion() const = 0;
    virtual unsigned int getMinorVersion() const = 0;
    virtual OfxPluginEntryPoint* getMainEntry() const = 0;

  protected:
    ~PluginFactory() = default;
};

using PluginFactoryArray = std::vector<PluginFactory*>;

namespace Private {

// Runs one action for the factory with this unique id: the whole action dispatcher, with every
// exception turned into a status.
OfxStatus main_entry(const std::string& uid, const char* action, const void* handle,
                     OfxPropertySetHandle inArgs, OfxPropertySetHandle outArgs);

}  // namespace Private

// Supplies identity and the main entry; FactoryT is the deriving factory. Its main entry is a
// static of the template, so each factory type has its own and forwards with the unique id
// (identifier, major and minor version) of the type's first factory.
template <class FactoryT>
class PluginFactoryHelper : public PluginFactory {
  public:
    PluginFactoryHelper(const std::string& id, unsigned int major, unsigned int minor)
        : id_(id),
          uid_(id + "." + std::to_string(major) + "." + std::to_string(minor)),
          major_(major),
          minor_(minor) {
        // The first factory of a type owns the type's main entry; a later one (a test's, say)
        // must not redirect it.
        if (entry_uid_.empty()) {
            entry_uid_ = uid_;
        }
    }

    const std::string& getID() const override { return id_; }
    const std::string& getUID() const override { return uid_; }
    unsigned int getMajorVersion() const override { return major_; }
    unsigned int getMinorVersion() const override { return minor_; }
    OfxPluginEntryPoint* getMainEntry() const override { return &mainEntry; }

  protected:
    ~PluginFactoryHelper() = default;

  private:
    static OfxStatus mainEntry(const char* action, const void* handle, OfxPropertySetHandle inArgs,
                               OfxPropertySetHandle outArgs) {
        return Private::main_entry(entry_uid_, action, handle, inArgs, outArgs);
    }

    std::string id_;
    std::string uid_;
    unsigned int major_;
    unsigned int minor_;
    static inline std::string entry_uid_;
};

namespace Plugin {

// Supplied by the plug-in: appends its factories. Called once, when the host first asks for
// the plug-in list.
void getPluginIDs(PluginFactoryArray& ids);

}  // namespace Plugin
}  // namespace OFX

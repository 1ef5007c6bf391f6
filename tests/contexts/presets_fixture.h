#pragma once

#include <utility>

#include "states/state.h"
#include "tests/contexts/linked_plugin_fixture.h"
#include "tests/contexts/presets_plugin.h"

namespace talvoren::test {

// A slider the preset selector drives and the field of the section's record it lands in.
template <class Record>
struct SliderField {
    const char* name;
    float& (*field)(Record&);
};

// One section of the presets plug-in alone, rendered at a time.
template <const char* section_plugin_id>
class SectionPresetsTest : public LinkedPluginFixture<PresetsInstance> {
  protected:
    SectionPresetsTest() { plugin_id = section_plugin_id; }

    State render(double time, State incoming = State{}) {
        return instance().render(std::move(incoming), time);
    }
};

}  // namespace talvoren::test

#pragma once

#include "tests/contexts/linked_plugin_fixture.h"
#include "tests/contexts/rows_test_plugin.h"

// One instance of a variant of the rows test plug-in in our host, and the user's side of it; a
// derived fixture's constructor may pick another variant.
class RowsFixture : public LinkedPluginFixture<talvoren::test::TextureInstance> {
  protected:
    RowsFixture() { plugin_id = talvoren::test::presets_plugin_id; }
};

#pragma once

#include <span>

#include "ofxsupport/ofx_names.h"
#include "tests/contexts/contexts_fixture.h"
#include "tests/contexts/section_table.h"

// The test bundle's instance with table checks of its section.
class SectionFixture : public ContextsFixture {
  protected:
    // The parameters as describe-in-context left them.
    const ofxhost::ParamSet& described_params() {
        return plugin->context_descriptor(kOfxImageEffectContextFilter).params();
    }
    // Edits every row's parameter to its value as the user would, in table order, then checks
    // each row's field in the State a render at `time` uses.
    void expect_fields_at_render(std::span<const FieldRow> rows, double time = 0.0) {
        for (const FieldRow& row : rows) {
            ASSERT_NO_FATAL_FAILURE(edit(row.name, row.value, time));
        }
        expect_fields(rows, render(time));
    }
};

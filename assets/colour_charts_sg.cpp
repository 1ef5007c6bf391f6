#include "assets/colour_charts.h"

// Both tables come from the chart generator's output (see colour_charts.h); SG140 is built
// first.

namespace talvoren {

const ColourChart colour_chart_sg140 =
#include TALVOREN_SG140_CHART_FILE
    ;

const ColourChart colour_chart_sg96 =
#include TALVOREN_SG96_CHART_FILE
    ;

}  // namespace talvoren

/*
 * Serves a chart by its number from a table of addresses, so looking one up copies no colour data.
 */
#include "assets/colour_charts.h"

#include <array>

namespace talvoren {

const ColourChart* colour_chart(std::size_t index) {
    static const std::array<const ColourChart*, colour_chart_count> charts{
        &colour_chart_sg140, &colour_chart_sg96, &colour_chart_cc24};
    return index < charts.size() ? charts[index] : nullptr;
}

}  // namespace talvoren

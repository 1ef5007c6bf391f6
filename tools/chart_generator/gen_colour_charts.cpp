// Writes the two larger colour charts as C++ initialisers of rows of L*a*b* patches, one file
// each (the 140-patch chart, then the 96-patch chart): the patches the charts' reference lists
// as they stand, the others drawn within the charts' rules, the same in every build.
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <string>

#include "tools/chart_generator/sg_charts.h"

namespace {

using talvoren::chart_generator::Chart;
using talvoren::chart_generator::Lab;

// Hundredths as a float literal with two places.
std::string literal(int hundredths) {
    const int whole = std::abs(hundredths);
    char text[32];
    std::snprintf(text, sizeof text, "%s%d.%02df", hundredths < 0 ? "-" : "", whole / 100,
                  whole % 100);
    return text;
}

bool write_chart(const char* path, const Chart& chart) {
    std::ofstream out(path, std::ios::trunc);
    out << "// Written by talvoren_gen_colour_charts: listed patches as given, the others generated"
           " within the chart's rules, not measured.\n{\n";
    for (const auto& row : chart) {
        out << "    {";
        for (std::size_t i = 0; i < row.size(); ++i) {
            const Lab& lab = row[i];
            out << (i ? ", " : "") << '{' << literal(lab.l) << ", " << literal(lab.a) << ", "
                << literal(lab.b) << '}';
        }
        out << "},\n";
    }
    out << "}\n";
    out.close();
    return static_cast<bool>(out);
}

}  // namespace

int main(int argc, char** argv) {
    if (argc != 3) {
        std::fprintf(stderr, "usage: %s SG140_OUTPUT SG96_OUTPUT\n", argv[0]);
        return 2;
    }
    const Chart sg96 = talvoren::chart_generator::make_sg96();
    const Chart sg140 = talvoren::chart_generator::make_sg140(sg96);
    for (const auto& [path, chart] : {std::pair{argv[1], &sg140}, std::pair{argv[2], &sg96}}) {
        if (!write_chart(path, *chart)) {
            std::fprintf(stderr, "%s: cannot write %s\n", argv[0], path);
            return 1;
        }
    }
    return 0;
}

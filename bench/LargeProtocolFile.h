// The protocol file of the designer's benchmarks at the size its users keep: components on a grid,
// in pipelines of ten, each ending on the fail port of the one before the previous, the same
// pipelines opening on a diamond (a ring for the layout), or in one chain.
#pragma once

#include <ostream>

namespace bench {

constexpr int kLargePipeline = 10;
constexpr int kLargeColumns = 40;
constexpr int kLargeStepX = 250;
constexpr int kLargeStepY = 200;

// Rings: the first component of each pipeline feeds the second and the third, which both feed the
// fourth.
enum class LargePipes { Pipelines, Rings, Chain };

// The text is written to a stream: g++ 12 at -O3 warns falsely about long chains of string sums.
inline void writeLargeProtocolFile(std::ostream& out, int members, LargePipes pipes = LargePipes::Pipelines) {
    out << "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<vlt:data xmlns:vlt=\"http://www.veltrane.com/xml/vlt\" "
           "object=\"Veltrane.Protocol.1\" format=\"8.0.0\"><vlt:dbitem><vlt:component name=\"Large\" "
           "version=\"2\"/><vlt:protocol>\n";
    for (int id = 0; id < members; ++id) {
        out << "<vlt:data object=\"Veltrane.Filter\"><vlt:component name=\"C" << id
            << "\" version=\"2\"><vlt:arg name=\"ComponentLocalID\" type=\"LongType\" required=\"false\" "
               "visibility=\"nevershow\" multi=\"false\"><vlt:value>"
            << id << "</vlt:value></vlt:arg></vlt:component><vlt:proplist><vlt:propval name=\"ComponentPoint\">"
            << 100 + (id % kLargeColumns) * kLargeStepX << " " << -100 - (id / kLargeColumns) * kLargeStepY
            << "</vlt:propval></vlt:proplist></vlt:data>\n";
    }
    for (int id = 0; id < members; ++id) {
        const int place = id % kLargePipeline;
        if (pipes == LargePipes::Chain) {
            if (id > 0) {
                out << "<vlt:connectid from=\"" << id - 1 << "\" to=\"" << id << "\" type=\"true\"/>\n";
            }
        } else if (pipes == LargePipes::Rings && place == 2) {
            out << "<vlt:connectid from=\"" << id - 2 << "\" to=\"" << id << "\" type=\"true\"/>\n";
        } else if (pipes == LargePipes::Rings && place == 3) {
            for (const int from : {id - 2, id - 1}) {
                out << "<vlt:connectid from=\"" << from << "\" to=\"" << id << "\" type=\"true\"/>\n";
            }
        } else if (place > 0 && place < kLargePipeline - 1) {
            out << "<vlt:connectid from=\"" << id - 1 << "\" to=\"" << id << "\" type=\"true\"/>\n";
        } else if (place == kLargePipeline - 1) {
            out << "<vlt:connectid from=\"" << id - 2 << "\" to=\"" << id << "\" type=\"false\"/>\n";
        }
    }
    out << "</vlt:protocol></vlt:dbitem></vlt:data>\n";
}

}  // namespace bench

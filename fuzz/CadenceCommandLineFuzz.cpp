// Fuzz harness: cadence's command line, its pairs and the option loop with the setting options.
//
// No option bytes: the input is the arguments after the program name, separated by 0 bytes, as
// the program receives them (UTF-8 or not). A refused argument is a normal outcome; every pair the
// parser makes has a name and a value.
#include <sstream>
#include <string>
#include <vector>

#include "CommandLine.h"
#include "FuzzSupport.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    std::vector<std::string> arguments = {"cadence"};
    std::string current;
    for (std::size_t i = 0; i < size; ++i) {
        if (data[i] == 0) {
            arguments.push_back(current);
            current.clear();
        } else {
            current += static_cast<char>(data[i]);
        }
    }
    arguments.push_back(current);
    std::vector<const char*> argv;
    for (const std::string& a : arguments) {
        argv.push_back(a.c_str());
    }
    vltfuzz::refusedIsFine([&] {
        const cadence::CParseCmdLine line(static_cast<int>(argv.size()), argv.data());
        if (line.names.getSize() != static_cast<std::uint32_t>(line.count) ||
            line.values.getSize() != static_cast<std::uint32_t>(line.count)) {
            __builtin_trap();
        }
        cadence::RunSettings settings;
        std::ostringstream out;
        cadence::ApplyOptions(line, settings, out);
        if (settings.paramNames.getSize() != settings.paramValues.getSize() ||
            settings.arrayNames.getSize() != settings.arrayValues.size()) {
            __builtin_trap();
        }
    });
    return 0;
}

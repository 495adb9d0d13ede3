// Fuzz harness: the designer's command line, its pairs (a link's arguments decoded and split again)
// and the option loop.
//
// No option bytes: the input is the arguments after the program name, separated by 0 bytes (UTF-8
// or not). A refused argument is a normal outcome; a link never leaves the log-on test or the
// registration chosen.
#include <string>
#include <vector>

#include "shell/model/CommandLine.h"
#include "FuzzSupport.h"
#include "kestrelCore/Unicode.h"

namespace {

void readArguments(const std::uint8_t* data, std::size_t size) {
    std::vector<kestrel::WideString> arguments;
    std::string current;
    auto take = [&] {
        kestrel::WideString wide;
        kestrel::util::ConvertUTF8toString(wide, current.c_str(), static_cast<int>(current.size()), false, false);
        arguments.push_back(wide);
        current.clear();
    };
    for (std::size_t i = 0; i < size; ++i) {
        if (data[i] == 0) {
            take();
        } else {
            current += static_cast<char>(data[i]);
        }
    }
    take();
    vltfuzz::refusedIsFine([&] {
        const CQNCommandLineInfo info = CQNCommandLineInfo::Parse(arguments);
        const QuillonCommandLine line = QuillonCommandLine::Read(info, kestrel::WideString(u"/work"));
        if (info.IsFromLink() && (line.logOnTest || line.registerChoice != QuillonCommandLine::Neither)) {
            __builtin_trap();
        }
    });
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    readArguments(data, size);
    return 0;
}

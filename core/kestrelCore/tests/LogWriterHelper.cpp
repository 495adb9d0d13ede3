// A writer process for the error-log tests: appends warnings to one log from two threads.
//
//   LogWriterHelper <log path> <size limit> <writer number> <lines per thread>
//
// Each line reads "writer <n> line <i> " followed by a run of x, so that a line torn or mixed
// with another is seen at once.
#include <cstdlib>
#include <string>
#include <thread>

#include "kestrelCore/Exception.h"

int main(int argc, char** argv) {
    if (argc != 5) {
        return 2;
    }
    kestrel::Exception::SetErrorLogLocation(argv[1], std::atoll(argv[2]));
    const int writer = std::atoi(argv[3]);
    const int lines = std::atoi(argv[4]);
    const std::string padding(60, 'x');
    auto write = [&] {
        for (int i = 0; i < lines; ++i) {
            kestrel::Exception::warn("writer %d line %d %hs", writer, i, padding.c_str());
        }
    };
    std::thread second(write);
    write();
    second.join();
    return 0;
}

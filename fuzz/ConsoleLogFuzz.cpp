// Fuzz harness: console log files read entry by entry by CConsoleReader, from the start or from a
// position. Reading must end, never yield more entries than lines, keep the position moving
// forward, and a reader started where the last one stopped must find nothing more.
//
// Option byte 1: bit 0 start at the offset of byte 2; bit 1 the text read as a text file in memory
// (zqMemoryStringFile) instead of a file. The rest is the file, kept in memory (memfd) and read
// through its /proc path.
#include <sys/mman.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <string>

#include "FuzzSupport.h"
#include "zqbaseclient/ConsoleReader.h"
#include "zqcore/MemoryStringFile.h"

namespace {

int memoryFile() {
    static const int fd = ::memfd_create("ConsoleLogFuzz", 0);
    return fd;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    vltfuzz::Input input(data, size);
    const unsigned char options = input.takeByte();
    const unsigned char offset = input.takeByte();
    const int fd = memoryFile();
    if (fd < 0 || ::ftruncate(fd, 0) != 0 ||
        ::pwrite(fd, input.rest(), input.restSize(), 0) != static_cast<ssize_t>(input.restSize())) {
        std::abort();
    }
    const std::string path = "/proc/self/fd/" + std::to_string(fd);
    const std::u16string widePath(path.begin(), path.end());
    const zqMemoryStringFile text(input.rest(), static_cast<std::uint32_t>(input.restSize()));
    const bool inMemory = (options & 2) != 0;
    vltfuzz::refusedIsFine([&] {
        const std::int64_t start = (options & 1) != 0 ? offset : 0;
        CConsoleReader reader = inMemory ? CConsoleReader(text, start) : CConsoleReader(widePath.c_str(), start);
        CConsoleEntry entry;
        std::size_t entries = 0;
        std::int64_t position = reader.GetPosition();
        while (reader.GetNextEntry(entry)) {
            const std::int64_t next = reader.GetPosition();
            if (next <= position || ++entries > input.restSize() + 1) {
                std::fprintf(stderr, "reading an entry did not move forward\n");
                std::abort();
            }
            position = next;
        }
        CConsoleReader later =
            inMemory ? CConsoleReader(text, reader.GetPosition()) : CConsoleReader(widePath.c_str(), reader.GetPosition());
        if (reader.GetPosition() > 0 && later.GetNextEntry(entry)) {
            std::fprintf(stderr, "a reader at the end found another entry\n");
            std::abort();
        }
    });
    return 0;
}

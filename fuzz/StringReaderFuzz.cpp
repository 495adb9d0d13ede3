// Fuzz harness: text files read line by line by zqStringReader (byte-order marks, UTF-8 and UTF-16,
// line ends, bytes that are not text), from the start or from a position. Every line read must
// move the position forward and hold no line feed.
//
// Option byte 1: bit 0 seek first to the offset of byte 2 (from the start). The rest is the file,
// kept in memory (memfd) and read through its /proc path.
#include <sys/mman.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <string>

#include "FuzzSupport.h"
#include "zqcore/StringReader.h"

namespace {

int memoryFile() {
    static const int fd = ::memfd_create("StringReaderFuzz", 0);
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
    zqStringReader reader;
    reader.SetFileName(widePath.c_str());
    if ((options & 1) != 0) {
        reader.Seek(offset, 0);
    }
    kestrel::WideString line;
    std::int64_t position = reader.GetPosition();
    std::size_t lines = 0;
    while (reader.GetLine(line)) {
        const std::int64_t next = reader.GetPosition();
        const char16_t* units = line.c_str();
        for (std::uint32_t i = 0; i < line.getLength(); ++i) {
            if (units[i] == u'\n') {
                std::fprintf(stderr, "a line holds a line feed\n");
                std::abort();
            }
        }
        if (next <= position || ++lines > input.restSize() + 1) {
            std::fprintf(stderr, "reading a line did not move forward\n");
            std::abort();
        }
        position = next;
    }
    if (!reader.AtEOF()) {
        std::fprintf(stderr, "no line read, yet not at the end\n");
        std::abort();
    }
    return 0;
}

// Fuzz harness: any bytes read as text lines by zqFile, from memory, through a buffer of a size the
// input picks; the pieces read must be those of the plain decoding of the bytes, one byte at a time
// (zqcoreTestSupport/PlainUtf8Lines.h), however the file decodes them.
//
// Option bytes: 1: bits 0-2 the buffer's size (2, 3, 16, 17, 18, 19, 40, 4096 units), bit 3 the
// bytes placed after lines of ASCII that end byte 2's count of bytes before the end of the file's
// first block (its stream's buffer of 65536 bytes), so that they cross into the next one. The rest
// is the bytes.
#include <cstdlib>
#include <string>
#include <vector>

#include "FuzzSupport.h"
#include "zqcore/File.h"
#include "zqcoreTestSupport/PlainUtf8Lines.h"

namespace {

constexpr int kSizes[] = {2, 3, 16, 17, 18, 19, 40, 4096};
constexpr std::size_t kStreamBlock = 65536;

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    vltfuzz::Input input(data, size);
    const unsigned char mode = input.takeByte();
    const unsigned char before = input.takeByte();
    const int bufferSize = kSizes[mode & 7];
    std::string bytes;
    if ((mode & 8) != 0) {
        while (bytes.size() < kStreamBlock - before) {
            bytes += bytes.size() % 61 == 60 ? '\n' : 'x';
        }
    }
    bytes.append(reinterpret_cast<const char*>(input.rest()), input.restSize());

    const std::vector<std::u16string> plain =
        zqcore::test::linePieces(zqcore::test::plainUtf8Decoding(bytes), bufferSize);
    std::vector<std::u16string> read;
    vltfuzz::refusedIsFine([&] {
        zqFile file;
        file.OpenMemory(bytes.data(), static_cast<std::uint32_t>(bytes.size()));
        std::vector<char16_t> buffer(static_cast<std::size_t>(bufferSize));
        int length = 0;
        while (!file.AtEOF() && file.ReadString(buffer.data(), bufferSize, length) != nullptr) {
            if (buffer[static_cast<std::size_t>(length)] != 0) {
                std::abort();
            }
            read.emplace_back(buffer.data(), static_cast<std::size_t>(length));
        }
    });
    if (read != plain) {
        std::abort();
    }
    return 0;
}

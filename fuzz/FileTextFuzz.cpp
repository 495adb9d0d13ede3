// Fuzz harness: any bytes read as text lines by zqFile, from memory, through a buffer of a size the
// input picks; the pieces read must be those of the plain decoding of the bytes, one byte at a time
// (zqcoreTestSupport/PlainUtf8Lines.h), however the file decodes them. With bit 4 the same bytes,
// taken as UTF-16 units, are also written: the bytes the file holds must be the plain encoding of
// the same calls, one unit at a time (zqcoreTestSupport/PlainUtf8Writes.h).
//
// Option bytes: 1: bits 0-2 the buffer's size (2, 3, 16, 17, 18, 19, 40, 4096 units), bit 3 the
// bytes placed after lines of ASCII that end byte 2's count of bytes before the end of the file's
// first block (its stream's buffer of 65536 bytes), so that they cross into the next one (the
// lines but the last two read a line at a time, the rest through the chosen buffer); bit 4
// the rest written as well, as units of two bytes (low byte first) after as many ASCII units as
// those lines have bytes: bit 5 clear as texts ending at each zero unit, set unit by unit, bit 6
// through the file's interface rather than its class. The rest is the bytes.
#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

#include "FuzzSupport.h"
#include "zqcore/File.h"
#include "zqcoreTestSupport/PlainUtf8Lines.h"
#include "zqcoreTestSupport/PlainUtf8Writes.h"

namespace {

constexpr int kSizes[] = {2, 3, 16, 17, 18, 19, 40, 4096};
constexpr std::size_t kStreamBlock = 65536;

// Writes the lines, then the units as the mode says, into a memory file, and aborts unless the
// file holds the plain encoding of the same calls.
void checkWrites(unsigned char mode, std::size_t lineBytes, const std::uint8_t* data, std::size_t size) {
    std::u16string units;
    for (std::size_t at = 0; at + 1 < size; at += 2) {
        units += static_cast<char16_t>(data[at] | (data[at + 1] << 8));
    }
    const std::u16string lines(lineBytes, u'x');
    const bool byUnits = (mode & 32) != 0;
    zqcore::test::PlainUtf8Writes plain;
    plain.writeString(lines.c_str());
    zqFile file;
    file.OpenMemory();
    kestrel::iFileInterface& anyFile = file;
    const bool throughInterface = (mode & 64) != 0;
    throughInterface ? anyFile.WriteString(lines.c_str()) : file.WriteString(lines.c_str());
    if (byUnits) {
        for (const char16_t unit : units) {
            plain.writeChar(unit);
            throughInterface ? anyFile.WriteChar(unit) : file.WriteChar(unit);
        }
    } else {
        // Each text ends at its zero unit, or at the end of the units.
        for (std::size_t start = 0; start < units.size();) {
            const std::size_t zero = units.find(u'\0', start);
            const std::size_t end = zero == std::u16string::npos ? units.size() : zero;
            const std::u16string text = units.substr(start, end - start);
            plain.writeString(text.c_str());
            throughInterface ? anyFile.WriteString(text.c_str()) : file.WriteString(text.c_str());
            start = end + 1;
        }
    }
    kestrel::Array<unsigned char> written;
    file.GetMemoryBytes(written);
    const std::string& expected = plain.bytes();
    if (written.getSize() != expected.size() ||
        (!expected.empty() && std::memcmp(&written[0], expected.data(), expected.size()) != 0)) {
        std::abort();
    }
}

// Lines of 60 ASCII letters and their line feeds, a whole block of them, made once: every input
// with bit 3 begins with a part of it, which a byte at a time would cost more than the reading.
const std::string& asciiLines() {
    static const std::string lines = [] {
        std::string text(kStreamBlock, 'x');
        for (std::size_t at = 60; at < text.size(); at += 61) {
            text[at] = '\n';
        }
        return text;
    }();
    return lines;
}

constexpr std::size_t kLineBufferSize = 4096;

// The end of the last line of asciiLines() that leaves two more before `lineBytes`: where reading a
// line at a time gives way to the chosen buffer (0 when there are no lines).
std::size_t lineReadsEndFor(std::size_t lineBytes) {
    constexpr std::size_t kLine = 61;
    return lineBytes < 3 * kLine ? 0 : (lineBytes / kLine - 2) * kLine;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    vltfuzz::Input input(data, size);
    const unsigned char mode = input.takeByte();
    const unsigned char before = input.takeByte();
    const int bufferSize = kSizes[mode & 7];
    std::string bytes;
    if ((mode & 8) != 0) {
        bytes.assign(asciiLines(), 0, kStreamBlock - before);
    }
    bytes.append(reinterpret_cast<const char*>(input.rest()), input.restSize());

    // Each piece read is held against the next piece of the plain decoding as it comes: 64 KB read
    // two units at a time would otherwise make tens of thousands of strings on each side. The ASCII
    // lines in front are read a line at a time up to the last two before the input's bytes: a line
    // feed ends every piece, so from there on the pieces are those of the chosen size, and reading
    // 64 KB of lines through a small buffer would cost a hundred times what the bytes after them do.
    const std::u16string plain = zqcore::test::plainUtf8Decoding(bytes);
    const std::size_t lineReadsEnd = lineReadsEndFor((mode & 8) != 0 ? kStreamBlock - before : 0);
    std::size_t matched = 0;
    vltfuzz::refusedIsFine([&] {
        zqFile file;
        file.OpenMemory(bytes.data(), static_cast<std::uint32_t>(bytes.size()));
        std::vector<char16_t> lineBuffer(kLineBufferSize);
        std::vector<char16_t> chosen(static_cast<std::size_t>(bufferSize));
        int length = 0;
        while (!file.AtEOF()) {
            const bool byLine = matched < lineReadsEnd;
            const int room = byLine ? static_cast<int>(kLineBufferSize) : bufferSize;
            char16_t* buffer = byLine ? lineBuffer.data() : chosen.data();
            if (file.ReadString(buffer, room, length) == nullptr) {
                break;
            }
            if (buffer[length] != 0) {
                std::abort();
            }
            const std::size_t end = matched < plain.size() ? zqcore::test::linePieceEnd(plain, matched, room) : matched;
            if (end - matched != static_cast<std::size_t>(length) ||
                std::memcmp(plain.data() + matched, buffer, (end - matched) * sizeof(char16_t)) != 0) {
                std::abort();
            }
            matched = end;
        }
    });
    // Nothing of the plain decoding is left unread.
    if (matched != plain.size()) {
        std::abort();
    }
    if ((mode & 16) != 0) {
        const std::size_t lineBytes = (mode & 8) != 0 ? kStreamBlock - before : 0;
        checkWrites(mode, lineBytes, input.rest(), input.restSize());
    }
    return 0;
}

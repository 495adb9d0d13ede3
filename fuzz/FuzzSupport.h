// What the fuzz harnesses share: the option byte, wide text made from bytes, a byte stream over the
// input, and the rule that a refused input is a normal outcome.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>

#include "kestrel/ByteStream.h"
#include "kestrelCore/Exception.h"

// libFuzzer's entry points; the standalone driver calls them the same way.
extern "C" int LLVMFuzzerInitialize(int* argc, char*** argv);
extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size);

namespace vltfuzz {

// The input as a cursor: a harness takes its options from the first bytes and reads the rest.
class Input {
public:
    Input(const std::uint8_t* data, std::size_t size) : m_data(data), m_size(size) {}

    // The next byte; 0 once the input is used up, so that a short input still picks a mode.
    unsigned char takeByte() {
        if (m_position == m_size) {
            return 0;
        }
        return m_data[m_position++];
    }
    // The bytes not taken yet.
    const unsigned char* rest() const { return m_data + m_position; }
    std::size_t restSize() const { return m_size - m_position; }
    // The bytes up to the first 0 byte of the rest (all of them when there is none); the cursor moves
    // past that 0 byte. Formats and type names ride in front of the text this way.
    std::string takeUntilZero();

private:
    const std::uint8_t* m_data;
    std::size_t m_size;
    std::size_t m_position = 0;
};

// Wide text from bytes: two bytes per unit, low byte first, with utf16 (a trailing odd byte is
// dropped); otherwise each byte widened alone, which keeps hand-written corpus files readable.
std::u16string wideText(const unsigned char* bytes, std::size_t size, bool utf16);
std::u16string wideText(const std::string& bytes, bool utf16);

// The option byte of the binary forms: bits 0-2 the stream's serialisation version (0 and 6-7 are
// versions no writer makes), bit 3 a stream that cannot tell how many bytes it still holds (as a
// socket or pipe), bits 4-7 the harness's own choice; with a known length, bit 7 also opens the
// bytes to the codings in place, as a memory stream does.
inline std::int32_t streamVersion(unsigned char mode) { return mode & 7; }
inline bool streamLengthUnknown(unsigned char mode) { return (mode & 8) != 0; }
inline unsigned streamTarget(unsigned char mode) { return mode >> 4; }
inline bool streamInPlace(unsigned char mode) { return (mode & 128) != 0; }

// A byte stream over the input, with or without a known length; with window (and a known length)
// it opens the bytes to the codings as a memory stream does, which then read them in place.
class InputStream final : public kestrel::iByteInputStream {
public:
    InputStream(const unsigned char* data, std::size_t size, std::int32_t version, bool lengthUnknown,
                bool window = false);

    std::uint32_t read(void* buffer, std::uint32_t count) override;
    int readByte(unsigned char& byte) override;
    std::int64_t bytesRemaining() const override;

private:
    const unsigned char* m_data;
    std::size_t m_size;
    std::size_t m_position = 0;
    bool m_lengthUnknown;
};

// Runs the body; the system's own exception is the reader refusing the input, which is fine.
// Anything else leaves: a crash, a sanitizer report, a leak or a hang is a finding.
template <class Body>
void refusedIsFine(Body body) {
    try {
        body();
    } catch (const kestrel::Exception&) {
    }
}

}  // namespace vltfuzz

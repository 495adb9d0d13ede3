// Fuzz harness: UTF-8 and UTF-16 bytes turned into wide text by every conversion that takes them, the
// wide and narrow text forms of the byte streams in each version, and wide text of any units (lone
// surrogates included) turned back into UTF-8 and UTF-16 bytes.
//
// Option bytes: the first picks the operation (bits 0-2; see the switch) and, for the streams, the
// version (bits 4-6), an unknown length (bit 7) and, with a known one, bytes read in place as a
// memory stream's (bit 3); the second is a size for the operations that take
// one (a buffer's capacity, a unit limit). The rest is the bytes.
//
// Wide texts read in place are read a second time through a plain stream, each read of both with
// the allocation of the second option byte failing (0: none); both must give the same, and what
// reads is written back through a memory stream's bytes (with that many bytes of room first) and a
// plain stream, which must give the same bytes.
#include <cstdio>
#include <cstdlib>
#include <memory>
#include <string>

#include "FuzzSupport.h"
#include "kestrel/Array.h"
#include "kestrel/BaseString.h"
#include "kestrelCore/AllocBase.h"
#include "kestrelCore/Unicode.h"

namespace {

namespace util = kestrel::util;

// Appends to its own array itself while the array has room, as a memory stream does.
class DirectOutput final : public kestrel::iByteOutputStream {
public:
    DirectOutput(std::int32_t version, std::uint32_t room) {
        m_version = version;
        m_bytes.reserve(room, true);
        m_directBytes = &m_bytes;
    }
    void write(const void* data, std::uint32_t count) override {
        m_bytes.append(static_cast<const unsigned char*>(data), count);
    }
    std::string bytes() const {
        return m_bytes.getSize() == 0 ? std::string()
                                      : std::string(reinterpret_cast<const char*>(&m_bytes[0]), m_bytes.getSize());
    }

private:
    kestrel::Array<unsigned char> m_bytes;
};

class PlainOutput final : public kestrel::iByteOutputStream {
public:
    explicit PlainOutput(std::int32_t version) { m_version = version; }
    void write(const void* data, std::uint32_t count) override {
        m_bytes.append(static_cast<const char*>(data), count);
    }
    std::string m_bytes;
};

// One read with the allocation `failing` (0: none) failing; false when the read was refused.
bool readOnce(kestrel::iByteInputStream& in, kestrel::WideString& text, std::uint64_t failing) {
    if (failing != 0) {
        kestrel::AllocFailure::start();
        kestrel::AllocFailure::failNth(failing);
    }
    bool read = true;
    try {
        in.readString(text);
    } catch (const kestrel::Exception&) {
        read = false;
    }
    if (failing != 0) {
        kestrel::AllocFailure::stop();
    }
    return read;
}

std::u16string unitsOf(const kestrel::WideString& text) {
    return text.isNull() ? u"(null)" : std::u16string(text.c_str(), text.getLength());
}

void differ(const char* what) {
    std::fprintf(stderr, "a memory stream's text %s\n", what);
    std::abort();
}

// The same bytes read as a window and as a plain stream, each into one target kept from read to
// read: every read must succeed or fail in both, with the same units and the streams at the same
// place. Every text read is written back both ways.
void compareWindowWithPlain(const unsigned char* bytes, std::size_t size, std::int32_t version,
                            std::uint64_t failing) {
    vltfuzz::InputStream window(bytes, size, version, false, true);
    vltfuzz::InputStream plain(bytes, size, version, false, false);
    kestrel::WideString fromWindow;
    kestrel::WideString fromPlain;
    DirectOutput direct(version, static_cast<std::uint32_t>(failing));
    PlainOutput written(version);
    for (int i = 0; i < 64 && plain.bytesRemaining() != 0; ++i) {
        const bool windowRead = readOnce(window, fromWindow, failing);
        const bool plainRead = readOnce(plain, fromPlain, failing);
        if (windowRead != plainRead) {
            differ("read differs from a plain stream's in whether it fails");
        }
        if (window.bytesRemaining() != plain.bytesRemaining()) {
            differ("read leaves the stream elsewhere than a plain stream's");
        }
        if (unitsOf(fromWindow) != unitsOf(fromPlain)) {
            differ("read gives other units than a plain stream's");
        }
        if (!plainRead) {
            break;
        }
        vltfuzz::refusedIsFine([&] { direct.writeString(fromWindow); });
        vltfuzz::refusedIsFine([&] { written.writeString(fromPlain); });
    }
    if (direct.bytes() != written.m_bytes) {
        differ("written into the bytes differs from a plain stream's");
    }
}

// Reads texts until the stream fails or ends; a stream without a length ends only in a failure, so
// the count is bounded too.
template <class Text>
void readTexts(kestrel::iByteInputStream& in) {
    for (int i = 0; i < 64 && in.bytesRemaining() != 0; ++i) {
        Text text;
        in.readString(text);
    }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    vltfuzz::Input input(data, size);
    const unsigned char mode = input.takeByte();
    const unsigned char amount = input.takeByte();
    const unsigned char* bytes = input.rest();
    const int length = static_cast<int>(input.restSize());
    // The same bytes with a terminator, for the forms that stop at a 0 byte.
    const std::string terminated(reinterpret_cast<const char*>(bytes), input.restSize());
    vltfuzz::refusedIsFine([&] {
        kestrel::WideString wide;
        switch (mode & 7) {
        case 0: {
            util::ConvertUTF8toString(wide, bytes, length, true, false);
            kestrel::NarrowString back;
            util::ConvertStringtoUTF8(wide, back);
            break;
        }
        case 1:
            util::ConvertUTF8toString(wide, reinterpret_cast<const unsigned char*>(terminated.c_str()), -1, false,
                                      (amount & 1) != 0);
            break;
        case 2:
            util::ConvertUTF8toString(wide, terminated.c_str(), length, (amount & 1) != 0, false);
            break;
        case 3: {
            // Exactly the capacity asked for, on the heap, so that a write past it is seen.
            const auto buffer = std::make_unique<char16_t[]>(amount == 0 ? 1 : amount);
            util::ConvertUTF8toString(buffer.get(), amount, terminated.c_str(), length, (mode & 16) != 0);
            break;
        }
        case 4:
            util::ConvertUTF16toString(wide, bytes, length);
            break;
        case 5: {
            if ((mode & 8) != 0 && (mode & 128) == 0) {
                compareWindowWithPlain(bytes, input.restSize(), (mode >> 4) & 7, amount);
                break;
            }
            vltfuzz::InputStream in(bytes, input.restSize(), (mode >> 4) & 7, (mode & 128) != 0, false);
            readTexts<kestrel::WideString>(in);
            break;
        }
        case 6: {
            vltfuzz::InputStream in(bytes, input.restSize(), (mode >> 4) & 7, (mode & 128) != 0, (mode & 8) != 0);
            readTexts<kestrel::NarrowString>(in);
            break;
        }
        default: {
            const std::u16string units = vltfuzz::wideText(bytes, input.restSize(), true);
            kestrel::Array<unsigned char> out;
            util::ConvertStringtoUTF8(units.c_str(), out, (mode & 16) != 0, amount == 0 ? -1 : amount);
            kestrel::NarrowString narrow;
            util::ConvertStringtoUTF8(units.c_str(), narrow, amount == 0 ? -1 : amount, (mode & 32) != 0);
            util::EncodeAndAppendToBuffer(units.c_str(), out);
            util::ConvertStringtoUTF16(units.c_str(), out, (mode & 64) != 0, true, 0);
            break;
        }
        }
    });
    return 0;
}

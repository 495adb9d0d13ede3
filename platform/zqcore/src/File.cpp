// zqFile over the C library's buffered files, so that reading lines costs no system call per
// line. The object is never shared between threads, so the streams are used without
// their locks, and text is encoded straight into the stream's buffer.
#include "zqcore/File.h"

#include <stdio.h>
#include <fcntl.h>
#include <stdio_ext.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

#if defined(__SSE2__)
#include <emmintrin.h>
#endif

#include <algorithm>
#include <cerrno>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <memory>
#include <new>
#include <vector>

#include "kestrel/BaseString.h"
#include "kestrelCore/AllocBase.h"
#include "kestrelCore/CatchProtocol.h"
#include "kestrelCore/Exception.h"
#include "kestrelCore/SystemErrorMessages.h"
#include "kestrelCore/Unicode.h"
#include "kestrel/CText.h"
#include "kestrel/Guard.h"
#include "zqcore/Http.h"
#include "Utf8Text.h"

namespace {

const char16_t* const kClass = u"zqFile";
using zqcore::detail::kReplacement;
using zqcore::detail::sequenceLength;

kestrel::NarrowString utf8Path(const char16_t* path) {
    kestrel::NarrowString narrow;
    kestrel::util::ConvertStringtoUTF8(path, narrow, -1, false);
    return narrow;
}

const char* openMode(int mode) {
    if ((mode & zqFile::ModeWrite) == 0) {
        return "rbe";
    }
    return (mode & zqFile::ModeAppend) != 0 ? "abe" : "wbe";
}

// The code point of a complete sequence, or U+FFFD when it is not well formed.
std::uint32_t decodeSequence(const unsigned char* bytes, int length) {
    if (length == 1) {
        return bytes[0];
    }
    std::uint32_t code = bytes[0] & (0x7F >> length);
    for (int i = 1; i < length; ++i) {
        if ((bytes[i] & 0xC0) != 0x80) {
            return kReplacement;
        }
        code = (code << 6) | (bytes[i] & 0x3F);
    }
    static const std::uint32_t smallest[] = {0, 0, 0x80, 0x800, 0x10000};
    if (code < smallest[length] || code > 0x10FFFF || (code >= 0xD800 && code <= 0xDFFF)) {
        return kReplacement;
    }
    return code;
}

}  // namespace

// UTF-16 as UTF-8 straight into the stream's own buffer while it has room for the longest
// sequence; near its end into a small buffer on the stack that goes to the stream whenever it
// fills, so that text of any length costs no allocation. Bytes reach the stream in the order of
// the text: the stack buffer is used only while it holds bytes or the stream's buffer is nearly
// full. Both encode as zqFile::encodeUntil does.
class zqFile::Utf8Sink {
public:
    explicit Utf8Sink(std::FILE* file) : m_file(file) {}
    ~Utf8Sink() = default;
    Utf8Sink(const Utf8Sink&) = delete;
    Utf8Sink& operator=(const Utf8Sink&) = delete;

    // The stream's buffer takes the text whenever this one holds nothing: putInStream stops only
    // where the stream's buffer lacks the encoder's room.
    void put(const char16_t* text) {
        for (;;) {
            if (m_count == 0 && putInStream(m_file, text)) {
                return;
            }
            if (m_count + kEncodingRoom > sizeof(m_bytes)) {
                finish();
            }
            char* out = m_bytes + m_count;
            const bool ended = encodeUntil(text, out, m_bytes + sizeof(m_bytes) - kLongestSequence);
            m_count = static_cast<std::size_t>(out - m_bytes);
            if (ended) {
                return;
            }
        }
    }
    // Sends what is still in the buffer; a stream that does not take it all throws.
    void finish() {
        if (m_count > 0 && ::fwrite_unlocked(m_bytes, 1, m_count, m_file) != m_count) {
            throw kestrel::Exception(u"Unable to write to the file");
        }
        m_count = 0;
    }

private:
    std::FILE* m_file;
    char m_bytes[256];
    std::size_t m_count = 0;
};

namespace {

// The code point of a sequence of `length` bytes at `at` whose lead is well formed and whose bytes
// all follow it (continuation bytes), or U+FFFD when it is not well formed: too long a form,
// a surrogate, beyond U+10FFFF. Answers -1 when a byte does not continue the sequence, which the
// byte-by-byte reading takes, as the bytes of it so far stand for one U+FFFD there.
std::int32_t decodeWaitingSequence(const unsigned char* at, int length) {
    const unsigned c1 = at[1];
    if ((c1 & 0xC0) != 0x80) {
        return -1;
    }
    if (length == 2) {
        // The leads C2 to DF make no too-long form.
        return static_cast<std::int32_t>(((at[0] & 0x1Fu) << 6) | (c1 & 0x3Fu));
    }
    const unsigned c2 = at[2];
    if ((c2 & 0xC0) != 0x80) {
        return -1;
    }
    if (length == 3) {
        const unsigned code = ((at[0] & 0x0Fu) << 12) | ((c1 & 0x3Fu) << 6) | (c2 & 0x3Fu);
        return code < 0x800 || (code >= 0xD800 && code <= 0xDFFF) ? kReplacement : static_cast<std::int32_t>(code);
    }
    const unsigned c3 = at[3];
    if ((c3 & 0xC0) != 0x80) {
        return -1;
    }
    const unsigned code = ((at[0] & 0x07u) << 18) | ((c1 & 0x3Fu) << 12) | ((c2 & 0x3Fu) << 6) | (c3 & 0x3Fu);
    return code < 0x10000 || code > 0x10FFFF ? kReplacement : static_cast<std::int32_t>(code);
}

// Puts a code point that decodeWaitingSequence answered at out, as one unit or a surrogate pair;
// answers the place after it.
char16_t* putDecoded(std::int32_t code, char16_t* out) {
    if (code > 0xFFFF) {
        out[0] = static_cast<char16_t>(0xD800 + ((code - 0x10000) >> 10));
        out[1] = static_cast<char16_t>(0xDC00 + ((code - 0x10000) & 0x3FF));
        return out + 2;
    }
    out[0] = static_cast<char16_t>(code);
    return out + 1;
}

#if defined(__SSE2__)
// The sixteen bytes at `at` as units at out.
void widenBlock(const unsigned char* at, char16_t* out) {
    const __m128i bytes = _mm_loadu_si128(reinterpret_cast<const __m128i*>(at));
    const __m128i zero = _mm_setzero_si128();
    _mm_storeu_si128(reinterpret_cast<__m128i*>(out), _mm_unpacklo_epi8(bytes, zero));
    _mm_storeu_si128(reinterpret_cast<__m128i*>(out + 8), _mm_unpackhi_epi8(bytes, zero));
}

// One bit for each of the sixteen bytes at `at` that ends a run of ASCII: a byte from 0x80 on, or
// a line feed.
unsigned runStops(const unsigned char* at) {
    const __m128i bytes = _mm_loadu_si128(reinterpret_cast<const __m128i*>(at));
    return static_cast<unsigned>(_mm_movemask_epi8(bytes)) |
           static_cast<unsigned>(_mm_movemask_epi8(_mm_cmpeq_epi8(bytes, _mm_set1_epi8('\n'))));
}
#endif

// The length of the run of ASCII bytes without a line feed at `at`, of at most 16 bytes, all of
// which are there to read; their units are put at out, which has room for 16 (units past the run
// are written too, and written over by what follows it). 16 when the run goes on.
int widenAsciiRun(const unsigned char* at, char16_t* out) {
#if defined(__SSE2__)
    widenBlock(at, out);
    const unsigned stops = runStops(at);
    return stops == 0 ? 16 : __builtin_ctz(stops);
#else
    int run = 0;
    while (run < 16 && at[run] < 0x80 && at[run] != '\n') {
        out[run] = at[run];
        ++run;
    }
    return run;
#endif
}

#if defined(__SSE2__)
// Where the decoding of the waiting bytes stands: the next byte and the next unit.
struct DecodePlace {
    const unsigned char* at;
    char16_t* out;
};

// Decodes blocks of sixteen bytes while a block and the sixteen bytes after it lie before stop, as
// takeDecodedRun does, up to and with a line feed; answers where it stopped, which is before
// anything that is not ASCII or a well-formed sequence. The blocks follow each other sixteen bytes
// apart whatever they hold, so that the next block's bytes and their stops are read while this
// one is decoded: in mixed text, where a run ends every few bytes, finding each run's end from its
// own load would make every step wait for the one before. Within a block the runs are walked in
// its stops. A sequence that goes on into the next block has its bytes there skipped.
DecodePlace takeDecodedBlocks(DecodePlace place, const unsigned char* stop, bool& lineEnded) {
    const unsigned char* at = place.at;
    char16_t* out = place.out;
    // As a number, as it may lie before the first byte.
    const std::uintptr_t lastBlockAt = reinterpret_cast<std::uintptr_t>(stop) - 32;
    // The bytes at the block's start that the last sequence of the block before took.
    std::size_t skip = 0;
    while (reinterpret_cast<std::uintptr_t>(at) <= lastBlockAt) {
        const unsigned stops = runStops(at);
        if (stops == 0) {
            // No skipped byte either: each of those is a continuation byte, which stops a run.
            widenBlock(at, out);
            at += 16;
            out += 16;
            continue;
        }
        // A stop past the block's last byte ends its last run.
        const std::size_t walk = stops | 0x10000u;
        std::size_t p = skip;
        while (true) {
            // The bytes from p, up to 31 from the block's start, lie before stop, and so do the
            // units of as many: no sequence gives more units than it has bytes.
            const std::size_t run = static_cast<unsigned>(__builtin_ctzll(walk >> p));
            widenBlock(at + p, out);
            p += run;
            out += run;
            if (p >= 16) {
                break;
            }
            // The one stop below 0x80 is the line feed.
            const unsigned char lead = at[p];
            if (lead < 0x80) {
                *out++ = u'\n';
                lineEnded = true;
                return {at + p + 1, out};
            }
            // A sequence's bytes lie before stop, from p at most 15 bytes into the block.
            const int length = sequenceLength(lead);
            const std::int32_t code = length == 0 ? -1 : decodeWaitingSequence(at + p, length);
            if (code < 0) {
                return {at + p, out};
            }
            out = putDecoded(code, out);
            p += static_cast<std::size_t>(length);
            if (p >= 16) {
                break;
            }
        }
        skip = p - 16;
        at += 16;
    }
    return {at + skip, out};
}
#endif

// Decodes from the bytes waiting in the stream's buffer, into buffer from `count` on, up to `limit`
// units. The C library keeps the waiting bytes between _IO_read_ptr and _IO_read_end, where
// getc_unlocked takes them one by one, so this reads a block at a time what getc_unlocked would:
// ASCII and well-formed sequences whose bytes are all waiting, up to and with a line feed.
// Stops before anything else (a sequence that is cut short by the buffer's end or by a byte that
// does not continue it, a byte that leads nothing, a pair without room for both its units), which
// the byte-by-byte reading then takes as it always does; what is decoded here is exactly what it
// would decode. Answers the new count.
int takeDecodedRun(std::FILE* f, char16_t* buffer, int count, int limit, bool& lineEnded) {
    const auto* at = reinterpret_cast<const unsigned char*>(f->_IO_read_ptr);
    const auto* const end = reinterpret_cast<const unsigned char*>(f->_IO_read_end);
    char16_t* out = buffer + count;
    char16_t* const outEnd = buffer + limit;
    // No sequence gives more units than it has bytes, so while the bytes taken since the start stay
    // fewer than the units' room at the start, the units fit too: one bound on the bytes' address
    // stands for both tests, before every character and before every run of sixteen. It may stop
    // the stretch a little before the units' room is full, where the byte-by-byte reading goes on.
    const std::ptrdiff_t unitsRoom = limit - count;
    const auto* const stop = end - at < unitsRoom ? end : at + unitsRoom;
#if defined(__SSE2__)
    // Whole blocks first; the runs below take what is left of the stretch, near its stop.
    const DecodePlace reached = takeDecodedBlocks({at, out}, stop, lineEnded);
    at = reached.at;
    out = reached.out;
#endif
    // As a number, as it may lie before the first byte.
    const std::uintptr_t lastRunAt = reinterpret_cast<std::uintptr_t>(stop) - 16;
    while (!lineEnded && at < stop) {
        // Most text is runs of ASCII: sixteen bytes at a time while they and their units fit.
        if (reinterpret_cast<std::uintptr_t>(at) <= lastRunAt) {
            const int run = widenAsciiRun(at, out);
            at += run;
            out += run;
            if (run == 16) {
                continue;
            }
        }
        const unsigned char lead = *at;
        if (lead < 0x80) {
            ++at;
            *out++ = static_cast<char16_t>(lead);
            if (lead == '\n') {
                lineEnded = true;
                break;
            }
            continue;
        }
        const int length = sequenceLength(lead);
        if (length == 0 || end - at < length) {
            break;
        }
        const std::int32_t code = decodeWaitingSequence(at, length);
        if (code < 0) {
            break;
        }
        if (code > 0xFFFF && outEnd - out < 2) {
            break;
        }
        out = putDecoded(code, out);
        at += length;
    }
    f->_IO_read_ptr = reinterpret_cast<char*>(const_cast<unsigned char*>(at));
    return static_cast<int>(out - buffer);
}

}  // namespace

// A memory file's bytes and position. The C library's stream over it (fopencookie) does the
// buffering, so memory files and disk files share every other operation.
struct zqFile::MemoryBlock {
    // The bytes, in pieces of kPieceBytes (the first grows up to that size by realloc, so that a
    // small file holds a small block). A piece is small enough for the C library to take it from
    // the heap, where the pieces of a file closed before wait: a file of megabytes as one growing
    // block would be mapped afresh each time, its pages faulted in one by one (about as much as
    // writing its bytes costs), and no byte is ever copied to make room.
    class Bytes {
    public:
        Bytes() = default;
        Bytes(const Bytes&) = delete;
        Bytes& operator=(const Bytes&) = delete;
        ~Bytes() {
            for (unsigned char* piece : m_pieces) {
                kestrel::AllocFailure::blockFreed();
                std::free(piece);
            }
        }
        std::size_t size() const { return m_size; }
        void append(const void* from, std::size_t count) {
            if (count == 0) {
                return;
            }
            reserveFor(count);
            overwrite(m_size, from, count);
            m_size += count;
        }
        // Zero bytes up to size, as a file has between its end and a write past it.
        void zeroTo(std::size_t size) {
            if (size <= m_size) {
                return;
            }
            reserveFor(size - m_size);
            forPieces(m_size, size - m_size, [](unsigned char* piece, std::size_t length) { std::memset(piece, 0, length); });
            m_size = size;
        }
        // Writes over count bytes from at on, all inside the pieces.
        void overwrite(std::size_t at, const void* from, std::size_t count) {
            const auto* in = static_cast<const unsigned char*>(from);
            forPieces(at, count, [&](unsigned char* piece, std::size_t length) {
                std::memcpy(piece, in, length);
                in += length;
            });
        }
        // Copies count bytes from at on, all inside the bytes, to out.
        void copyOut(std::size_t at, void* to, std::size_t count) const {
            auto* out = static_cast<unsigned char*>(to);
            forPieces(at, count, [&](const unsigned char* piece, std::size_t length) {
                std::memcpy(out, piece, length);
                out += length;
            });
        }

    private:
        // Calls body with each stretch of the pieces that holds the count bytes from at on, in
        // order; they lie inside the pieces.
        template <class Body>
        void forPieces(std::size_t at, std::size_t count, Body&& body) const {
            std::size_t index = at / kPieceBytes;
            std::size_t offset = at % kPieceBytes;
            while (count > 0) {
                const std::size_t length = std::min(count, kPieceBytes - offset);
                body(m_pieces[index] + offset, length);
                count -= length;
                offset = 0;
                ++index;
            }
        }
        // Room for count more bytes: the first piece at least doubles up to its full size, so that
        // a small file is moved a logarithmic number of times, and then whole pieces are added.
        // The failure-path tests' switch sees each growth and each piece as the one block it is.
        void reserveFor(std::size_t count) {
            if (count <= m_capacity - m_size) {
                return;
            }
            if (count > SIZE_MAX / 2 - m_size) {
                throw std::bad_alloc();
            }
            const std::size_t wanted = m_size + count;
            if (m_capacity < kPieceBytes) {
                growFirstPiece(std::min(std::max({wanted, 2 * m_capacity, kFirstCapacity}), kPieceBytes));
            }
            while (m_capacity < wanted) {
                roomForOneMorePiece();
                m_pieces.push_back(allocate(nullptr, kPieceBytes));
                m_capacity += kPieceBytes;
            }
        }
        // The list's room is made before a piece is taken, so that the push cannot fail and leave
        // the piece unowned; it grows by doubling, as a file of gigabytes adds thousands of pieces.
        void roomForOneMorePiece() {
            if (m_pieces.size() == m_pieces.capacity()) {
                m_pieces.reserve(std::max<std::size_t>(8, 2 * m_pieces.size()));
            }
        }
        void growFirstPiece(std::size_t capacity) {
            if (m_pieces.empty()) {
                m_pieces.reserve(1);
                m_pieces.push_back(allocate(nullptr, capacity));
            } else {
                m_pieces[0] = allocate(m_pieces[0], capacity);
            }
            m_capacity = capacity;
        }
        // A new block of capacity bytes, or the one given grown to it (which is then gone).
        static unsigned char* allocate(unsigned char* old, std::size_t capacity) {
            if (kestrel::AllocFailure::allocationFails()) {
                throw std::bad_alloc();
            }
            void* grown = std::realloc(old, capacity);
            if (grown == nullptr) {
                kestrel::AllocFailure::blockFreed();
                throw std::bad_alloc();
            }
            if (old != nullptr) {
                kestrel::AllocFailure::blockFreed();  // the old block is the new one now
            }
            return static_cast<unsigned char*>(grown);
        }

        static constexpr std::size_t kFirstCapacity = 4096;
        // Below the size from which the C library maps a block of its own (128 KB at least).
        static constexpr std::size_t kPieceBytes = 65536;
        std::vector<unsigned char*> m_pieces;
        std::size_t m_size = 0;
        std::size_t m_capacity = 0;
    };

    Bytes bytes;
    std::size_t position = 0;
    bool writing = false;

    static ssize_t read(void* cookie, char* buffer, std::size_t size) {
        auto* block = static_cast<MemoryBlock*>(cookie);
        const std::size_t available = block->position < block->bytes.size() ? block->bytes.size() - block->position : 0;
        const std::size_t count = size < available ? size : available;
        if (count > 0) {
            block->bytes.copyOut(block->position, buffer, count);
        }
        block->position += count;
        return static_cast<ssize_t>(count);
    }
    // Writing past the end fills the gap with zero bytes, as a file does. What lies inside the
    // bytes is written over; the rest is appended, so that bytes written at the end are copied once
    // rather than zeroed first.
    static ssize_t write(void* cookie, const char* buffer, std::size_t size) {
        auto* block = static_cast<MemoryBlock*>(cookie);
        Bytes& bytes = block->bytes;
        bytes.zeroTo(block->position);
        const std::size_t inside = std::min(size, bytes.size() - block->position);
        if (inside > 0) {
            bytes.overwrite(block->position, buffer, inside);
        }
        bytes.append(buffer + inside, size - inside);
        block->position += size;
        return static_cast<ssize_t>(size);
    }
    static int seek(void* cookie, off64_t* offset, int whence) {
        auto* block = static_cast<MemoryBlock*>(cookie);
        const off64_t base = whence == SEEK_SET   ? 0
                             : whence == SEEK_CUR ? static_cast<off64_t>(block->position)
                                                  : static_cast<off64_t>(block->bytes.size());
        const off64_t target = base + *offset;
        if (target < 0) {
            return -1;
        }
        block->position = static_cast<std::size_t>(target);
        *offset = target;
        return 0;
    }
};

std::FILE zqFile::s_noRoom{};

zqFile::~zqFile() {
    kestrel::guardedDestructor(kClass, [this] { Close(); });
}

void zqFile::deleteInstance() { delete this; }

void zqFile::SetContext(kestrel::iFileContext* context) {
    kestrel::guarded(kClass, u"SetContext", [&] { m_context = context; });
}

bool zqFile::IsServerAddress(const char16_t* path) {
    return path != nullptr && (kestrel::compareNoCase(path, u"http://", 7) || kestrel::compareNoCase(path, u"https://", 8));
}

bool zqFile::Open(const char16_t* path, int mode, int, bool throwOnFailure) {
    return kestrel::guarded(kClass, u"Open", [&] {
        Close();
        const kestrel::NarrowString name = utf8Path(path);
        kestrel::WideString reason;
        if (m_context.get() != nullptr && IsServerAddress(path)) {
            if (openServerAddress(path, mode, reason)) {
                return true;
            }
        } else {
            m_file = name.isEmpty()                    ? nullptr
                     : (mode & (ModeExclusive | ModeOwnerOnly)) != 0 ? openDescriptor(name.c_str(), mode)
                                                   : std::fopen(name.c_str(), openMode(mode));
            m_writing = (mode & ModeWrite) != 0;
            if (m_file != nullptr) {
                useOwnBuffer();
                setCharStream();
                return true;
            }
            kestrel::util::FormatErrorMsg(name.isEmpty() ? ENOENT : errno, reason);
        }
        if (!throwOnFailure) {
            return false;
        }
        throw kestrel::Exception("Unable to open file %hs: %ls", name.isNull() ? "" : name.c_str(),
                                 reason.isNull() ? u"unknown error" : reason.c_str());
    });
}

std::FILE* zqFile::openDescriptor(const char* name, int mode) {
    const bool writing = (mode & ModeWrite) != 0;
    const bool ownerOnly = writing && (mode & ModeOwnerOnly) != 0;
    const int flags = O_CLOEXEC | (writing ? O_RDWR | O_CREAT : O_RDONLY) | ((mode & ModeAppend) != 0 ? O_APPEND : 0);
    // A private file is made with its mode at once, never first with the umask's, and one that was
    // there narrowed before anything is written into it.
    const int fd = ::open(name, flags, ownerOnly ? 0600 : 0666);
    if (fd < 0) {
        return nullptr;
    }
    if (ownerOnly && ::fchmod(fd, 0600) != 0) {
        const int code = errno;
        ::close(fd);
        errno = code;
        return nullptr;
    }
    // Emptied only under the lock: a refused writer must not empty the holder's file.
    const bool locked = (mode & ModeExclusive) == 0 || ::flock(fd, LOCK_EX | LOCK_NB) == 0;
    if (!locked || (writing && (mode & ModeAppend) == 0 && ::ftruncate(fd, 0) != 0)) {
        const int code = errno == EWOULDBLOCK ? EBUSY : errno;
        ::close(fd);
        errno = code;
        return nullptr;
    }
    std::FILE* file = ::fdopen(fd, !writing ? "rb" : (mode & ModeAppend) != 0 ? "ab" : "w+b");
    if (file == nullptr) {
        ::close(fd);
    }
    return file;
}

bool zqFile::openServerAddress(const char16_t* path, int mode, kestrel::WideString& reason) {
    if ((mode & (ModeWrite | ModeAppend)) != 0) {
        reason = u"a server address is read only";
        return false;
    }
    CHttp http;
    http.SetContext(m_context.get());
    // Offered to requestStop while the request is made and its body read.
    struct InFlight {
        zqFile& file;
        InFlight(zqFile& owner, CHttp& request) : file(owner) { file.setRequestInFlight(&request); }
        ~InFlight() { file.setRequestInFlight(nullptr); }
    } inFlight(*this, http);
    if (!http.Open(path)) {
        reason.format(u"the server answered %ld", http.GetStatus());
        return false;
    }
    // The body is held in memory, as a memory file holds its bytes.
    auto block = std::make_unique<MemoryBlock>();
    unsigned char piece[16384];
    for (int got; (got = http.Read(piece, sizeof piece)) > 0;) {
        block->bytes.append(piece, static_cast<std::size_t>(got));
    }
    openBlock(std::move(block), "rb");
    return true;
}

void zqFile::setRequestInFlight(CHttp* request) {
    kestrel::Guard<kestrel::ForcedCriticalSection> guard(m_requestLock);
    m_request = request;
}

void zqFile::requestStop() {
    kestrel::Guard<kestrel::ForcedCriticalSection> guard(m_requestLock);
    if (m_request != nullptr) {
        m_request->requestStop();
    }
}

void zqFile::OpenMemory(const void* data, std::uint32_t count) {
    kestrel::guarded(kClass, u"OpenMemory", [&] {
        Close();
        auto block = std::make_unique<MemoryBlock>();
        if (data != nullptr && count > 0) {
            block->bytes.append(data, count);
        }
        openBlock(std::move(block), "rb");
    });
}

void zqFile::OpenMemory() {
    kestrel::guarded(kClass, u"OpenMemory", [&] {
        Close();
        auto block = std::make_unique<MemoryBlock>();
        block->writing = true;
        openBlock(std::move(block), "w+b");
    });
}

void zqFile::openBlock(std::unique_ptr<MemoryBlock> block, const char* mode) {
    const cookie_io_functions_t functions{&MemoryBlock::read, &MemoryBlock::write, &MemoryBlock::seek, nullptr};
    m_file = ::fopencookie(block.get(), mode, functions);
    if (m_file == nullptr) {
        throw kestrel::Exception(u"Unable to open a memory file");
    }
    useOwnBuffer();
    setCharStream();
    m_writing = block->writing;
    m_memory = block.release();
}

void zqFile::GetMemoryBytes(kestrel::Array<unsigned char>& bytes) const {
    kestrel::guarded(kClass, u"GetMemoryBytes", [&] {
        if (m_memory == nullptr || !m_memory->writing) {
            throw kestrel::Exception(u"The file is not a memory file being written");
        }
        std::fflush(file());
        const auto size = static_cast<std::uint32_t>(m_memory->bytes.size());
        bytes.resize(size);
        if (size > 0) {
            m_memory->bytes.copyOut(0, &bytes[0], size);
        }
    });
}

bool zqFile::DoesPathExist(const char16_t* path, kestrel::iFileContext* context) {
    if (context != nullptr && IsServerAddress(path)) {
        return kestrel::guarded(kClass, u"DoesPathExist", [&] {
            CHttp http;
            http.SetContext(context);
            return http.Open(path);
        });
    }
    const kestrel::NarrowString name = utf8Path(path);
    struct stat status {};
    return !name.isEmpty() && ::stat(name.c_str(), &status) == 0;
}

// Lines and text go through the stream's buffer; a larger one than the C library's default (the
// file system's block) costs far fewer system calls per megabyte. Without the memory for it the
// stream keeps its own.
void zqFile::useOwnBuffer() {
    ::__fsetlocking(m_file, FSETLOCKING_BYCALLER);
    m_streamBuffer = static_cast<char*>(std::malloc(kStreamBufferBytes));
    if (m_streamBuffer != nullptr && ::setvbuf(m_file, m_streamBuffer, _IOFBF, kStreamBufferBytes) != 0) {
        std::free(m_streamBuffer);
        m_streamBuffer = nullptr;
    }
}

std::FILE* zqFile::file() const {
    if (m_file == nullptr) {
        throw kestrel::Exception(u"File is not open");
    }
    return m_file;
}

[[gnu::noinline]] bool zqFile::atEofOfStream() const {
    return kestrel::guarded(kClass, u"AtEOF", [&] {
        // The second half of a character read by halves is still to come.
        if (m_pendingLowSurrogate != 0) {
            return false;
        }
        std::FILE* f = file();
        if (f->_IO_read_ptr < f->_IO_read_end) {
            return false;
        }
        const int next = ::getc_unlocked(f);
        if (next == EOF) {
            return true;
        }
        std::ungetc(next, f);
        return false;
    });
}

char* zqFile::ReadString(char* buffer, int size, int& length) {
    return kestrel::guarded(kClass, u"ReadString", [&]() -> char* {
        length = 0;
        if (buffer == nullptr || size < 2 || std::fgets(buffer, size, file()) == nullptr) {
            return nullptr;
        }
        length = static_cast<int>(std::strlen(buffer));
        return buffer;
    });
}

// One character at a time, so that a character whose units do not fit is left for the next call.
char16_t* zqFile::ReadString(char16_t* buffer, int size, int& length) {
    return kestrel::guarded(kClass, u"ReadString", [&]() -> char16_t* {
        length = 0;
        if (buffer == nullptr || size < 2) {
            return nullptr;
        }
        std::FILE* f = file();
        int count = 0;
        if (m_pendingLowSurrogate != 0) {
            buffer[count++] = m_pendingLowSurrogate;
            m_pendingLowSurrogate = 0;
        }
        while (count < size - 1) {
            bool lineEnded = false;
            count = takeDecodedRun(f, buffer, count, size - 1, lineEnded);
            if (lineEnded || count == size - 1) {
                break;
            }
            unsigned char bytes[4];
            const int lead = ::getc_unlocked(f);
            if (lead == EOF) {
                break;
            }
            if (lead < 0x80) {
                buffer[count++] = static_cast<char16_t>(lead);
                if (lead == '\n') {
                    break;
                }
                continue;
            }
            bytes[0] = static_cast<unsigned char>(lead);
            int wanted = sequenceLength(lead);
            int got = 1;
            while (got < wanted) {
                const int next = ::getc_unlocked(f);
                if (next == EOF || (next & 0xC0) != 0x80) {
                    if (next != EOF) {
                        std::ungetc(next, f);
                    }
                    wanted = 0;
                    break;
                }
                bytes[got++] = static_cast<unsigned char>(next);
            }
            const std::uint32_t code = wanted == 0 ? kReplacement : decodeSequence(bytes, wanted);
            if (code > 0xFFFF) {
                buffer[count++] = static_cast<char16_t>(0xD800 + ((code - 0x10000) >> 10));
                const auto low = static_cast<char16_t>(0xDC00 + ((code - 0x10000) & 0x3FF));
                if (count == size - 1) {
                    m_pendingLowSurrogate = low;
                    break;
                }
                buffer[count++] = low;
            } else {
                buffer[count++] = static_cast<char16_t>(code);
            }
            if (code == u'\n') {
                break;
            }
        }
        buffer[count] = 0;
        length = count;
        return count == 0 ? nullptr : buffer;
    });
}

void zqFile::writeBytes(const void* data, std::size_t count) {
    if (count > 0 && ::fwrite_unlocked(data, 1, count, file()) != count) {
        throw kestrel::Exception(u"Unable to write to the file");
    }
}

[[gnu::noinline]] void zqFile::writeCharThroughSink(char16_t unit) {
    kestrel::guarded(kClass, u"WriteChar", [&] { writeUnit(unit); });
}

void zqFile::writeUnit(char16_t unit) {
    const char16_t high = m_pendingHighSurrogate;
    m_pendingHighSurrogate = 0;
    setCharStream();
    if (unit >= 0xD800 && unit <= 0xDBFF) {
        if (high != 0) {
            WriteString(u"\xFFFD");
        }
        m_pendingHighSurrogate = unit;
        setCharStream();
        return;
    }
    if (high == 0 && unit == 0) {
        return;
    }
    std::FILE* f = file();
    if (high == 0 && unit < 0x80) {
        if (::putc_unlocked(static_cast<char>(unit), f) == EOF) {
            throw kestrel::Exception(u"Unable to write to the file");
        }
        return;
    }
    const char16_t pair[3] = {high, unit, 0};
    Utf8Sink sink(f);
    sink.put(high != 0 ? pair : pair + 1);
    sink.finish();
}

[[gnu::noinline]] void zqFile::writeStringThroughSink(const char16_t* text) {
    kestrel::guarded(kClass, u"WriteString", [&] {
        // Nothing to write asks nothing of the file, as a write of no bytes does.
        if (text == nullptr) {
            return;
        }
        // The units that meet a waiting first half go as WriteChar would send them, so that the
        // text's bytes follow the half's in call order.
        while (m_pendingHighSurrogate != 0 && *text != 0) {
            writeUnit(*text++);
        }
        if (*text != 0) {
            Utf8Sink sink(file());
            sink.put(text);
            sink.finish();
        }
    });
}

void zqFile::WriteUtf8(const char* bytes, std::size_t count) {
    kestrel::guarded(kClass, u"WriteUtf8", [&] {
        if (count == 0) {
            return;
        }
        // The first character meets a waiting first half unit by unit, as the units of a text do:
        // a character beyond the plane is two of them.
        if (m_pendingHighSurrogate != 0) {
            const auto* const lead = reinterpret_cast<const unsigned char*>(bytes);
            const std::size_t length = std::min(static_cast<std::size_t>(std::max(sequenceLength(lead[0]), 1)), count);
            const std::uint32_t code = decodeSequence(lead, static_cast<int>(length));
            if (code > 0xFFFF) {
                writeUnit(static_cast<char16_t>(0xD800 + ((code - 0x10000) >> 10)));
                writeUnit(static_cast<char16_t>(0xDC00 + ((code - 0x10000) & 0x3FF)));
            } else {
                writeUnit(static_cast<char16_t>(code));
            }
            bytes += length;
            count -= length;
        }
        writeBytes(bytes, count);
    });
}

void zqFile::WriteString(const char* text) {
    kestrel::guarded(kClass, u"WriteString", [&] {
        if (text != nullptr) {
            writeBytes(text, std::strlen(text));
        }
    });
}

std::uint32_t zqFile::Write(const void* data, std::uint32_t count) {
    return kestrel::guarded(kClass, u"Write", [&] {
        writeBytes(data, count);
        return count;
    });
}

std::uint32_t zqFile::Read(void* buffer, std::uint32_t count) {
    return kestrel::guarded(kClass, u"Read", [&] {
        std::FILE* f = file();
        const std::size_t got = std::fread(buffer, 1, count, f);
        if (got < count && std::ferror(f) != 0) {
            throw kestrel::Exception(u"Unable to read from the file");
        }
        return static_cast<std::uint32_t>(got);
    });
}

// A write that failed before counts as a failed flush: the C library dropped the bytes it could
// not write and kept only the stream's error flag, so its own flush finds nothing left to fail on.
bool zqFile::flushed(std::FILE* f) const { return std::fflush(f) == 0 && !(m_writing && std::ferror(f) != 0); }

void zqFile::Flush() {
    kestrel::guarded(kClass, u"Flush", [&] {
        if (!flushed(file())) {
            throw kestrel::Exception(u"Unable to write to the file");
        }
    });
}

// A failed close may mean that written bytes never reached the file, so it is reported; the file
// is gone either way. So is a write that failed before, as in Flush.
void zqFile::Close() {
    kestrel::guarded(kClass, u"Close", [&] {
        std::FILE* closing = m_file;
        MemoryBlock* block = m_memory;
        m_file = nullptr;
        m_memory = nullptr;
        m_pendingHighSurrogate = 0;
        setCharStream();
        m_pendingLowSurrogate = 0;
        if (closing == nullptr) {
            return;
        }
        bool written = flushed(closing);
        if (m_syncOnClose && block == nullptr) {
            written = ::fsync(fileno(closing)) == 0 && written;
        }
        written = std::fclose(closing) == 0 && written;
        std::free(m_streamBuffer);
        m_streamBuffer = nullptr;
        delete block;
        if (!written) {
            throw kestrel::Exception(u"Unable to write to the file");
        }
    });
}

bool zqFile::SetPosition(std::uint64_t position) {
    return kestrel::guarded(kClass, u"SetPosition", [&] {
        m_pendingLowSurrogate = 0;
        return ::fseeko(file(), static_cast<off_t>(position), SEEK_SET) == 0;
    });
}

std::uint64_t zqFile::GetPosition() const {
    return kestrel::guarded(kClass, u"GetPosition", [&] {
        const off_t position = ::ftello(file());
        return position < 0 ? std::uint64_t{0} : static_cast<std::uint64_t>(position);
    });
}

// Bytes written but still buffered count too.
std::uint64_t zqFile::GetLength() const {
    return kestrel::guarded(kClass, u"GetLength", [&] {
        std::FILE* f = file();
        if (m_writing) {
            std::fflush(f);
        }
        if (m_memory != nullptr) {
            return static_cast<std::uint64_t>(m_memory->bytes.size());
        }
        struct stat status {};
        if (::fstat(fileno(f), &status) != 0) {
            throw kestrel::Exception(u"Unable to read the file's length");
        }
        return static_cast<std::uint64_t>(status.st_size);
    });
}

void zqFile::WriteFormattedV(const char* format, kestrel::FormatArgs args) {
    kestrel::guarded(kClass, u"WriteFormatted", [&] {
        kestrel::NarrowString text;
        text.vformat(format, args);
        writeBytes(text.c_str(), text.getLength());
    });
}

void zqFile::WriteFormattedV(const char16_t* format, kestrel::FormatArgs args) {
    kestrel::guarded(kClass, u"WriteFormatted", [&] {
        kestrel::WideString text;
        text.vformat(format, args);
        WriteString(text.c_str());
    });
}

// zqFile: a file of the local file system, or a block of memory, behind kestrel::iFileInterface,
// read and written as bytes, with text lines and text writes in UTF-8.
//
// What the system's readers and writers of files need: opening (also through a file context, which
// reaches files of the server), byte reads and writes, positions, lines and text writes.
#pragma once

#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstring>
#include <memory>
#include <utility>
#include <vector>

#if defined(__SSE2__)
#include <emmintrin.h>
#endif

#include "kestrel/Array.h"
#include "kestrel/BaseString.h"
#include "kestrel/Ptr.h"
#include "kestrel/iAuthentication.h"
#include "kestrel/iFileInterface.h"
#include "kestrelCore/CriticalSection.h"
#include "kestrelCore/PageReads.h"

class CHttp;

class zqFile : public kestrel::iFileInterface {
public:
    // Open modes, combined: one of read and write, then append (writing at the end of a kept file)
    // and binary, which changes nothing on Linux, where every file is bytes.
    static constexpr int ModeRead = 1;
    static constexpr int ModeWrite = 2;
    static constexpr int ModeAppend = 4;
    static constexpr int ModeBinary = 16;
    // Holds the file exclusively while it is open (an advisory lock, flock): another holder, in this
    // process or another, cannot open it with this mode and gets "the file is in use" instead. A file
    // opened for writing is emptied only once the lock is held, so a refused open changes nothing.
    static constexpr int ModeExclusive = 32;
    // For files that hold a user's work or anything read back later (recovery copies, the
    // session's temporary files): a file that this open creates or empties is readable and writable
    // by its owner alone (0600), whatever the umask. Without it a new file gets the mode every new
    // file gets under the user's umask.
    static constexpr int ModeOwnerOnly = 64;
    // The one text encoding files are opened with: UTF-8.
    static constexpr int EncodingUTF8 = 2;

    zqFile() = default;
    // A copy is a closed file with the same settings: an open file is never shared between two
    // objects, each of which would close it.
    zqFile(const zqFile& other)
        : kestrel::CountedObject(other),
          kestrel::iFileInterface(other),
          m_context(other.m_context),
          m_syncOnClose(other.m_syncOnClose) {}
    zqFile& operator=(const zqFile&) = delete;
    ~zqFile() override;

    // The file context through which later opens reach what a path names (counted; null for none).
    // With a context, a path that is a server address (http:// or https://, as the file service and
    // a job's run folder hand them out) is read by an HTTP GET that the context authenticates (its
    // session key, its user and password), its body then read as a file in memory; such an address
    // cannot be written. A local path opens as it does without a context.
    void SetContext(kestrel::iFileContext* context);
    void ClearContext() { SetContext(nullptr); }
    kestrel::iFileContext* GetContext() const { return m_context.get(); }
    // Whether the path names a server address, which only a context opens.
    static bool IsServerAddress(const char16_t* path);
    // Callable from any thread while the file lives: the server address being opened now stops at
    // once, its Open failing with "The request to <url> was stopped". A stop that finds no open in
    // flight does nothing (as CHttp::requestStop), so a thread that must end another's read sets that
    // work's own stop flag first, then repeats this until the work has ended.
    void requestStop();

    // Opens the path (UTF-16) after closing any file held. Writing creates the file or, without
    // append, empties it. A file that cannot be opened throws "Unable to open file %hs: %ls"
    // when throwOnFailure is set and answers false otherwise.
    bool Open(const char16_t* path, int mode, int encoding, bool throwOnFailure);
    // A file over memory, after closing any file held: OpenMemory(data, count) reads a copy of the
    // bytes (null is an empty block); OpenMemory() writes into a growing block that GetMemoryBytes
    // hands out. Everything else works as on a file of the disk, in UTF-8 as well.
    void OpenMemory(const void* data, std::uint32_t count);
    void OpenMemory();
    // bytes receives what was written so far to a memory file opened for writing; anything else
    // throws "The file is not a memory file being written".
    void GetMemoryBytes(kestrel::Array<unsigned char>& bytes) const;
    // Whether something exists at the path; through the context (when one is given) a server
    // address exists when the server answers its GET with the content.
    static bool DoesPathExist(const char16_t* path, kestrel::iFileContext* context = nullptr);

    // ---- Files by path (UTF-16 paths; a symbolic link is followed only where said)
    // Whether the file could be opened in the mode: reading asks for a readable file that is not a
    // directory; writing or appending for a writable file, or for a new file a writable folder.
    static bool CanOpen(const char16_t* path, int mode);
    // The size in bytes, following links; -1 when there is no such file.
    static std::int64_t GetFileSize(const char16_t* path);
    // The owner's user name into owner (emptied first); false when the file or its owner's name
    // cannot be found, the owner's number then given as text when known.
    static bool GetFileOwner(const char16_t* path, kestrel::WideString& owner);
    // Seconds since 1970 of the last change, following links; -1 when it cannot be read.
    static std::int64_t GetLastModifiedTime(const char16_t* path);
    // A folder itself: a link to a folder is not one.
    static bool IsDirectory(const char16_t* path);
    // A folder that holds nothing.
    static bool IsDirectoryEmpty(const char16_t* path);
    // Removes the file or link itself (never what a link points to); a folder is not removed.
    static bool Delete(const char16_t* path);
    // Removes an empty folder.
    static bool RemoveDirectoryW(const char16_t* path);
    // Removes the folder with all it holds, depth first; links inside are removed as links and
    // never followed, and the walk stays on the folder's own file system. False when anything
    // stays.
    static bool RemoveDirectoryRecursive(const char16_t* path);
    // Gives the file the new name; an existing file of that name is never replaced.
    static bool Rename(const char16_t* from, const char16_t* to);
    // Makes a new empty file in the folder, named the prefix, six random characters and the ending
    // (none when null), created exclusively (never an existing file or link) with mode 0600; path
    // receives its full name. False when the folder does not take it.
    static bool GetTempFileNameW(const char16_t* folder, const char16_t* prefix, kestrel::WideString& path,
                                 const char16_t* ending = nullptr);
    // Makes the folder with every missing folder above it (each with the mode, less the umask).
    // True when the path is a folder afterwards, also when it was one already.
    static bool MakeDirectory(const char16_t* path, unsigned int mode = 0777);
    // Copies the file at source to destination, which is replaced only once the copy is complete (a
    // failed copy leaves it as it was; see zqReplacingFile). The source is a local path or a server
    // address (http:// or https://), read by an HTTP GET through the context when one is given,
    // carrying the extra headers of CopyFileExW (a name and a value each; the session header, say).
    // Throws "Unable to copy file '%ls' to destination '%ls': %ls" with the reason.
    // A new destination gets the user's umask and a replaced one keeps its mode; CopyFileExW with
    // ownerOnly makes it readable and writable by its owner alone (a download the designer keeps
    // for the user).
    static void CopyFileW(const char16_t* source, const char16_t* destination,
                          kestrel::iFileContext* context = nullptr);
    static void CopyFileExW(const char16_t* source, const char16_t* destination,
                            const std::vector<std::pair<kestrel::WideString, kestrel::WideString>>& headers,
                            kestrel::iFileContext* context = nullptr, bool ownerOnly = false);

    // The index of the first or last path delimiter ("\" or "/") of the text; -1 when it has none.
    static int FindFirstPathDelimiter(const char16_t* path);
    static int FindLastPathDelimiter(const char16_t* path);

    // ---- iFileInterface
    // True when no byte is left to read (also before the first read that meets the end). Bytes
    // waiting in the stream's buffer are not the end: that answer is inline, as the read of a line
    // takes them.
    bool AtEOF() const override {
        if (m_file != nullptr && m_file->_IO_read_ptr < m_file->_IO_read_end) [[likely]] {
            return false;
        }
        return atEofOfStream();
    }
    // The next line, with its line feed, of at most size - 1 bytes (units), terminated; length
    // receives its length. Null at the end. The wide form decodes UTF-8; a byte sequence that is
    // not UTF-8 reads as U+FFFD, and a surrogate pair that does not fit is split between two calls.
    char* ReadString(char* buffer, int size, int& length) override;
    char16_t* ReadString(char16_t* buffer, int size, int& length) override;
    // UTF-8; a surrogate pair written one unit at a time becomes one character. What fits in the
    // stream's buffer goes straight there, inline, as putc_unlocked puts a byte: nothing of that
    // can fail. The rest (a first half waiting, the buffer's last bytes, a closed file) goes out of
    // line under the catch frame.
    void WriteChar(char16_t unit) override {
        std::FILE* const f = m_charStream;
        if (isAsciiUnit(unit) && f->_IO_write_ptr < f->_IO_write_end) [[likely]] {
            *f->_IO_write_ptr++ = static_cast<char>(unit);
            return;
        }
        writeCharThroughSink(unit);
    }
    // A first half of a pair that WriteChar left waiting comes before the text, joined with the
    // text's first unit when that is its second half.
    void WriteString(const char16_t* text) override {
        if (text != nullptr && putInStream(m_charStream, text)) {
            return;
        }
        writeStringThroughSink(text);
    }
    // The bytes as they are.
    void WriteString(const char* text) override;
    // UTF-8 bytes of whole characters (not terminated), written as WriteString writes the text they
    // encode: as they are, after a first half of a pair that WriteChar left waiting.
    void WriteUtf8(const char* bytes, std::size_t count);
    // Room straight in the stream's buffer for a writer that encodes its text as UTF-8 itself: at
    // least `bytes` bytes from the address answered, into which the writer puts whole characters
    // and then ends them with CommitUtf8, before anything else is written to the file. Null when
    // there is no such room now (a first half waiting, the buffer near its end, a closed file):
    // WriteUtf8 then takes the bytes.
    char* Utf8Room(std::size_t bytes) {
        std::FILE* const f = m_charStream;
        char* const out = f->_IO_write_ptr;
        return reinterpret_cast<std::uintptr_t>(out) + bytes <= reinterpret_cast<std::uintptr_t>(f->_IO_write_end) ? out
                                                                                                                   : nullptr;
    }
    // The bytes put from Utf8Room's address up to end are written.
    void CommitUtf8(char* end) { m_charStream->_IO_write_ptr = end; }
    std::uint32_t Write(const void* data, std::uint32_t count) override;
    std::uint32_t Read(void* buffer, std::uint32_t count) override;
    void Flush() override;
    // Flushes (to the disk as well, after SetSyncOnClose(true)) and closes; nothing when closed.
    void Close() override;
    bool IsOpen() const override { return m_file != nullptr; }
    bool SetPosition(std::uint64_t position) override;
    std::uint64_t GetPosition() const override;
    std::uint64_t GetLength() const override;
    void WriteFormattedV(const char* format, kestrel::FormatArgs args) override;
    void WriteFormattedV(const char16_t* format, kestrel::FormatArgs args) override;
    void SetSyncOnClose(bool sync) override { m_syncOnClose = sync; }
    // Encoding_UTF8: wide text is written, and read, as UTF-8.
    Encoding GetEncoding() override { return Encoding_UTF8; }

    // A counted file made with new is deleted with its last reference.
    void deleteInstance() override;

private:
    // The open file; every operation but Open and Close throws "File is not open" without one.
    std::FILE* file() const;
    struct MemoryBlock;
    // Opens the stream over the block, which the file then owns.
    void openBlock(std::unique_ptr<MemoryBlock> block, const char* mode);
    // Opens the file in the mode with the exclusive lock (see ModeExclusive) or for its owner alone
    // (see ModeOwnerOnly); errno tells why not.
    static std::FILE* openDescriptor(const char* name, int mode);
    // AtEOF of what is not in the stream's buffer: a second half still to come, the next block.
    bool atEofOfStream() const;
    // Gives the newly opened stream m_streamBuffer and lets it go without its lock.
    void useOwnBuffer();
    // Sets m_charStream after the file or the waiting first half changed.
    void setCharStream() { m_charStream = m_file != nullptr && m_pendingHighSurrogate == 0 ? m_file : &s_noRoom; }
    static constexpr std::size_t kStreamBufferBytes = 65536;
    // Whether the unit is ASCII and not the terminator.
    static bool isAsciiUnit(char16_t unit) { return static_cast<unsigned>(unit) - 1u < 0x7Fu; }
    // The most bytes one character takes in UTF-8.
    static constexpr std::ptrdiff_t kLongestSequence = 4;
    // The room in which the encoder works: a run of sixteen ASCII units, then the longest sequence.
    static constexpr std::ptrdiff_t kEncodingRoom = 16 + kLongestSequence;
    // Encodes the text straight into the stream's buffer while the buffer has the encoder's room,
    // text moving on to what is left; answers whether all of it went. A stream that is reading has
    // no room for writing.
    static bool putInStream(std::FILE* f, const char16_t*& text);
    // Encodes the text at out, which has at least 16 bytes before stop, and after stop room for the
    // longest sequence, until the text ends or fewer than 16 bytes are left before stop, text and
    // out moving on; answers whether the text ended.
    static bool encodeUntil(const char16_t*& text, char*& out, char* stop);
    static int copyAsciiRun(const char16_t* text, char* out);
    static int copyAsciiBlock(const char16_t* text, char* out);
    // The four bytes of the character of a surrogate pair at out.
    static void putPair(unsigned high, unsigned low, char* out);
    void writeBytes(const void* data, std::size_t count);
    // Whether the stream's buffered bytes reached the file, and no write before failed.
    bool flushed(std::FILE* f) const;
    // The encoder of text near the end of the stream's buffer (File.cpp).
    class Utf8Sink;
    // WriteChar of what does not go straight into the stream's buffer: halves of pairs, text
    // beyond ASCII, a full buffer, a closed file.
    void writeCharThroughSink(char16_t unit);
    // What WriteChar does with a unit beyond the straight case, without the catch frame.
    void writeUnit(char16_t unit);
    // WriteString of what does not go straight into the stream's buffer: text near the buffer's
    // end, a first half waiting, a closed file. Out of line so that the straight case needs no frame of its own.
    void writeStringThroughSink(const char16_t* text);
    // Reads the server address through the context into a memory file; the reason of a failure
    // into reason.
    bool openServerAddress(const char16_t* path, int mode, kestrel::WideString& reason);
    void setRequestInFlight(CHttp* request);

    kestrel::Ptr<kestrel::iFileContext> m_context;
    // The request of a server address being opened, for requestStop; under m_requestLock.
    kestrel::ForcedCriticalSection m_requestLock;
    CHttp* m_request = nullptr;

    std::FILE* m_file = nullptr;
    // The bytes and position of a memory file, behind the C library's stream; owned, freed when
    // the file closes.
    MemoryBlock* m_memory = nullptr;
    // The stream's buffer (malloc'd), freed when the file closes; null while it uses its own.
    char* m_streamBuffer = nullptr;
    bool m_writing = false;
    bool m_syncOnClose = false;
    // The first half of a surrogate pair written by WriteChar, waiting for the second.
    char16_t m_pendingHighSurrogate = 0;
    // A stream that never has room for writing (all its pointers null), never written to.
    static std::FILE s_noRoom;
    // The stream into which WriteChar and WriteString put text inline: the open file's while no
    // first half waits, s_noRoom while one does or no file is open, so that the test of the room
    // alone sends those two out of line, as it does a full buffer.
    std::FILE* m_charStream = &s_noRoom;
    // The second half of a surrogate pair whose first half filled a wide ReadString's buffer.
    char16_t m_pendingLowSurrogate = 0;
};

// The room is tested as out + room > end, one addition and one comparison (the difference of the
// pointers takes a copy more), on the addresses as numbers: a stream without a buffer has null
// pointers, to which nothing may be added as pointers, and no room either.
inline bool zqFile::putInStream(std::FILE* f, const char16_t*& text) {
    char* out = f->_IO_write_ptr;
    char* const end = f->_IO_write_end;
    if (reinterpret_cast<std::uintptr_t>(out) + kEncodingRoom > reinterpret_cast<std::uintptr_t>(end)) {
        return false;
    }
    const bool ended = encodeUntil(text, out, end - kLongestSequence);
    f->_IO_write_ptr = out;
    return ended;
}

// The length of the run of ASCII units at text, of at most 16, whose bytes are put at out, which
// has room for 16 (bytes past the run may be put there too, for what follows to write over). Text
// between two characters beyond ASCII, or after the last, is often no run at all: the first unit
// answers that. A run goes sixteen units at once where they all lie in the page of memory that text
// begins in; near a page's end, where the text may stop short of the next page, unit by unit,
// unrolled, so that no unit of the run needs a check of the room.
inline int zqFile::copyAsciiRun(const char16_t* text, char* out) {
    if (!isAsciiUnit(text[0])) {
        return 0;
    }
#if defined(__SSE2__)
    if (kestrel::readStaysInPage(text, 32)) {
        return copyAsciiBlock(text, out);
    }
#endif
    out[0] = static_cast<char>(text[0]);
#pragma GCC unroll 15
    for (int k = 1; k < 16; ++k) {
        if (!isAsciiUnit(text[k])) {
            return k;
        }
        out[k] = static_cast<char>(text[k]);
    }
    return 16;
}

#if defined(__SSE2__)
// Sixteen units read at once, also those past the text's terminator (in its page, so the read
// cannot fault; the address sanitizer would take it for an overflow of the text). Packed to bytes
// with saturation, a unit from 0x80 to 0x7FFF becomes a byte with its top bit set and one from
// 0x8000 on (negative as a signed unit) a zero byte, so the run ends at the first byte that is
// not above zero as a signed byte. The mask of those that are has sixteen bits: its complement
// has a bit at 16, where a run of sixteen ends.
__attribute__((no_sanitize_address)) inline int zqFile::copyAsciiBlock(const char16_t* text, char* out) {
    const __m128i low = _mm_loadu_si128(reinterpret_cast<const __m128i*>(text));
    const __m128i high = _mm_loadu_si128(reinterpret_cast<const __m128i*>(text + 8));
    const __m128i bytes = _mm_packus_epi16(low, high);
    _mm_storeu_si128(reinterpret_cast<__m128i*>(out), bytes);
    const unsigned ascii = static_cast<unsigned>(_mm_movemask_epi8(_mm_cmpgt_epi8(bytes, _mm_setzero_si128())));
    return __builtin_ctz(~ascii);
}
#endif

// The code point's bits 18-20, 12-17, 6-11 and 0-5 under their lead and continuation marks, as one
// word written at once, its low byte first: the compiler makes four byte stores of one character a
// merge in a vector register, of more instructions.
inline void zqFile::putPair(unsigned high, unsigned low, char* out) {
    static_assert(__BYTE_ORDER__ == __ORDER_LITTLE_ENDIAN__, "the word's low byte is its first");
    const unsigned code = (high << 10) + low - ((0xD800u << 10) + 0xDC00u - 0x10000u);
    const std::uint32_t bytes = 0x808080F0u | (code >> 18) | ((code >> 12) & 0x3Fu) << 8 |
                                ((code >> 6) & 0x3Fu) << 16 | (code & 0x3Fu) << 24;
    std::memcpy(out, &bytes, sizeof bytes);
}

// ASCII, as most text is, goes sixteen units at a time; a unit beyond it takes the branch of its
// length. A pair becomes 4 bytes, a lone half '?', as the library's conversions of text do.
inline bool zqFile::encodeUntil(const char16_t*& from, char*& out, char* const stop) {
    const char16_t* text = from;
    char* at = out;
    bool ended = false;
    // The last place from which sixteen bytes fit before stop (out at the latest, as said above).
    const char* const lastBlock = stop - 16;
    do {
        const int run = copyAsciiRun(text, at);
        text += run;
        at += run;
        if (run == 16) {
            continue;
        }
        const unsigned unit = *text;
        if (unit == 0) {
            ended = true;
            break;
        }
        if (unit < 0x800) {
            at[0] = static_cast<char>(0xC0 | (unit >> 6));
            at[1] = static_cast<char>(0x80 | (unit & 0x3F));
            at += 2;
            ++text;
        } else if (unit - 0xD800u >= 0x800u) {
            at[0] = static_cast<char>(0xE0 | (unit >> 12));
            at[1] = static_cast<char>(0x80 | ((unit >> 6) & 0x3F));
            at[2] = static_cast<char>(0x80 | (unit & 0x3F));
            at += 3;
            ++text;
        } else if (unit < 0xDC00 && static_cast<unsigned>(text[1]) - 0xDC00u < 0x400u) {
            putPair(unit, text[1], at);
            at += 4;
            text += 2;
        } else {
            *at++ = '?';
            ++text;
        }
    } while (at <= lastBlock);
    from = text;
    out = at;
    return ended;
}

// The name the data-node library's readers and writers know the file class by.
using zqFileInterface = zqFile;

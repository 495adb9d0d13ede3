// zqStringReader: a text file read line by line, its encoding taken from its byte-order mark.
#pragma once

#include <cstdint>
#include <cstdio>

#include <string>

#include "kestrel/BaseString.h"

class zqMemoryStringFile;

// The file is opened at the first read. A byte-order mark chooses UTF-8, UTF-16 LE or UTF-16 BE;
// without one the text is UTF-8. Bytes that do not decode, and zero units (which would end a line's
// text), read as U+FFFD. A line ends at a line feed, which with a carriage return before it is not
// part of the line. Positions are byte offsets in the file, 64 bits wide. Not shared between
// threads.
class zqStringReader {
public:
    zqStringReader() = default;
    zqStringReader(const zqStringReader&) = delete;
    zqStringReader& operator=(const zqStringReader&) = delete;
    ~zqStringReader();

    // Binds the reader to the path (UTF-16), closing any file read before.
    void SetFileName(const char16_t* path);
    // Binds the reader to a copy of the text file in memory as it stands now, closing any file read
    // before; it is read as a file of those bytes is.
    void SetStringFile(const zqMemoryStringFile& file);
    // Whether the text can be read (it is opened here when it was not yet).
    bool IsOpen();
    // The next line into `line`; false, with the line empty, at the end or when the file cannot be
    // read.
    bool GetLine(kestrel::WideString& line);
    // True when no line is left, or the file cannot be read.
    bool AtEOF();
    // The offset of the next byte to read; 0 before the first read.
    std::int64_t GetPosition() const;
    // Moves to the offset from the start (origin 0), from the current offset (1) or from the end
    // (2); an offset inside the byte-order mark moves past it. False when the file cannot be read
    // or the offset lies before the start.
    bool Seek(std::int64_t offset, int origin);
    void Close();

private:
    enum class Encoding { Utf8, Utf16LE, Utf16BE };
    // Opens the file at the first use; false when it cannot be read.
    bool ensureOpen();
    bool readUtf8Line(kestrel::WideString& line);
    bool readUtf16Line(kestrel::WideString& line);

    kestrel::WideString m_path;
    // The bytes of a text file in memory, read instead of the path when set.
    std::string m_memory;
    bool m_inMemory = false;
    std::FILE* m_file = nullptr;
    bool m_failed = false;
    Encoding m_encoding = Encoding::Utf8;
    int m_markBytes = 0;
};

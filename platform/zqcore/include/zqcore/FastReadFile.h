// zqFastReadFile: a file read as bytes, in pieces as large as the caller asks for, with the encoding
// that its first bytes show.
#pragma once

#include <cstdint>

#include "zqcore/File.h"

class zqFastReadFile {
public:
    // Encodings. Unknown: not looked at yet; Detect: asked to be looked at. Bytes: single-byte text
    // or no text at all (UTF-8, with or without its mark, is bytes here), the encoding in which the
    // system opens XML and binary files.
    static constexpr int EncodingUnknown = 0;
    static constexpr int EncodingBytes = 2;
    static constexpr int EncodingUTF16LE = 3;
    static constexpr int EncodingUTF16BE = 4;
    static constexpr int EncodingDetect = 7;

    zqFastReadFile() = default;
    zqFastReadFile(const zqFastReadFile&) = delete;
    zqFastReadFile& operator=(const zqFastReadFile&) = delete;

    // Opens the path for reading, the encoding as given (EncodingUnknown unless said); false when
    // the file cannot be read.
    bool Open(const char16_t* path, int encoding = EncodingUnknown);
    int GetEncoding() const { return m_encoding; }
    // Takes the encoding from the byte-order mark (UTF-16 either way round; anything else is
    // bytes) and returns it; the next Read starts again at the first byte.
    int DetermineEncoding();
    // Up to count bytes; 0 at the end.
    std::uint32_t Read(void* buffer, std::uint32_t count);
    void Close() { m_file.Close(); }

private:
    zqFile m_file;
    int m_encoding = EncodingUnknown;
};

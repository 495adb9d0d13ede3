// zqMemoryStringFile: a text file held in memory, which zqStringReader reads as it reads a file.
#pragma once

#include <cstdint>
#include <string>

class zqMemoryStringFile {
public:
    zqMemoryStringFile() = default;
    // The text, stored as UTF-8 without a byte-order mark.
    explicit zqMemoryStringFile(const char16_t* text);
    // The bytes as they are: a byte-order mark among them decides the encoding, as in a file.
    zqMemoryStringFile(const void* bytes, std::uint32_t count);

    // More text at the end, as UTF-8; a reader made later sees it.
    void Append(const char16_t* text);
    const std::string& GetBytes() const { return m_bytes; }

private:
    std::string m_bytes;
};

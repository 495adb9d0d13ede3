// zqMemoryStringFile: text kept as the bytes of a file.
#include "zqcore/MemoryStringFile.h"

#include "kestrel/BaseString.h"
#include "kestrelCore/Unicode.h"

// Holds text as UTF-8 bytes, gathered by converting each appended UTF-16 string, or taken
// unconverted from a caller's buffer, where null gives an empty file.
zqMemoryStringFile::zqMemoryStringFile(const char16_t* text) { Append(text); }

zqMemoryStringFile::zqMemoryStringFile(const void* bytes, std::uint32_t count)
    : m_bytes(bytes != nullptr ? static_cast<const char*>(bytes) : "", bytes != nullptr ? count : 0) {}

void zqMemoryStringFile::Append(const char16_t* text) {
    kestrel::NarrowString narrow;
    kestrel::util::ConvertStringtoUTF8(text, narrow, -1, false);
    if (!narrow.isEmpty()) {
        m_bytes.append(narrow.c_str(), narrow.getLength());
    }
}

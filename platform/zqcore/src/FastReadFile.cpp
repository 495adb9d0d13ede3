// zqFastReadFile: byte reads of a file and its encoding from its byte-order mark.
#include "zqcore/FastReadFile.h"

#include "kestrelCore/CatchProtocol.h"

namespace {

// Reads a file as raw bytes and tells its encoding from its first two bytes. Open takes the
// caller's encoding as it is, and DetermineEncoding replaces it with what the bytes show.
const char16_t* const kClass = u"zqFastReadFile";

}  // namespace

bool zqFastReadFile::Open(const char16_t* path, int encoding) {
    return kestrel::guarded(kClass, u"Open", [&] {
        m_encoding = encoding;
        return m_file.Open(path, zqFile::ModeRead | zqFile::ModeBinary, zqFile::EncodingUTF8, false);
    });
}

int zqFastReadFile::DetermineEncoding() {
    return kestrel::guarded(kClass, u"DetermineEncoding", [&] {
        unsigned char mark[2] = {0, 0};
        m_file.SetPosition(0);
        const std::uint32_t got = m_file.Read(mark, sizeof mark);
        // Back to the start, so the next Read gives the mark's bytes as well.
        m_file.SetPosition(0);
        // A file of fewer than two bytes cannot hold a mark and counts as plain bytes.
        if (got == 2 && mark[0] == 0xFF && mark[1] == 0xFE) {
            m_encoding = EncodingUTF16LE;
        } else if (got == 2 && mark[0] == 0xFE && mark[1] == 0xFF) {
            m_encoding = EncodingUTF16BE;
        } else {
            m_encoding = EncodingBytes;
        }
        return m_encoding;
    });
}

std::uint32_t zqFastReadFile::Read(void* buffer, std::uint32_t count) {
    // A count of 0 answers 0 without asking the file, so it does not throw even when none is open.
    return kestrel::guarded(kClass, u"Read", [&] { return count == 0 ? 0u : m_file.Read(buffer, count); });
}

// The compressing and encrypting layers of the XML byte streams and their readers.
#include "Xylem/XMLCompressedStream.h"

#include <algorithm>
#include <cstring>

#include "kestrelCore/CatchProtocol.h"
#include "kestrelCore/Exception.h"
#include "kestrelCore/Unicode.h"
#include "zqcore/BlowFish.h"

namespace {

// A cipher block of the encrypted stream: 4,096 bytes of the compressed stream and the cipher's 8.
constexpr std::uint32_t kCipherBlockSize = 4104;

[[noreturn]] void throwNoSource() { throw kestrel::Exception(u"%ls", u"helper not set"); }

// A reader's source ran dry inside the stream: a cut-off file must not read as a shorter document.
void checkComplete(const zqCompress& compress) {
    if (!compress.IsStreamComplete()) {
        throw kestrel::Exception(u"%ls", u"The compressed stream ends early");
    }
}

// Copies what the output buffer holds from the read position, refilling it until count bytes are
// copied or the stream ends.
template <class Fill>
int copyOut(unsigned char* buffer, int count, const unsigned char* output, std::uint32_t& outputCount,
            std::uint32_t& readPosition, Fill&& fill) {
    int copied = 0;
    while (copied < count) {
        if (readPosition >= outputCount) {
            fill();
            if (outputCount == 0) {
                break;
            }
        }
        const auto length = std::min<std::uint32_t>(static_cast<std::uint32_t>(count - copied),
                                                    outputCount - readPosition);
        std::memcpy(buffer + copied, output + readPosition, length);
        readPosition += length;
        copied += static_cast<int>(length);
    }
    return copied;
}

kestrel::NarrowString utf8Key(const char16_t* key) {
    kestrel::NarrowString narrow;
    kestrel::util::ConvertStringtoUTF8(key, narrow, -1, false);
    return narrow;
}

}  // namespace

// ---- CXMLCompressAdaptor

const char16_t* const CXMLCompressAdaptor::ClassName = u"CXMLCompressAdaptor";

CXMLCompressAdaptor::CXMLCompressAdaptor(CXMLWrite* sink, bool ownsSink) : m_sink(sink), m_ownsSink(ownsSink) {}

CXMLCompressAdaptor::~CXMLCompressAdaptor() {
    kestrel::guardedDestructor(ClassName, [&] {
        if (!m_closed) {
            CloseStream();
        }
    });
    if (m_ownsSink) {
        delete m_sink;
    }
}

void CXMLCompressAdaptor::Write(const unsigned char* bytes, int count) {
    kestrel::guarded(ClassName, u"Write", [&] {
        if (count <= 0) {
            return;
        }
        int status = zqCompress::StatusInputUsed;
        do {
            std::uint32_t produced = 0;
            status = m_compress.CompressStream(bytes, static_cast<std::uint32_t>(count), m_output, BufSize, produced);
            m_sink->Write(m_output, static_cast<int>(produced));
        } while (status == zqCompress::StatusOutputFull);
    });
}

void CXMLCompressAdaptor::Finish() {
    if (!m_closed) {
        CloseStream();
    }
}

void CXMLCompressAdaptor::CloseStream() {
    kestrel::guarded(ClassName, u"CloseStream", [&] {
        m_closed = true;
        int status = zqCompress::StatusInputUsed;
        do {
            std::uint32_t produced = 0;
            status = m_compress.CompressStream(nullptr, 0, m_output, BufSize, produced);
            m_sink->Write(m_output, static_cast<int>(produced));
        } while (status == zqCompress::StatusOutputFull);
    });
}

// ---- CXMLDecompressAdaptor

int CXMLDecompressAdaptor::Read(unsigned char* buffer, int count) {
    return kestrel::guarded(u"CXMLDecompressAdaptor", u"Read", [&] {
        if (m_source == nullptr) {
            throwNoSource();
        }
        return copyOut(buffer, count, m_output, m_outputCount, m_readPosition, [&] { Fill(); });
    });
}

const char16_t* CXMLDecompressAdaptor::GetSourceName() const {
    return m_source != nullptr ? m_source->GetSourceName() : nullptr;
}

void CXMLDecompressAdaptor::Fill() {
    kestrel::guarded(u"CXMLDecompressAdaptor", u"Fill", [&] {
        m_readPosition = 0;
        m_outputCount = 0;
        while (m_outputCount == 0) {
            if (m_status != zqCompress::StatusOutputFull) {
                m_inputCount = m_source->Read(m_input, static_cast<int>(BufSize));
                if (m_inputCount <= 0) {
                    m_inputCount = 0;
                    checkComplete(m_compress);
                    return;
                }
            }
            m_status = m_compress.DecompressStream(m_input, static_cast<std::uint32_t>(m_inputCount), m_output,
                                                   BufSize, m_outputCount);
        }
    });
}

// ---- CXMLEncryptAdaptor

const char16_t* const CXMLEncryptAdaptor::ClassName = u"CXMLEncryptAdaptor";

CXMLEncryptAdaptor::CXMLEncryptAdaptor(CXMLWrite* sink, bool ownsSink, const char16_t* key)
    : m_key(utf8Key(key)), m_sink(sink), m_ownsSink(ownsSink) {
    m_block.reserve(static_cast<std::uint32_t>(BufSize));
}

CXMLEncryptAdaptor::~CXMLEncryptAdaptor() {
    kestrel::guardedDestructor(ClassName, [&] {
        if (!m_closed) {
            CloseStream();
        }
    });
    if (m_ownsSink) {
        delete m_sink;
    }
}

void CXMLEncryptAdaptor::Write(const unsigned char* bytes, int count) {
    kestrel::guarded(ClassName, u"Write", [&] {
        if (count > 0) {
            CompressAndPass(bytes, count);
        }
    });
}

void CXMLEncryptAdaptor::Finish() {
    if (!m_closed) {
        CloseStream();
    }
}

void CXMLEncryptAdaptor::CompressAndPass(const unsigned char* bytes, int count) {
    int status = zqCompress::StatusInputUsed;
    do {
        std::uint32_t produced = 0;
        status = m_compress.CompressStream(bytes, static_cast<std::uint32_t>(count), m_output, BufSize, produced);
        EncryptBufferWrite(m_output, produced);
    } while (status == zqCompress::StatusOutputFull);
}

void CXMLEncryptAdaptor::EncryptBufferWrite(const unsigned char* bytes, std::uint32_t count) {
    while (count > 0) {
        const std::uint32_t held = m_block.getSize();
        const auto length = std::min<std::uint32_t>(count, static_cast<std::uint32_t>(BufSize) - held);
        m_block.resize(held + length);
        std::memcpy(&m_block[held], bytes, length);
        bytes += length;
        count -= length;
        if (m_block.getSize() == BufSize) {
            zqBlowFish::Encrypt(m_key.c_str(), &m_block[0], m_block.getSize(), m_block);
            m_sink->Write(&m_block[0], static_cast<int>(m_block.getSize()));
            m_block.resize(0);
        }
    }
}

void CXMLEncryptAdaptor::CloseStream() {
    kestrel::guarded(ClassName, u"CloseStream", [&] {
        m_closed = true;
        CompressAndPass(nullptr, 0);
        if (m_block.getSize() > 0) {
            kestrel::Array<unsigned char> last;
            zqBlowFish::Encrypt(m_key.c_str(), &m_block[0], m_block.getSize(), last);
            m_sink->Write(&last[0], static_cast<int>(last.getSize()));
            m_block.resize(0);
        }
    });
}

// ---- CXMLDecryptAdapter

CXMLDecryptAdapter::CXMLDecryptAdapter(CXMLRead* source, const char16_t* key)
    : m_key(utf8Key(key)), m_source(source) {}

CXMLDecryptAdapter::CXMLDecryptAdapter(CXMLRead* source, const char* key) : m_key(key), m_source(source) {}

int CXMLDecryptAdapter::Read(unsigned char* buffer, int count) {
    return kestrel::guarded(u"CXMLDecryptAdaptor", u"Read", [&] {
        if (m_source == nullptr) {
            throwNoSource();
        }
        return copyOut(buffer, count, m_output, m_outputCount, m_readPosition, [&] { Fill(); });
    });
}

const char16_t* CXMLDecryptAdapter::GetSourceName() const {
    return m_source != nullptr ? m_source->GetSourceName() : nullptr;
}

void CXMLDecryptAdapter::Fill() {
    kestrel::guarded(u"CXMLDecryptAdaptor", u"Fill", [&] {
        m_readPosition = 0;
        m_outputCount = 0;
        while (m_outputCount == 0) {
            if (m_status != zqCompress::StatusOutputFull) {
                // One whole cipher block, however the source hands it over; a shorter one only at
                // the end of the stream.
                m_encrypted.resize(kCipherBlockSize);
                std::uint32_t arrived = 0;
                while (arrived < kCipherBlockSize) {
                    const int got = m_source->Read(&m_encrypted[arrived], static_cast<int>(kCipherBlockSize - arrived));
                    if (got <= 0) {
                        break;
                    }
                    arrived += static_cast<std::uint32_t>(got);
                }
                if (arrived == 0) {
                    checkComplete(m_compress);
                    return;
                }
                if (!zqBlowFish::Decrypt(m_key.c_str(), &m_encrypted[0], arrived, m_decrypted)) {
                    throw kestrel::Exception(u"%ls", u"Error decrypting input buffer");
                }
            }
            const std::uint32_t size = m_decrypted.getSize();
            m_status = m_compress.DecompressStream(size > 0 ? &m_decrypted[0] : nullptr, size, m_output, BufSize,
                                                   m_outputCount);
        }
    });
}

// The compressed and encrypted layers of the XML byte streams: CXMLCompressAdaptor and
// CXMLDecompressAdaptor (a gzip stream, RFC 1952), CXMLEncryptAdaptor and CXMLDecryptAdapter (that
// gzip stream in blocks of 4,096 bytes, each enciphered by itself).
#pragma once

#include <cstdint>

#include "Xylem/XMLStream.h"
#include "kestrel/Array.h"
#include "kestrel/BaseString.h"
#include "zqcore/Compress.h"

// The compressed stream is exactly the compressor's gzip output for the document's bytes, with no
// header, marker or length of its own; the reader is told by its caller that a stream is
// compressed (".xml.gz" files).
//
// A writing layer is finished by Finish, or else by its destructor. A caller that needs to know
// that the stream was completed calls Finish, which throws on failure; the destructor can only
// report a failure to the error log.
class CXMLCompressAdaptor : public CXMLWrite {
public:
    static constexpr std::uint64_t BufSize = 4096;
    static const char16_t* const ClassName;  // "CXMLCompressAdaptor"

    // With ownsSink the sink is destroyed, after the end of the stream was written to it, when the
    // adaptor goes.
    CXMLCompressAdaptor(CXMLWrite* sink, bool ownsSink);
    CXMLCompressAdaptor(const CXMLCompressAdaptor&) = delete;
    CXMLCompressAdaptor& operator=(const CXMLCompressAdaptor&) = delete;
    ~CXMLCompressAdaptor() override;

    // Nothing for a count of 0 or less.
    void Write(const unsigned char* bytes, int count) override;
    // Writes the end of the stream; once.
    void Finish();

private:
    void CloseStream();

    unsigned char m_output[BufSize];
    zqCompress m_compress{1, true, false};
    CXMLWrite* m_sink;
    bool m_ownsSink;
    bool m_closed = false;
};

// Reads the document out of a compressed source. Damaged data throws "The compressed data is
// damaged: %hs"; a source that ends inside the stream throws "The compressed stream ends early".
// An empty source is an empty document.
class CXMLDecompressAdaptor : public CXMLRead {
public:
    static constexpr std::uint32_t BufSize = 4096;

    CXMLDecompressAdaptor() = default;
    // The source is borrowed.
    explicit CXMLDecompressAdaptor(CXMLRead* source) : m_source(source) {}
    CXMLDecompressAdaptor(const CXMLDecompressAdaptor&) = delete;
    CXMLDecompressAdaptor& operator=(const CXMLDecompressAdaptor&) = delete;
    void SetReadAdaptor(CXMLRead* source) { m_source = source; }

    // Throws "helper not set" without a source.
    int Read(unsigned char* buffer, int count) override;
    const char16_t* GetSourceName() const override;

private:
    void Fill();

    unsigned char m_input[BufSize];
    unsigned char m_output[BufSize];
    int m_inputCount = 0;
    std::uint32_t m_outputCount = 0;
    std::uint32_t m_readPosition = 0;
    int m_status = zqCompress::StatusInputUsed;
    zqCompress m_compress{1, true, false};
    CXMLRead* m_source = nullptr;
};

// The encrypted stream: the gzip stream of the document cut into blocks of 4,096 bytes, each
// enciphered by itself under the key text (zqBlowFish over blocks) and written the moment it is
// full: 4,104 bytes per full block, and a last, shorter block for the 1 to 4,095 bytes left (none
// when the compressed length is a multiple of 4,096). No header, count or length.
class CXMLEncryptAdaptor : public CXMLWrite {
public:
    static constexpr std::uint64_t BufSize = 4096;
    static const char16_t* const ClassName;  // "CXMLEncryptAdaptor"

    // The key is used as UTF-8 and never written anywhere else.
    CXMLEncryptAdaptor(CXMLWrite* sink, bool ownsSink, const char16_t* key);
    CXMLEncryptAdaptor(const CXMLEncryptAdaptor&) = delete;
    CXMLEncryptAdaptor& operator=(const CXMLEncryptAdaptor&) = delete;
    ~CXMLEncryptAdaptor() override;

    // Nothing for a count of 0 or less.
    void Write(const unsigned char* bytes, int count) override;
    // Writes the end of the stream and its last block; once.
    void Finish();

private:
    // Compresses the bytes (0 bytes end the stream) and passes the output on in blocks.
    void CompressAndPass(const unsigned char* bytes, int count);
    // Appends compressed bytes to the block, writing each block as it fills.
    void EncryptBufferWrite(const unsigned char* bytes, std::uint32_t count);
    void CloseStream();

    unsigned char m_output[BufSize];
    kestrel::Array<unsigned char> m_block;
    kestrel::NarrowString m_key;
    zqCompress m_compress{1, true, false};
    CXMLWrite* m_sink;
    bool m_ownsSink;
    bool m_closed = false;
};

// Reads the document out of an encrypted source; the source may hand over the cipher blocks in
// pieces of any size. A block that does not decipher under the key (another key, or a changed or
// cut block) throws "Error decrypting input buffer".
class CXMLDecryptAdapter : public CXMLRead {
public:
    static constexpr std::uint32_t BufSize = 4096;

    // The source is borrowed; a wide key is used as UTF-8.
    CXMLDecryptAdapter(CXMLRead* source, const char16_t* key);
    CXMLDecryptAdapter(CXMLRead* source, const char* key);
    CXMLDecryptAdapter(const CXMLDecryptAdapter&) = delete;
    CXMLDecryptAdapter& operator=(const CXMLDecryptAdapter&) = delete;
    void SetReadAdapter(CXMLRead* source) { m_source = source; }

    // Throws "helper not set" without a source.
    int Read(unsigned char* buffer, int count) override;
    const char16_t* GetSourceName() const override;

private:
    void Fill();

    kestrel::Array<unsigned char> m_decrypted;
    kestrel::Array<unsigned char> m_encrypted;
    unsigned char m_output[BufSize];
    std::uint32_t m_outputCount = 0;
    std::uint32_t m_readPosition = 0;
    int m_status = zqCompress::StatusInputUsed;
    zqCompress m_compress{1, true, false};
    kestrel::NarrowString m_key;
    CXMLRead* m_source = nullptr;
};

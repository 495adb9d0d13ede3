// The plain byte sources and sinks of the XML reader and writer: byte arrays and files.
#include "Xylem/XMLStream.h"

#include <algorithm>
#include <cstring>

#include "kestrel/OnFailure.h"
#include "kestrelCore/CatchProtocol.h"
#include "zqcore/ReplacingFile.h"

CXMLByteArrayReadAdaptor::CXMLByteArrayReadAdaptor(const kestrel::Array<unsigned char>& bytes) {
    if (bytes.getSize() > 0) {
        m_current = &bytes[0];
        m_end = m_current + bytes.getSize();
    }
}

int CXMLByteArrayReadAdaptor::Read(unsigned char* buffer, int count) {
    if (count <= 0 || m_current == m_end) {
        return 0;
    }
    const auto length = static_cast<int>(std::min<std::ptrdiff_t>(count, m_end - m_current));
    std::memcpy(buffer, m_current, static_cast<std::size_t>(length));
    m_current += length;
    return length;
}

CXMLFileReadAdaptor::CXMLFileReadAdaptor(const char16_t* path) : m_sourceName(path) {
    m_file.Open(path, zqFile::ModeRead, zqFile::EncodingUTF8, true);
}

CXMLFileReadAdaptor::~CXMLFileReadAdaptor() {
    kestrel::guardedDestructor(u"CXMLFileReadAdaptor", [&] { m_file.Close(); });
}

bool CXMLFileReadAdaptor::Open(const char16_t* path, bool compressed) {
    const int mode = compressed ? zqFile::ModeRead | zqFile::ModeBinary : zqFile::ModeRead;
    return m_file.Open(path, mode, zqFile::EncodingUTF8, true);
}

void CXMLFileReadAdaptor::Close() {
    kestrel::guarded(u"CXMLFileReadAdaptor", u"Close", [&] { m_file.Close(); });
}

int CXMLFileReadAdaptor::Read(unsigned char* buffer, int count) {
    if (count <= 0) {
        return 0;
    }
    return static_cast<int>(m_file.Read(buffer, static_cast<std::uint32_t>(count)));
}

CXMLByteArrayWriteAdaptor::CXMLByteArrayWriteAdaptor(kestrel::Array<unsigned char>& bytes) : m_bytes(bytes) {
    m_bytes.resize(0);
}

void CXMLByteArrayWriteAdaptor::Write(const unsigned char* bytes, int count) {
    if (count <= 0) {
        return;
    }
    // An array that has the room (one used before) takes the bytes in place, without clearing
    // the slots first; one without grows.
    unsigned char* slots = m_bytes.appendInPlace(static_cast<std::uint32_t>(count));
    if (slots == nullptr) {
        const std::uint32_t at = m_bytes.getSize();
        m_bytes.resize(at + static_cast<std::uint32_t>(count));
        slots = &m_bytes[at];
    }
    std::memcpy(slots, bytes, static_cast<std::size_t>(count));
}

CXMLFileWriteAdaptor::CXMLFileWriteAdaptor(const char16_t* path, bool compressed) { OpenFilePath(path, compressed); }

CXMLFileWriteAdaptor::CXMLFileWriteAdaptor(zqFile& file) { SetOpenFileReference(file); }

CXMLFileWriteAdaptor::~CXMLFileWriteAdaptor() {
    kestrel::guardedDestructor(u"CXMLFileWriteAdaptor", [&] { CleanUpFile(); });
}

void CXMLFileWriteAdaptor::Write(const unsigned char* bytes, int count) {
    if (m_file != nullptr && count > 0) {
        m_file->Write(bytes, static_cast<std::uint32_t>(count));
    }
}

void CXMLFileWriteAdaptor::Commit() {
    kestrel::guarded(u"CXMLFileWriteAdaptor", u"Commit", [&] {
        if (m_ownFile != nullptr) {
            m_ownFile->SetSyncOnClose(m_syncOnClose);
            m_ownFile->Commit();
        }
    });
}

void CXMLFileWriteAdaptor::OpenFilePath(const char16_t* path, bool) {
    CleanUpFile();
    auto* file = new zqReplacingFile;
    const kestrel::OnFailure dropFile([file] { delete file; });
    file->Open(path);
    m_ownFile = file;
    m_file = file;
}

void CXMLFileWriteAdaptor::SetOpenFileReference(zqFile& file) {
    CleanUpFile();
    m_file = &file;
}

void CXMLFileWriteAdaptor::CleanUpFile() {
    zqReplacingFile* own = m_ownFile;
    m_ownFile = nullptr;
    m_file = nullptr;
    // An uncommitted file of the adaptor's own is discarded by its destructor.
    delete own;
}

// CXMLRead and CXMLWrite, the byte source and sink of the XML reader and writer, and their plain
// adaptors over byte arrays and files.
#pragma once

#include <cstdint>

#include "kestrel/Array.h"
#include "kestrel/BaseString.h"
#include "zqcore/File.h"

class zqReplacingFile;

// A byte source. Read delivers at most count bytes and answers how many; 0 means the source is
// exhausted (and stays so). GetSourceName names the source for messages, or is null.
class CXMLRead {
public:
    CXMLRead() = default;
    CXMLRead(const CXMLRead&) = default;
    CXMLRead& operator=(const CXMLRead&) = default;
    virtual ~CXMLRead() = default;
    virtual int Read(unsigned char* buffer, int count) = 0;
    virtual const char16_t* GetSourceName() const = 0;
};

// A byte sink.
class CXMLWrite {
public:
    CXMLWrite() = default;
    CXMLWrite(const CXMLWrite&) = default;
    CXMLWrite& operator=(const CXMLWrite&) = default;
    virtual void Write(const unsigned char* bytes, int count) = 0;
    virtual ~CXMLWrite() = default;
};

// Reads the caller's array from its first to its last byte; the array must outlive the adaptor.
class CXMLByteArrayReadAdaptor : public CXMLRead {
public:
    explicit CXMLByteArrayReadAdaptor(const kestrel::Array<unsigned char>& bytes);
    int Read(unsigned char* buffer, int count) override;
    const char16_t* GetSourceName() const override { return nullptr; }

private:
    const unsigned char* m_current = nullptr;
    const unsigned char* m_end = nullptr;
};

// Reads a file of its own, closed when the adaptor goes.
class CXMLFileReadAdaptor : public CXMLRead {
public:
    // Nothing open, no source name.
    CXMLFileReadAdaptor() = default;
    // Opens the path for reading, throwing when it cannot; the path names the source.
    explicit CXMLFileReadAdaptor(const char16_t* path);
    ~CXMLFileReadAdaptor() override;
    // Opens the path (in byte mode for a compressed or encrypted stream, which changes nothing on
    // Linux); the result of zqFile::Open, which throws when it cannot open. The source name is kept.
    bool Open(const char16_t* path, bool compressed);
    // The file context the file is opened through (null for none); given before Open.
    void SetContext(kestrel::iFileContext* context) { m_file.SetContext(context); }
    void Close();
    int Read(unsigned char* buffer, int count) override;
    const char16_t* GetSourceName() const override { return m_sourceName.c_str(); }

private:
    zqFile m_file;
    kestrel::WideString m_sourceName;
};

// Appends to the caller's array, which it empties when it is made.
class CXMLByteArrayWriteAdaptor : public CXMLWrite {
public:
    explicit CXMLByteArrayWriteAdaptor(kestrel::Array<unsigned char>& bytes);
    void Write(const unsigned char* bytes, int count) override;

private:
    kestrel::Array<unsigned char>& m_bytes;
};

// Writes a file. Made with a path, it writes a new file beside the target that replaces the target
// only at Commit; without Commit (a failed write) the target keeps what it held and the new file is
// removed. Made with an open file, it writes to that file and never closes it.
class CXMLFileWriteAdaptor : public CXMLWrite {
public:
    // compressed only marks a byte stream, which changes nothing on Linux. Throws when the file
    // cannot be made.
    CXMLFileWriteAdaptor(const char16_t* path, bool compressed);
    explicit CXMLFileWriteAdaptor(zqFile& file);
    CXMLFileWriteAdaptor(const CXMLFileWriteAdaptor&) = delete;
    CXMLFileWriteAdaptor& operator=(const CXMLFileWriteAdaptor&) = delete;
    ~CXMLFileWriteAdaptor() override;

    void Write(const unsigned char* bytes, int count) override;
    // Used when the adaptor's own file is closed.
    void SetSyncOnClose(bool sync) { m_syncOnClose = sync; }
    // Closes the adaptor's own file and puts it in the target's place (nothing for a borrowed
    // file). Throws when the file cannot be completed; the target is then unchanged.
    void Commit();

private:
    void OpenFilePath(const char16_t* path, bool compressed);
    void SetOpenFileReference(zqFile& file);
    // Lets go of the file: the adaptor's own uncommitted file is discarded, a borrowed one is left
    // open and untouched.
    void CleanUpFile();

    zqFile* m_file = nullptr;
    // The adaptor's own file, when it made one (m_file then points to it).
    zqReplacingFile* m_ownFile = nullptr;
    bool m_syncOnClose = false;
};

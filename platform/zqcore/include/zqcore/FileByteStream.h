// zqFileByteOutputStream and zqFileByteInputStream: buffered kestrel byte streams over files.
#pragma once

#include <cstdint>
#include <memory>

#include "kestrel/BaseString.h"
#include "kestrel/ByteStream.h"

// Writes a file through a buffer, so that the codings' small writes cost no system call each.
// The file is created, or emptied when it exists. m_version starts at zqCurrentStreamVersion.
// Call close to learn whether the last bytes reached the file: the destructor closes too, but can
// only log a failure.
class zqFileByteOutputStream : public kestrel::iByteOutputStream {
public:
    // path: UTF-8.
    explicit zqFileByteOutputStream(const char* path);
    ~zqFileByteOutputStream() override;
    zqFileByteOutputStream(const zqFileByteOutputStream&) = delete;
    zqFileByteOutputStream& operator=(const zqFileByteOutputStream&) = delete;

    void write(const void* data, std::uint32_t count) override;
    // Hands the buffered bytes to the file.
    void flush();
    // Flushes and closes the file; a closed stream refuses writes. Closing twice does nothing.
    void close();

private:
    void writeToFile(const unsigned char* data, std::uint64_t count);

    kestrel::NarrowString m_path;
    int m_descriptor = -1;
    std::unique_ptr<unsigned char[]> m_buffer;
    std::uint32_t m_used = 0;
};

// Reads a file through a buffer. m_version starts at zqCurrentStreamVersion; set it to the version
// the file was written with. A regular file tells how many bytes remain; other files (pipes,
// devices) do not.
class zqFileByteInputStream : public kestrel::iByteInputStream {
public:
    // path: UTF-8.
    explicit zqFileByteInputStream(const char* path);
    ~zqFileByteInputStream() override;
    zqFileByteInputStream(const zqFileByteInputStream&) = delete;
    zqFileByteInputStream& operator=(const zqFileByteInputStream&) = delete;

    std::uint32_t read(void* buffer, std::uint32_t count) override;
    int readByte(unsigned char& byte) override;
    std::int64_t bytesRemaining() const override;
    // Closing twice does nothing; a closed stream refuses reads.
    void close();

private:
    bool refill();
    std::uint64_t readFromFile(unsigned char* target, std::uint64_t count);

    kestrel::NarrowString m_path;
    int m_descriptor = -1;
    std::unique_ptr<unsigned char[]> m_buffer;
    std::uint32_t m_begin = 0;
    std::uint32_t m_end = 0;
    // The file's size when opened, or kUnknownRemaining; and the bytes delivered so far.
    std::int64_t m_fileSize = kUnknownRemaining;
    std::int64_t m_delivered = 0;
};

// zqByteStreamCache: one stream of bytes, held in memory up to a limit and beyond it in a file.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "kestrel/BaseString.h"

// Bytes are appended and read back from any position. While the stream stays within the limit it
// is held in memory; the write that would pass the limit moves it into a new file of the given
// folder (made exclusively, mode 0600, see zqFile::GetTempFileNameW), where it grows from then on.
// The file is removed when the cache goes.
class zqByteStreamCache {
public:
    zqByteStreamCache(std::size_t memoryLimit, const char16_t* folder);
    ~zqByteStreamCache();
    zqByteStreamCache(const zqByteStreamCache&) = delete;
    zqByteStreamCache& operator=(const zqByteStreamCache&) = delete;

    // Appends the bytes; throws "Unable to write the byte cache file %hs: %hs" when the file cannot
    // be made or written.
    void Write(const void* data, std::size_t count);
    // Moves the stream into its file now, as a write past the limit would; every later write goes
    // there. Nothing when it is there already; throws as Write does.
    void MoveToFile();
    // Whether a write of count bytes now would move the stream into its file.
    bool WouldMoveToFile(std::size_t count) const { return m_fd < 0 && m_length + count > m_limit; }
    // Copies up to count bytes from the position into buffer; returns how many there were.
    std::size_t Read(std::uint64_t position, void* buffer, std::size_t count) const;
    std::uint64_t GetLength() const { return m_length; }
    // Whether the bytes have moved to the file, and its path (empty while in memory).
    bool IsInFile() const { return m_fd >= 0; }
    const kestrel::WideString& GetFilePath() const { return m_path; }

private:
    void spill();
    void writeToFile(std::uint64_t position, const void* data, std::size_t count);

    std::size_t m_limit;
    kestrel::WideString m_folder;
    std::vector<unsigned char> m_memory;
    std::uint64_t m_length = 0;
    kestrel::WideString m_path;
    int m_fd = -1;
};

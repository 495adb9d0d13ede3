// CJsonCharSource: the characters of a file interface for the JSON scanner, read a block at a time.
#pragma once

#include "kestrel/iFileInterface.h"
#include "zqbaseclient/JsonParser.h"

// The file is read through its wide ReadString a line or a block at a time, never one call per
// character; so the file's own position runs ahead of what the scanner has taken. Two slots come
// before and after the file's characters: a "{" in front and a "}" behind, which ResetStream puts
// there to make bare members read as one object.
class CJsonCharSource final : public cajun::json::CharSource {
public:
    // The file is not owned and must not be null.
    explicit CJsonCharSource(kestrel::iFileInterface* file);
    CJsonCharSource(const CJsonCharSource&) = delete;
    CJsonCharSource& operator=(const CJsonCharSource&) = delete;

    bool EndOfStream() override;
    // 0 at the end.
    char16_t Peek() override;
    char16_t Get() override;
    // The rest of the block; none while the "{" in front waits, nor after the file's end.
    std::u16string_view Buffered() override;
    void Skip(std::size_t count) override;

    // Drops the braces that an earlier EncloseInBraces put around the content; the file's own
    // characters already read stay to be read.
    void ClearSlots();
    // The rest reads as "{", the content, and "}" once the file has ended.
    void EncloseInBraces();

private:
    static constexpr int kBlockSize = 4096;

    // True when a character of the file is waiting in the block, reading the next block if need be.
    bool fill();

    kestrel::iFileInterface* m_file;
    // One more unit than the block, for the terminator that ReadString writes.
    char16_t m_block[kBlockSize + 1] = {};
    int m_length = 0;
    int m_next = 0;
    bool m_frontFull = false;
    bool m_trailingFull = false;
};

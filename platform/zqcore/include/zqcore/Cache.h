// zqByteArrayCache and zqCache: a store of byte records in a temporary file, and a store of node
// trees as numbered records.
#pragma once

#include <cstdint>

#include "kestrel/Array.h"
#include "kestrel/BaseString.h"
#include "kestrel/Ptr.h"
#include "kestrel/iNode.h"

namespace kestrel {
struct iContext;
}

// Byte records numbered from 0 in the order they are added, kept in one unnamed file of the
// temporary folder (opened with O_TMPFILE, or made and removed at once), so that large runs do not
// hold them in memory and nothing is left behind when the process ends. The file is made with the
// first record; without a folder set, the user's temporary folder (zqVltDir) is used.
class zqByteArrayCache {
public:
    zqByteArrayCache() = default;
    ~zqByteArrayCache();
    zqByteArrayCache(const zqByteArrayCache&) = delete;
    zqByteArrayCache& operator=(const zqByteArrayCache&) = delete;

    // Records already added stay where they are; the next new file is made in the folder.
    void SetTempDirectory(const char16_t* folder);
    const kestrel::WideString& GetTempDirectory() const { return m_folder; }

    // Drops every record and the file.
    void Clear();
    // The new record's number.
    std::uint32_t Add(const void* data, std::uint32_t count);
    // bytes receives the record; a number not below GetCount throws InvalidIndexException.
    void Get(std::uint32_t index, kestrel::Array<unsigned char>& bytes) const;
    std::uint32_t GetCount() const { return m_lengths.getSize(); }

private:
    void openFile();

    kestrel::WideString m_folder;
    int m_descriptor = -1;
    std::uint64_t m_end = 0;
    kestrel::Array<std::uint64_t> m_offsets;
    kestrel::Array<std::uint32_t> m_lengths;
};

// Records are node trees in their binary form (class tag, then the node's own serialize), kept in
// the byte-array store's file, so that a long run does not hold them all in memory; what is stored is
// the tree as it was when saved, so the caller may go on changing or reusing its node. The sequence is
// AddNode then SaveRecord to store, GetRecord then GetNode to take a record back. GetRecord reads the
// record into a new tree, made by class tag from the classes already loaded; GetNode hands out that
// tree itself, so changes made to it are seen by the next GetNode until another GetRecord, and are
// not written back.
class zqCache {
public:
    zqCache() = default;
    zqCache(const zqCache&) = delete;
    zqCache& operator=(const zqCache&) = delete;

    // Drops every record (and the byte records of the store). The context is not needed here.
    void Clear(const kestrel::iContext* context);
    // The node whose tree the next SaveRecord stores (null forgets it).
    void AddNode(kestrel::iNode* node);
    // Stores the added node's tree as the next record and forgets the node; throws "No node was added
    // to the cache" without one.
    void SaveRecord();
    // Reads a record for GetNode; a number not below GetCount throws InvalidIndexException, a record
    // that does not read back whole throws and leaves nothing selected.
    void GetRecord(std::uint32_t index);
    // node receives the selected record's tree; throws "No record of the cache is selected" before
    // any GetRecord (or after Clear).
    void GetNode(kestrel::Ptr<kestrel::iNode>& node) const;
    // The records saved since the last Clear.
    std::uint32_t GetCount() const { return m_bytes.GetCount(); }

    zqByteArrayCache& GetByteArrayCache() { return m_bytes; }

private:
    kestrel::Ptr<kestrel::iNode> m_added;
    kestrel::Ptr<kestrel::iNode> m_selected;
    zqByteArrayCache m_bytes;
};

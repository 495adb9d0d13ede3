// zqByteArrayCache over an unnamed temporary file, and zqCache over the binary forms of node trees.
#include "zqcore/Cache.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdlib>

#include "kestrel/ByteStream.h"
#include "kestrel/Class.h"
#include "kestrel/ClassTag.h"
#include "kestrel/ObjPtr.h"
#include "kestrelCore/CatchProtocol.h"
#include "kestrelCore/Exception.h"
#include "kestrelCore/ExceptionKinds.h"
#include "kestrelCore/SystemErrorMessages.h"
#include "kestrelCore/Unicode.h"
#include "zqcore/MemoryByteStream.h"
#include "zqcore/VltDir.h"

namespace {

// Keeps node trees as binary records in a nameless temporary file and rebuilds them by index.
// AddNode holds a node and SaveRecord turns it into bytes, which zqByteArrayCache appends to its
// file; GetRecord reads one record back into a new node, which GetNode then hands out. Records are
// numbered from 0 in the order they were saved. The file is made by the first Add and lives as
// long as its descriptor, so Clear drops the records and the disk space together. A system call
// that fails is thrown as an exception with the system's own text.
[[noreturn]] void throwSystemError(const char* what, int code) {
    kestrel::WideString reason;
    kestrel::util::FormatErrorMsg(code, reason);
    throw kestrel::Exception("%hs: %ls", what, reason.isNull() ? u"unknown error" : reason.c_str());
}

// Opens a file in the folder that no other process can reach by name: O_TMPFILE where the file
// system has it, else a file made under a unique name and removed at once.
int openUnnamedFile(const kestrel::NarrowString& folder) {
    int descriptor = ::open(folder.c_str(), O_TMPFILE | O_RDWR | O_CLOEXEC, 0600);
    if (descriptor >= 0) {
        return descriptor;
    }
    // Reached after a failure of any kind, not just a missing O_TMPFILE, so a folder that does not
    // exist or cannot be written is reported by the mkostemp below.
    kestrel::NarrowString pattern = folder;
    pattern += "/zqcache.XXXXXX";
    // mkostemp writes the chosen name over the X's in place, so pattern afterwards holds the name
    // that unlink needs.
    descriptor = ::mkostemp(pattern.getBuffer(), O_CLOEXEC);
    if (descriptor < 0) {
        throwSystemError("Unable to make the cache file", errno);
    }
    ::unlink(pattern.c_str());
    return descriptor;
}

}  // namespace

// ---- zqByteArrayCache

zqByteArrayCache::~zqByteArrayCache() {
    kestrel::guardedDestructor(u"zqByteArrayCache", [this] { Clear(); });
}

// Takes effect when the next file is made: one that is already open stays in its folder until
// Clear.
void zqByteArrayCache::SetTempDirectory(const char16_t* folder) {
    kestrel::guarded(u"zqByteArrayCache", u"SetTempDirectory", [&] { m_folder = folder; });
}

void zqByteArrayCache::Clear() {
    kestrel::guarded(u"zqByteArrayCache", u"Clear", [&] {
        // With both lists empty and m_end at 0, the next Add starts a new file and answers index 0
        // again.
        m_offsets.resize(0);
        m_lengths.resize(0);
        m_end = 0;
        if (m_descriptor >= 0) {
            ::close(m_descriptor);
            // Marks the file as closed, so that the next Add opens a new one and a second Clear
            // closes nothing.
            m_descriptor = -1;
        }
    });
}

void zqByteArrayCache::openFile() {
    kestrel::WideString folder = m_folder;
    if (folder.isEmpty()) {
        zqVltDir::GetUserTempDirectory(folder);
    }
    kestrel::NarrowString narrow;
    kestrel::util::ConvertStringtoUTF8(folder.c_str(), narrow, -1, false);
    m_descriptor = openUnnamedFile(narrow);
}

// Appends count bytes as one record and answers its index. After a Clear, adding 10 bytes and then
// 5 gives offsets 0 and 10, lengths 10 and 5, m_end 15 and the answers 0 and 1. A count of 0 makes
// an empty record with an index of its own, and data is then not read.
std::uint32_t zqByteArrayCache::Add(const void* data, std::uint32_t count) {
    return kestrel::guarded(u"zqByteArrayCache", u"Add", [&] {
        if (m_descriptor < 0) {
            openFile();
        }
        const unsigned char* bytes = static_cast<const unsigned char*>(data);
        std::uint32_t written = 0;
        while (written < count) {
            // pwrite may take fewer bytes than asked, so the loop goes on from what was written.
            // It names its place itself, so the descriptor's own position plays no part.
            const ssize_t done = ::pwrite(m_descriptor, bytes + written, count - written,
                                          static_cast<off_t>(m_end + written));
            if (done < 0) {
                if (errno == EINTR) {
                    continue;
                }
                throwSystemError("Unable to write to the cache file", errno);
            }
            written += static_cast<std::uint32_t>(done);
        }
        m_offsets.add(m_end);
        m_lengths.add(count);
        // Moves only after the whole record is written: when a write throws halfway, m_end still
        // points at the record's start and the next Add writes over the partial bytes.
        m_end += count;
        return m_lengths.getSize() - 1;
    });
}

// Fills bytes with the record, resized to its exact length. An index at or past the number of
// records throws before bytes is touched.
void zqByteArrayCache::Get(std::uint32_t index, kestrel::Array<unsigned char>& bytes) const {
    kestrel::guarded(u"zqByteArrayCache", u"Get", [&] {
        if (index >= m_lengths.getSize()) {
            throw kestrel::InvalidIndexException(static_cast<int>(index), static_cast<int>(m_lengths.getSize()) - 1);
        }
        const std::uint32_t count = m_lengths[index];
        bytes.resize(count);
        std::uint32_t read = 0;
        while (read < count) {
            const ssize_t done = ::pread(m_descriptor, &bytes[0] + read, count - read,
                                         static_cast<off_t>(m_offsets[index] + read));
            if (done < 0 && errno == EINTR) {
                continue;
            }
            // A result of 0 means the file ends inside the record. errno is not set then, so EIO
            // stands in for it.
            if (done <= 0) {
                throwSystemError("Unable to read the cache file", done < 0 ? errno : EIO);
            }
            read += static_cast<std::uint32_t>(done);
        }
    });
}

// ---- zqCache

void zqCache::Clear(const kestrel::iContext*) {
    kestrel::guarded(u"zqCache", u"Clear", [&] {
        // Drops the node waiting to be saved and the selected one as well as the records, so
        // GetNode throws until another GetRecord succeeds.
        m_added = nullptr;
        m_selected = nullptr;
        m_bytes.Clear();
    });
}

// Holds one node at a time: a second call before SaveRecord replaces the first node. Nothing is
// written yet, so the record shows the node as it is when SaveRecord runs.
void zqCache::AddNode(kestrel::iNode* node) {
    kestrel::guarded(u"zqCache", u"AddNode", [&] { m_added = node; });
}

void zqCache::SaveRecord() {
    kestrel::guarded(u"zqCache", u"SaveRecord", [&] {
        if (m_added.get() == nullptr) {
            throw kestrel::Exception(u"No node was added to the cache");
        }
        kestrel::Array<unsigned char> bytes;
        zqMemoryByteOutputStream out(bytes);
        // The class name goes first because GetRecord must make an object of that class before it
        // can read the rest.
        out.writeString(m_added->getClassTag().getName());
        m_added->serialize(out);
        m_bytes.Add(bytes.getSize() > 0 ? &bytes[0] : nullptr, bytes.getSize());
        // Cleared only after the record is stored, so a failed save leaves the node in place for
        // another try, and a second SaveRecord without a new AddNode throws.
        m_added = nullptr;
    });
}

void zqCache::GetRecord(std::uint32_t index) {
    kestrel::guarded(u"zqCache", u"GetRecord", [&] {
        // Deselected first, so that a failed read leaves no selection rather than the node of an
        // earlier record.
        m_selected = nullptr;
        kestrel::Array<unsigned char> bytes;
        m_bytes.Get(index, bytes);
        zqMemoryByteInputStream in(bytes);
        kestrel::NarrowString className;
        in.readString(className);
        kestrel::ObjPtr<kestrel::Object> made(kestrel::newBoundInstance(className.isNull() ? "" : className.c_str()));
        kestrel::Ptr<kestrel::iNode> node(static_cast<kestrel::iNode*>(made->getAs(kestrel::iNode::Tag())));
        // Given up only once node holds the same object; until then made owns it.
        made.release();
        node->deserialize(in);
        // Bytes left over mean that deserialize read less than serialize wrote, so the node cannot
        // be trusted to be whole and is not selected.
        if (in.bytesRemaining() != 0) {
            throw kestrel::Exception(u"Cache record %u does not end where its node does", index);
        }
        m_selected = node;
    });
}

void zqCache::GetNode(kestrel::Ptr<kestrel::iNode>& node) const {
    kestrel::guarded(u"zqCache", u"GetNode", [&] {
        if (m_selected.get() == nullptr) {
            throw kestrel::Exception(u"No record of the cache is selected");
        }
        // Repeated calls give the same node, not a copy, until GetRecord or Clear changes the
        // selection.
        node = m_selected;
    });
}

// zqReplacingFile: a file written under a temporary name beside its target and renamed over the
// target only when it is complete, so that a failed write never leaves a half-written file.
#pragma once

#include "kestrel/BaseString.h"
#include "zqcore/File.h"

// Open makes a new file "<target>.tmp-<random>" in the target's folder (never an existing file or
// link) and opens it for writing; the writer then uses it as any zqFile. It has the target's
// permission bits when the target exists, else the bits any new file gets under the user's umask;
// with ownerOnly it is readable and writable by its owner alone (0600) either way. Commit closes it (to the disk as well after
// SetSyncOnClose(true)) and renames it over the target in one step. Without Commit (a failure, or
// an object let go early) the temporary file is closed and removed, and the target stays as it was.
class zqReplacingFile : public zqFile {
public:
    zqReplacingFile() = default;
    zqReplacingFile(const zqReplacingFile&) = delete;
    zqReplacingFile& operator=(const zqReplacingFile&) = delete;
    // Discards a file that was not committed.
    ~zqReplacingFile() override;

    // Throws "Unable to open file %hs: %ls" when no temporary file can be made beside the target.
    void Open(const char16_t* target, bool ownerOnly = false);
    // Throws when the file cannot be written to the end or renamed; the target is then unchanged.
    void Commit();
    // Closes and removes the temporary file; nothing when there is none.
    void Discard();

private:
    kestrel::NarrowString m_target;
    kestrel::NarrowString m_temporary;
};

// CClientTempFiles: the temporary root of a client program, its clean-up, and the folders an owner
// registers to be deleted when it goes.
#pragma once

#include <vector>

#include "kestrel/BaseString.h"

struct zqDirectoryItem;

// The root is "<user's temporary folder>/veltrane/<name>": the user's own folder (mode 0700, see
// zqVltDir::GetUserTempDirectory), so no other user can place files or links there. The designer
// names it "Quillon", so that its instances share it and a restarted designer finds its recovery
// folders; a program that names none gets a braced GUID, a root of its own.
//
// Clean-up keeps every folder named exactly "recovery" (with its content, and so its parents), and
// removes links as links: it never follows one, so it never reaches outside the folder it cleans.
class CClientTempFiles {
public:
    CClientTempFiles() = default;
    CClientTempFiles(const CClientTempFiles&) = delete;
    CClientTempFiles& operator=(const CClientTempFiles&) = delete;
    // Cleanup, then the list goes.
    virtual ~CClientTempFiles();

    // Sets the root for the name (absent or empty: a new braced GUID) and notes this moment as the
    // instance's start, which CleanupAll goes by.
    static void InitializeVltDirectory(const char16_t* name);
    // The root, after InitializeVltDirectory with no name when no root was set yet. Not created here.
    static void GetTemporaryFilePath(kestrel::WideString& path);
    // Empties the root, keeping recovery folders and everything made since the instance's start
    // (the starting program's own files: undo history, recovery copies, downloads); never throws.
    static void CleanupAll();
    // Deletes what the folder holds, keeping recovery folders, and with remove the folder itself
    // when that all went. True when everything tried succeeded; a missing folder is true. Never throws.
    static bool CleanupDirectory(const char16_t* folder, bool remove);
    // Deletes one entry of the folder: a file or link, or a folder with its content.
    static bool deleteFile(const char16_t* folder, const zqDirectoryItem& entry);

    // Registers root/first/second to be deleted with this object (not created here).
    void AddDirectory(const char16_t* first, const char16_t* second);
    // CleanupDirectory with remove for every registered folder, in the order of registration.
    void Cleanup();

private:
    std::vector<kestrel::WideString> m_directories;
};

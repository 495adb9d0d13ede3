// CSFDAdapter: one set of file operations over the local machine and the server's file service, for
// the server file dialog and its controls. Every operation that touches a file system is told its
// side by the caller (local true: this machine). It also fixes how server paths are written, names
// the server's top-level places, asks once what the file service offers, and keeps the user's own
// shortcuts with the server's.
//
// Local paths are POSIX paths; server paths keep the server's form: "\" and drives on a Windows
// server, "/" elsewhere. A folder and a name are joined with their side's separator.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "Farwire2/FileSoap.h"
#include "kestrel/Array.h"
#include "kestrel/Ptr.h"
#include "zqcore/FileUtils.h"

class CQNServerConnection;
class zqFile;

struct SFDShortcut {
    std::u16string Name;
    std::u16string Path;
    std::u16string Extra;
    bool IsLocal = false;
    bool IsUserDefined = false;
};

class CSFDAdapter {
public:
    using Text = std::u16string;
    using Items = std::vector<fu::DirectoryItem>;

    // The shortcuts key below the designer's main key.
    static Text ShortcutsKey();
    static constexpr const char16_t* UserDataRoot = u"userdata:";
    static constexpr const char16_t* PublicRoot = u"public:";
    static constexpr const char16_t* ServerNetworkNeighborhood = u"/Network Neighborhood";

    // Takes a reference on the connection and reads the user's shortcuts; a null connection throws
    // "Cannot dereference a NULL pointer".
    explicit CSFDAdapter(CQNServerConnection* connection);
    // Writes the user's shortcuts back, but only when this adapter changed them: an adapter that
    // merely looked must not overwrite what another one, destroyed earlier, stored.
    virtual ~CSFDAdapter();
    CSFDAdapter(const CSFDAdapter&) = delete;
    CSFDAdapter& operator=(const CSFDAdapter&) = delete;

    // A server file into a file the caller opened for writing, its path sent as it is.
    virtual void DownloadToFile(const Text& serverPath, zqFile& file);
    // A server file into bytes, its path sent as it is.
    virtual void DownloadToBytes(const Text& serverPath, kestrel::Array<unsigned char>& bytes);

    // ---- File operations on the side named.
    // Never throws: a failure is logged and answers false.
    bool exist(const Text& path, bool local);
    // The server's normalised form of the path; the path itself when the server cannot be asked.
    Text sanitize(const Text& path);
    // -1 nothing there, 1 a folder, anything else a file (-2: a server that cannot tell).
    int GetFileType(const Text& path, bool local);
    // False, isFolder untouched, when nothing is there.
    bool IsFolder(const Text& path, bool& isFolder, bool local);
    // Appends the folder's entries; "Directory does not exist." for a local folder that cannot be read.
    void GetItems(const Text& folder, Items& items, bool local);
    void CreateItem(const Text& path, bool folder, bool local);
    bool CopyItem(const Text& source, const Text& target, bool local);
    void MoveItem(const Text& source, const Text& target, bool local);
    void DeletePath(const Text& path, bool recycle, bool local);
    // Makes the name free in the folder by appending ".copy" while it is taken; false (name
    // unchanged) for an empty name or a folder that is not one.
    bool MakeCopyName(const Text& folder, Text& name, bool local);
    // Uploads a local file, or a folder tree (symbolic links inside are not followed), to the server.
    void CopyPath(const Text& localSource, const Text& serverTarget);
    // Downloads a server file or folder tree; each entry the server names must be a plain name
    // that stays inside the target, else "Unsafe file name from the server: <name>" stops it.
    void DownloadPath(const Text& serverSource, const Text& localTarget, iFileData::iStatus* status);
    bool FindRelativeDataPath(const Text& path, Text& out);
    bool FindAbsoluteDataPath(const Text& path, Text& out);

    // ---- What the file service offers, asked once per adapter.
    bool CanCreateFile() { return can(0); }
    bool CanMoveFile() { return can(1); }
    bool CanCopyFile() { return can(2); }
    bool CanGetShortcuts() { return can(3); }
    bool CanFindRelativeDataPath() { return can(4); }
    bool CanFindAbsoluteDataPath() { return can(5); }
    bool CanMoveAndCopy() { return CanMoveFile() && CanCopyFile(); }

    // ---- Server paths.
    bool IsWindowsServer() const { return m_windowsServer != 0; }
    // The separator of the side: "/" locally, "\" on a Windows server, else "/".
    char16_t Separator(bool local) const { return local || !IsWindowsServer() ? u'/' : u'\\'; }
    // The folder, the side's separator unless it ends in one, and the name.
    Text Join(const Text& folder, const Text& name, bool local) const;
    bool PathsEqual(const Text& a, const Text& b) const;
    // The position of part in text, -1 when absent (A-Z folded on a Windows server).
    int FindInPath(const Text& text, const Text& part) const;
    Text ToServerPath(const Text& path) const;
    Text ToClientPath(const Text& path) const;
    Text GetUserDataFolder() const;
    Text GetPublicFolder() const;
    static Text GetPublicFolderName() { return u"Shared Public Files"; }
    Text GetServerRootName();
    Text GetRootFolderName();
    Text GetUserName() const;
    // A session setting of the server, empty when it has none.
    Text GetSetting(const char16_t* name);

    // ---- Shortcuts: the server's first (sorted, A-Z folded), then the user's.
    void GetShortcuts(std::vector<SFDShortcut>& out);
    void AddShortcut(const Text& name, const Text& path, bool local);
    bool RenameShortcut(const Text& oldName, const Text& newName);
    void RemoveShortcut(const Text& name);
    bool HasShortcut(const Text& name) const;
    bool FindShortcutByPath(const Text& path, Text& name) const;
    void AppendUserShortcuts(std::vector<SFDShortcut>& list) const;
    // A server entry "Name<Path>;" or "Name<Path>;<Extra>;" taken apart.
    SFDShortcut ParseServerShortcut(const Text& entry) const;

private:
    bool can(int capability);
    void requireCapability(int capability);
    Text ServerRoot() const;
    Text FreeName(const Text& name) const;
    void LoadShortcuts();
    void SaveShortcuts() const;
    Text LabelWithHost(const char16_t* fixed);

    int m_windowsServer = -1;
    int m_capabilities[6] = {-1, -1, -1, -1, -1, -1};
    kestrel::Ptr<CQNServerConnection> m_connection;
    std::vector<SFDShortcut> m_userShortcuts;
    std::vector<Text> m_serverShortcuts;
    bool m_serverShortcutsFetched = false;
    bool m_shortcutsChanged = false;
};

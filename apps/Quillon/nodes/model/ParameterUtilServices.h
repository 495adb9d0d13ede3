// The designer's services that the parameter functions reach: the primary connection's facts, the
// parameter clipboard, the explorer's stylesheet look-ups, the promotion message boxes and the copy
// of a file to the server.
#pragma once

#include <cstdint>

#include "kestrel/Array.h"
#include "kestrel/BaseString.h"

class CQNServerConnection;

namespace kestrel {
struct iParameterCollection;
struct iPropertyCollection;
}  // namespace kestrel

// The application's primary server connection (entry 0 of the server list) as the filter and the
// display rules ask of it.
class iPrimaryConnectionFacts {
public:
    virtual ~iPrimaryConnectionFacts() = default;
    // How many server connections the application holds; with none, the rules that need the primary
    // fail as the server list does (InvalidIndexException, index 0, bound -1).
    virtual std::uint32_t GetServerConnectionCount() = 0;
    // Whether the primary connection is there and its server is a grid head.
    virtual bool IsPrimaryGridHead() = 0;
    // The primary's custom parameter types by name, null when it holds none.
    virtual const kestrel::iPropertyCollection* GetPrimaryCustomParameterTypes() = 0;
};

// The parameter clipboard: one parameter collection that the main frame makes and keeps.
class iParameterClipboardOwner {
public:
    virtual ~iParameterClipboardOwner() = default;
    virtual kestrel::iParameterCollection* GetCopyPasteParameterCollection() = 0;
};

// The explorer panes' look-ups of stylesheet and protocol components.
class iStylesheetExplorer {
public:
    using Texts = kestrel::Array<kestrel::WideString>;
    virtual ~iStylesheetExplorer() = default;
    // Appends the name and identifier of every component item below the folder of the explorer
    // pane (folders descended into, not listed); a missing folder appends nothing.
    virtual void AppendFolderComponents(int pane, const char16_t* folderPath, Texts& names, Texts& identifiers) = 0;
    // The name of the explorer item of that identifier; false when no pane holds it.
    virtual bool FindItemNameByGuid(const char16_t* identifier, kestrel::WideString& name) = 0;
    // The database path of the explorer item of that identifier (a protocol a link names); false
    // when no pane holds it.
    virtual bool FindItemPathByGuid(const char16_t* identifier, kestrel::WideString& path) = 0;
};

// The message boxes of promotion, shown on the user-interface thread.
class iPromotionMessageBox {
public:
    virtual ~iPromotionMessageBox() = default;
    // A warning with OK and Cancel; false when the user chose Cancel.
    virtual bool AskOkCancel(const char16_t* text) = 0;
    // A notice with OK only.
    virtual void ShowOk(const char16_t* text) = 0;
};

// Copies a local file to the server's folders of a connection.
class iServerFileCopy {
public:
    virtual ~iServerFileCopy() = default;
    // The user's data folder on the server of the connection.
    virtual void GetUserDataFolder(CQNServerConnection* connection, kestrel::WideString& folder) = 0;
    virtual void CopyToServer(CQNServerConnection* connection, const char16_t* localPath,
                              const char16_t* serverPath) = 0;
};

// What the application installs once, on the user-interface thread, before any grid is made; each
// must outlive its use. A service left null has its stand-in: the application's server list for
// the connection facts, the connection's file client for the copy; no clipboard (nothing can be
// pasted), no explorer (no stylesheet is found) and no message box (every warning counts as Cancel).
struct ParameterUtilServices {
    iPrimaryConnectionFacts* connection = nullptr;
    iParameterClipboardOwner* clipboard = nullptr;
    iStylesheetExplorer* explorer = nullptr;
    iPromotionMessageBox* messageBox = nullptr;
    iServerFileCopy* files = nullptr;
};

namespace ParameterUtil {

void SetServices(const ParameterUtilServices& services);
const ParameterUtilServices& GetServices();
// The installed facts, else those of the application's server list.
iPrimaryConnectionFacts& PrimaryConnectionFacts();
// The installed copy, else the one through the connection's file client.
iServerFileCopy& ServerFileCopy();

// Installs services for its own life and puts back what was there before (tests, and the
// program's start).
class ScopedServices {
public:
    explicit ScopedServices(const ParameterUtilServices& services);
    ~ScopedServices();
    ScopedServices(const ScopedServices&) = delete;
    ScopedServices& operator=(const ScopedServices&) = delete;

private:
    ParameterUtilServices m_previous;
};

}  // namespace ParameterUtil

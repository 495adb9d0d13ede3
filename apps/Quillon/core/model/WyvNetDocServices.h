// iWyvNetDocServices: what the protocol document asks of the application: the primary server,
// components read by name, automatic parameters, the server's style sheet and the jobs of windows.
#pragma once

#include "kestrel/Array.h"
#include "kestrel/BaseString.h"
#include "kestrel/Ptr.h"

class CQNServerConnection;
namespace kestrel {
struct iComponentInfo;
struct iParameter;
}  // namespace kestrel

// The application object sets the one the documents use (Set); a test sets its own. Every
// operation runs on the UI thread.
class iWyvNetDocServices {
public:
    virtual ~iWyvNetDocServices() = default;

    // The primary server's connection (entry 0 of the server list); an empty list throws
    // kestrel::InvalidIndexException.
    virtual CQNServerConnection* GetPrimaryServerConnection() = 0;
    // A copy of a top-level definition (a protocol or subprotocol by its GUID); false when none.
    virtual bool GetTopLevelComponentInfo(CQNServerConnection* connection, const char16_t* name,
                                          kestrel::Ptr<kestrel::iComponentInfo>& component) = 0;
    // A component read by name (a database path or GUID); unless quiet a failure is reported to the
    // user ("Unable to create component %ls"). False when none was read.
    virtual bool CreateComponentByName(CQNServerConnection* connection, const char16_t* name, int kind,
                                       kestrel::Ptr<kestrel::iComponentInfo>& component, bool quiet) = 0;
    // The same with the reader's reference handling: local references shared, shortcut copies kept
    // as stored. By default the plain read above (kind 1 for top level only).
    virtual bool CreateComponentByNameWith(CQNServerConnection* connection, const char16_t* name, bool topLevelOnly,
                                           kestrel::Ptr<kestrel::iComponentInfo>& component, bool quiet,
                                           bool shareLocalReferences, bool keepShortcutCopies) {
        (void)shareLocalReferences;
        (void)keepShortcutCopies;
        return CreateComponentByName(connection, name, topLevelOnly ? 1 : 0, component, quiet);
    }
    // The stored version numbers of a database item, oldest first; false when they cannot be had
    // (none by default).
    virtual bool GetComponentVersions(CQNServerConnection* connection, const char16_t* path,
                                      kestrel::Array<int>& versions) {
        (void)connection;
        (void)path;
        versions.resize(0);
        return false;
    }
    // One stored version of a database item, read as CreateComponentByName reads the newest (which a
    // version below 1 asks for, and the default reads whatever the version).
    virtual bool ReadComponentVersion(CQNServerConnection* connection, const char16_t* path, int version,
                                      kestrel::Ptr<kestrel::iComponentInfo>& component, bool quiet) {
        (void)version;
        return CreateComponentByName(connection, path, 0, component, quiet);
    }
    // Whether a database path the server does not know opens as an empty protocol, quietly.
    virtual bool IsQuietOpen() { return false; }
    // The definition of an automatic parameter; false when the list cannot be had, true with a null
    // definition when the name is not one.
    virtual bool GetAutoParam(const char16_t* name, kestrel::Ptr<kestrel::iParameter>& definition) = 0;
    // The names of the automatic parameters of components of the GUID; none by default.
    virtual void FindAutoParams(const char16_t* guid, kestrel::Array<kestrel::WideString>& names) {
        (void)guid;
        names.resize(0);
    }
    // The server's default report style sheet; empty when it has none.
    virtual kestrel::WideString GetDefaultStylesheet(CQNServerConnection* connection) = 0;
    // The job of a window's record in the jobs pane (its id and the runner endpoint that ran it);
    // false while the window has no record.
    virtual bool FindJobOfView(const void* view, kestrel::WideString& jobId, kestrel::WideString& runnerEndpoint) {
        (void)view;
        (void)jobId;
        (void)runnerEndpoint;
        return false;
    }
    // The user's default scale of new diagrams and whether they are laid out automatically.
    virtual int GetDefaultScale() { return 100; }
    virtual bool GetAutoLayout() { return false; }
    // A database item was used: a protocol opened from the database in a new document, or an item
    // dropped on a diagram that became its node. Not counted by default.
    virtual void CountItemUse(CQNServerConnection* connection, const char16_t* path, bool isProtocol) {
        (void)connection;
        (void)path;
        (void)isProtocol;
    }

    // The process-wide one, or null; the caller keeps it alive while it is set.
    static void Set(iWyvNetDocServices* services);
    // The one set; without one, kestrel::Exception "The protocol documents have no application".
    static iWyvNetDocServices& Get();
    // Whether one is set: what the main window's panes ask, which are made before it is.
    static bool IsSet();
};

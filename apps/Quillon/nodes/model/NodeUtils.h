// CNodeUtils: the diagram nodes' utilities: retired component GUIDs and class names, GUIDs named
// with their database state, local ids read out of run-time ids.
#pragma once

#include "kestrel/BaseString.h"
#include "kestrel/Ptr.h"

class CQNServerConnection;
namespace kestrel {
struct iComponentInfo;
struct iProtocolInfo;
}  // namespace kestrel

class CNodeUtils {
public:
    // The local-shortcut operations (NodeUtilsLocalShortcut.h).
    class LocalShortcut;
    // The design-mode parameter of a protocol (NodeUtilsDesignMode.h).
    class DesignMode;

    // A GUID mapper client of the connection is lent, asked and given back (also when the asking
    // fails): true when the key is retired, with its replacement and its text.
    static bool GuidIsDeprecated(CQNServerConnection* connection, const char16_t* guid,
                                 kestrel::WideString& replacement, kestrel::WideString& text);
    static bool ClassNameIsDeprecated(CQNServerConnection* connection, const char16_t* className,
                                      kestrel::WideString& replacement, kestrel::WideString& text);
    // The GUID, or with mapDeprecated and a connection its replacement when the server retired it.
    static void GetGUID(CQNServerConnection* connection, bool mapDeprecated, const char16_t* guid,
                        kestrel::WideString& result);

    // The GUID, qualified as "<state>/<GUID>" by the state that a component's database path names
    // when the connection is in administrator mode: the first piece of the path (split at back and
    // forward slashes, pieces trimmed), or the second after "All"; the states "Protocols",
    // "Components", "Unknown" and the user's own name (A-Z folded) leave the GUID alone.
    static void GetGUIDWithDBStateName(CQNServerConnection* connection, const char16_t* path, const char16_t* guid,
                                       kestrel::WideString& result);
    // The same rule with the connection's two answers given.
    static void GetGUIDWithDBStateName(bool administrator, const char16_t* userName, const char16_t* path,
                                       const char16_t* guid, kestrel::WideString& result);

    // The local id that a run-time id names under its parent's run-time id; -1 when it is not one
    // of the parent's. An empty parent takes a run-time id without ":"; a parent "-1" takes any.
    static int ExtractLocalIDFromRuntimeID(const char16_t* runtimeId, const char16_t* parentRuntimeId);

    // ---- Upgrade of subprotocols (NodeUtilsUpgrade.cpp). Every member of the protocol that is a
    // subprotocol is offered to UpgradeComponent; when any was replaced, the protocol's members become
    // the new list (its pipes stay) and the answer is true. Without a connection the primary server's
    // is used (none: kestrel::InvalidIndexException). False for a null protocol.
    static bool UpgradeComponents(CQNServerConnection* connection, kestrel::iProtocolInfo* protocol);
    // A shortcut, or a member whose GUID the server retired, is replaced by the database's current
    // version of it, which takes over the item's settings and local id (a "ByReference" it carries is
    // set to 1): true. Any other subprotocol has its own members upgraded in place: false.
    static bool UpgradeComponent(CQNServerConnection* connection, kestrel::iComponentInfo* item,
                                 kestrel::Ptr<kestrel::iComponentInfo>& replacement);
};

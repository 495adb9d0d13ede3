// CNodeUtils: the diagram nodes' utilities: retired component GUIDs and class names, GUIDs named
// with their database state, local ids read out of run-time ids.
#pragma once

#include "kestrel/BaseString.h"

class CQNServerConnection;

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
};

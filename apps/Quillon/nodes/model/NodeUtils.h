// CNodeUtils: the diagram nodes' utilities; so far whether a component GUID or class name is one
// that the connection's server retired.
#pragma once

#include "kestrel/BaseString.h"

class CQNServerConnection;

class CNodeUtils {
public:
    // The local-shortcut operations (NodeUtilsLocalShortcut.h).
    class LocalShortcut;

    // A GUID mapper client of the connection is lent, asked and given back (also when the asking
    // fails): true when the key is retired, with its replacement and its text.
    static bool GuidIsDeprecated(CQNServerConnection* connection, const char16_t* guid,
                                 kestrel::WideString& replacement, kestrel::WideString& text);
    static bool ClassNameIsDeprecated(CQNServerConnection* connection, const char16_t* className,
                                      kestrel::WideString& replacement, kestrel::WideString& text);
};

// CComponentNodeRefresh: how a diagram node reads and normalises its component's parameters, and
// the clean-up of a component copy before it is written as XML.
#pragma once

#include "kestrel/Array.h"
#include "kestrel/BaseString.h"

namespace kestrel {
struct iComponentInfo;
}

// What the refresh asks of the application: the server explorer's path of a GUID and the lists that
// some parameters offer. The defaults know nothing.
class iNodeRefreshServices {
public:
    virtual ~iNodeRefreshServices() = default;
    virtual bool FindExplorerPathByGuid(const char16_t* guid, kestrel::WideString& path);
    virtual void GetRegistryServerList(kestrel::Array<kestrel::WideString>& servers);
    virtual void GetQueueNamesForActiveServer(kestrel::Array<kestrel::WideString>& queues);
    // The connection's server version, written into registrations.
    virtual kestrel::WideString GetServerVersion();
};

// The node's members as the refresh leaves them.
struct ComponentNodeSettings {
    kestrel::WideString name;
    kestrel::WideString guid;
    bool delayLoading = false;
    // The icon text as stored and the icon name parsed from it.
    kestrel::WideString iconText;
    kestrel::WideString iconName;
    // The name to show (the display name, else the component name), in the component's own form.
    kestrel::WideString displayName;
    int disabled = 0;
    // 0 none, 1 for each data record, 2 for each category value.
    int runToCompletion = 0;
    int runParallel = 0;
    int generalError = 0;
    int dataTypeError = 0;
    kestrel::WideString registrant;
    kestrel::Array<kestrel::WideString> attributes;
    bool takesInput = false;
    bool returnsPass = false;
    bool returnsFail = false;
    // The stored checkpoint, when one was read.
    bool checkpointRead = false;
    kestrel::WideString checkpointId;
    int checkpointState = 0;
    int checkpointCount = -1;
    int checkpointFlags = 0;
};

class CComponentNodeRefresh {
public:
    // Normalises the parameters (missing ones made with their defaults) and fills the settings.
    // With readCheckpoint the stored checkpoint is read (an unusable one is removed); without it the
    // caller writes its own checkpoint state back. With resetLocalId the local id becomes -1, else it
    // is read again from "ComponentLocalID". A null component raises "Cannot dereference a NULL pointer".
    static void Refresh(kestrel::iComponentInfo* component, bool resetLocalId, bool readCheckpoint,
                        iNodeRefreshServices* services, ComponentNodeSettings& out);

    // The icon name of an icon text: "ProtocolNode.wmf" names ProtocolNode; other texts stay whole;
    // an empty text leaves the name as it is.
    static void ParseComponentIcon(const char16_t* text, kestrel::WideString& iconName);
    // The stored location "x y"; (50, -50) for anything but two parts.
    static void GetNodeLocation(const char16_t* pointText, int& x, int& y);

    // A copy about to be written: design-mode flag, checkpoint data, buffered statistics, local ids
    // (with clearLocalIds), registration texts (mode 1 or 2), server lists dropped; a protocol's
    // members cleaned alike with mode 0.
    static void CleanComponentForXML(kestrel::iComponentInfo* copy, int registrationMode, bool clearLocalIds,
                                     iNodeRefreshServices* services);

    // The run-time id: the parent's run-time id, ":" and the local id; the local id alone at the top.
    static kestrel::WideString MakeRunTimeID(const char16_t* parentRunTimeId, int localId);

    // The icon and class tests of menus and the view (A-Z folded).
    static bool IsProtocolNodeName(const char16_t* iconName);
    static bool IsSubprotocolNodeName(const char16_t* text);
    static bool IsReportIcon(const char16_t* text);
    static bool IsViewerIcon(const char16_t* text);
    static bool IsWriterIcon(const char16_t* text);
    static bool IsDocumentIcon(const char16_t* text);
    static bool IsDatabaseIcon(const char16_t* text);
    static const char16_t* GetEditMenuText(const char16_t* iconName, bool withShortcut);
    static const char16_t* GetOpenMenuText(const char16_t* iconName);
};

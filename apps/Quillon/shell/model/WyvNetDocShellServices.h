// CWyvNetDocShellServices: the protocol documents' services as the application gives them: the
// server list's primary server, components read by name and top-level definitions through the
// application's look-ups, and the primary server's automatic parameters.
#pragma once

#include "core/model/WyvNetDocServices.h"

class CAutoParameters;
class CComponentLookups;

// The application makes one and sets it (iWyvNetDocServices::Set) once its look-ups exist. UI
// thread only.
class CWyvNetDocShellServices : public iWyvNetDocServices {
public:
    // autoParameters may be null: no automatic parameter is then known.
    CWyvNetDocShellServices(CComponentLookups& lookups, CAutoParameters* autoParameters);

    CQNServerConnection* GetPrimaryServerConnection() override;
    bool GetTopLevelComponentInfo(CQNServerConnection* connection, const char16_t* name,
                                  kestrel::Ptr<kestrel::iComponentInfo>& component) override;
    bool CreateComponentByName(CQNServerConnection* connection, const char16_t* name, int kind,
                               kestrel::Ptr<kestrel::iComponentInfo>& component, bool quiet) override;
    bool CreateComponentByNameWith(CQNServerConnection* connection, const char16_t* name, bool topLevelOnly,
                                   kestrel::Ptr<kestrel::iComponentInfo>& component, bool quiet,
                                   bool shareLocalReferences, bool keepShortcutCopies) override;
    bool GetComponentVersions(CQNServerConnection* connection, const char16_t* path,
                              kestrel::Array<int>& versions) override;
    bool ReadComponentVersion(CQNServerConnection* connection, const char16_t* path, int version,
                              kestrel::Ptr<kestrel::iComponentInfo>& component, bool quiet) override;
    bool IsQuietOpen() override { return m_quietOpen; }
    void SetQuietOpen(bool quiet) { m_quietOpen = quiet; }
    bool GetAutoParam(const char16_t* name, kestrel::Ptr<kestrel::iParameter>& definition) override;
    void FindAutoParams(const char16_t* guid, kestrel::Array<kestrel::WideString>& names) override;
    // The server's application globals are not read yet: no default style sheet.
    kestrel::WideString GetDefaultStylesheet(CQNServerConnection* connection) override;
    // Counted in the explorer's usage scores; a failure to count is logged, never passed on.
    void CountItemUse(CQNServerConnection* connection, const char16_t* path, bool isProtocol) override;

private:
    CComponentLookups& m_lookups;
    CAutoParameters* m_autoParameters;
    bool m_quietOpen = false;
};

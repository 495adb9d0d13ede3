// CWyvNetDocShellServices: the protocol documents' services as the application gives them.
#include "shell/model/WyvNetDocShellServices.h"

#include "shell/model/AutoParameters.h"
#include "shell/model/ComponentLookups.h"
#include "connection/model/ComponentDefStruct.h"
#include "connection/model/ServerConnection.h"
#include "explorer/model/HitScoreGenerator.h"
#include "kestrelCore/CatchProtocol.h"
#include "connection/model/ServerList.h"
#include "kestrel/iComponentInfo.h"
#include "kestrel/iParameter.h"

// The look-ups are kept by reference and the parameters as a bare pointer, so neither is owned
// here and both must outlive this object.
CWyvNetDocShellServices::CWyvNetDocShellServices(CComponentLookups& lookups, CAutoParameters* autoParameters)
    : m_lookups(lookups), m_autoParameters(autoParameters) {}

// The list keeps its reference to the entry, which outlives the document's own.
CQNServerConnection* CWyvNetDocShellServices::GetPrimaryServerConnection() {
    // Entry 0 is the primary server. The result is a bare pointer, so a caller that keeps it
    // longer than the entry stays in the list must hold its own reference.
    return CQNServerList::GetInstance().GetServerConnection(0).get();
}

bool CWyvNetDocShellServices::GetTopLevelComponentInfo(CQNServerConnection* connection, const char16_t* name,
                                                       kestrel::Ptr<kestrel::iComponentInfo>& component) {
    return m_lookups.GetTopLevelComponentInfo(connection, name, component, false, false, false);
}

bool CWyvNetDocShellServices::CreateComponentByName(CQNServerConnection* connection, const char16_t* name, int kind,
                                                    kestrel::Ptr<kestrel::iComponentInfo>& component, bool quiet) {
    // The same as CreateComponentByNameWith with local references shared and shortcut copies not
    // kept. A kind other than 0, such as 2, asks for top-level components only.
    return m_lookups.CreateComponentByName(connection, name, kind != 0, component, quiet, true, false);
}

bool CWyvNetDocShellServices::CreateComponentByNameWith(CQNServerConnection* connection, const char16_t* name,
                                                        bool topLevelOnly,
                                                        kestrel::Ptr<kestrel::iComponentInfo>& component, bool quiet,
                                                        bool shareLocalReferences, bool keepShortcutCopies) {
    // Hands on the two choices that CreateComponentByName fixes, for callers that need them
    // otherwise.
    return m_lookups.CreateComponentByName(connection, name, topLevelOnly, component, quiet, shareLocalReferences,
                                           keepShortcutCopies);
}

bool CWyvNetDocShellServices::GetComponentVersions(CQNServerConnection* connection, const char16_t* path,
                                                   kestrel::Array<int>& versions) {
    return m_lookups.GetComponentVersions(connection, path, versions);
}

bool CWyvNetDocShellServices::ReadComponentVersion(CQNServerConnection* connection, const char16_t* path, int version,
                                                   kestrel::Ptr<kestrel::iComponentInfo>& component, bool quiet) {
    return m_lookups.ReadComponentVersion(connection, path, version, component, quiet);
}

bool CWyvNetDocShellServices::GetAutoParam(const char16_t* name, kestrel::Ptr<kestrel::iParameter>& definition) {
    if (m_autoParameters == nullptr) {
        // Without automatic parameters the look-up still succeeds, with an empty definition.
        // Callers must therefore test the definition as well as the result; clearing it keeps one
        // from an earlier call from being taken for an answer.
        definition = kestrel::Ptr<kestrel::iParameter>();
        return true;
    }
    return m_autoParameters->GetAutoParam(name, definition);
}

void CWyvNetDocShellServices::FindAutoParams(const char16_t* guid, kestrel::Array<kestrel::WideString>& names) {
    // The null tests come first because the call needs both pointers. A failed search also empties
    // the array, so the caller sees neither older names nor part of a result.
    if (m_autoParameters == nullptr || guid == nullptr || !m_autoParameters->FindAutoParams(guid, names)) {
        names.resize(0);
    }
}

kestrel::WideString CWyvNetDocShellServices::GetDefaultStylesheet(CQNServerConnection*) { return kestrel::WideString(u""); }

void CWyvNetDocShellServices::CountItemUse(CQNServerConnection* connection, const char16_t* path, bool isProtocol) {
    // A use that cannot be counted is logged; the open or drop it follows stands.
    kestrel::guardedCatch(u"CWyvNetDocShellServices", u"CountItemUse", [&] {
        // The record lives on the stack and is passed by address, so it is valid just for the
        // length of the call below.
        ComponentDefStruct record;
        // A null path is counted as an empty one. The replacement that follows turns "Lab/Assay"
        // into "Lab\Assay", so that a use is scored under the form the explorer holds.
        record.path = path != nullptr ? path : u"";
        // The database's paths as the explorer holds them.
        record.path.replace(u"/", u"\\");
        record.isProtocol = isProtocol;
        // The smart pointer holds the connection for as long as the record exists.
        record.connection = kestrel::Ptr<CQNServerConnection>(connection);
        CHitScoreGenerator::GetInstance().OnHitCountIncrement(&record);
    });
}

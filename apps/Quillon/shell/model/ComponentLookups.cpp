// CComponentLookups: components read by name, retired identities followed, top-level definitions
// cached per server.
#include "shell/model/ComponentLookups.h"

#include "nodes/model/NodeUtils.h"
#include "connection/model/RemoteSoapHolder.h"
#include "connection/model/ServerList.h"
#include "core/model/ShellUI.h"
#include "Farwire2/XmldbSoap.h"
#include "kestrel/iComponentInfo.h"
#include "kestrelCore/CatchProtocol.h"

namespace {

constexpr const char16_t* kComponentsClass = u"CWyvNetApp";
// References inside a component read for the designer resolve through the database client.
constexpr int kComponentReferenceResolution = 254;

// The index of the connection in the server list; "Unable to locate server in cache" when it has none.
std::uint32_t indexOf(CQNServerConnection* connection) {
    CQNServerList& list = CQNServerList::GetInstance();
    const std::uint32_t count = list.GetCount();
    for (std::uint32_t i = 0; i < count; ++i) {
        if (list.GetServerConnection(static_cast<int>(i)).get() == connection) {
            return i;
        }
    }
    throw kestrel::Exception(u"Unable to locate server in cache");
}

}  // namespace

bool CComponentLookups::GetComponentInfoFromDb(CXmldbSoap& client, const char16_t* name, int version, bool topLevelOnly,
                                               bool shareLocalReferences, bool keepShortcutCopies,
                                               kestrel::Ptr<kestrel::iComponentInfo>& component) {
    return kestrel::guarded(kComponentsClass, u"GetComponentInfoFromDb", [&] {
        component = kestrel::Ptr<kestrel::iComponentInfo>();
        const bool read = client.GetComponentInfo(name, version, topLevelOnly, component, kComponentReferenceResolution,
                                                  shareLocalReferences, keepShortcutCopies);
        if (read) {
            ConvertErrorHandlingParams(component.get());
        }
        return read;
    });
}

void CComponentLookups::ConvertErrorHandlingParams(kestrel::iComponentInfo* component) {
    kestrel::guarded(kComponentsClass, u"ConvertErrorHandlingParams", [&] {
        if (component != nullptr) {
            component->ConvertErrorHandlingParamsForUIDisplay();
        }
    });
}

bool CComponentLookups::CreateComponentByName(CQNServerConnection* connection, const char16_t* name, bool topLevelOnly,
                                              kestrel::Ptr<kestrel::iComponentInfo>& component, bool quiet,
                                              bool shareLocalReferences, bool keepShortcutCopies) {
    bool created = false;
    shellui::catchForUI(m_ui, kComponentsClass, u"CreateComponentByName", [&] {
        component = kestrel::Ptr<kestrel::iComponentInfo>();
        const RemoteXmldbHolder database(connection);
        const auto read = [&](const char16_t* path) {
            return GetComponentInfoFromDb(database.get(), path, -1, topLevelOnly, shareLocalReferences,
                                          keepShortcutCopies, component);
        };
        kestrel::WideString replacement;
        kestrel::WideString text;
        if (!read(name)) {
            if (CNodeUtils::GuidIsDeprecated(connection, name, replacement, text)) {
                if (!read(replacement.c_str()) && !quiet) {
                    throw kestrel::Exception(u"Unable to create component %ls", replacement.c_str());
                }
            } else if (!quiet) {
                throw kestrel::Exception(u"Unable to create component %ls", name);
            }
        }
        if (component.get() == nullptr) {
            return;
        }
        kestrel::WideString className;
        className = component->getClassName();
        if (CNodeUtils::ClassNameIsDeprecated(connection, className.c_str(), replacement, text)) {
            component = kestrel::Ptr<kestrel::iComponentInfo>();
            if (!read(replacement.c_str()) && !quiet) {
                throw kestrel::Exception(u"Unable to create component %ls", replacement.c_str());
            }
        }
        // A replacement class that could not be read in quiet mode leaves no component.
        created = component.get() != nullptr;
    });
    return created;
}

bool CComponentLookups::ReadComponentVersion(CQNServerConnection* connection, const char16_t* name, int version,
                                             kestrel::Ptr<kestrel::iComponentInfo>& component, bool quiet) {
    if (version < 1) {
        return CreateComponentByName(connection, name, false, component, quiet, true, false);
    }
    bool read = false;
    shellui::catchForUI(m_ui, kComponentsClass, u"ReadComponentVersion", [&] {
        const RemoteXmldbHolder database(connection);
        read = GetComponentInfoFromDb(database.get(), name, version, false, true, false, component) &&
               component.get() != nullptr;
        if (!read && !quiet) {
            throw kestrel::Exception(u"Unable to create component %ls", name);
        }
    });
    return read;
}

bool CComponentLookups::GetComponentVersions(CQNServerConnection* connection, const char16_t* name,
                                             kestrel::Array<int>& versions) {
    versions.resize(0);
    bool listed = false;
    kestrel::guardedCatch(kComponentsClass, u"GetComponentVersions", [&] {
        const RemoteXmldbHolder database(connection);
        database->GetComponentVersions(name, versions);
        listed = true;
    });
    return listed;
}

bool CComponentLookups::GetTopLevelComponentInfo(CQNServerConnection* connection, const char16_t* name,
                                                 kestrel::Ptr<kestrel::iComponentInfo>& component, bool quiet,
                                                 bool shareLocalReferences, bool keepShortcutCopies) {
    bool copied = false;
    kestrel::guardedCatch(kComponentsClass, u"GetTopLevelComponentInfo", [&] {
        const std::uint32_t server = indexOf(connection);
        kestrel::Ptr<kestrel::iComponentInfo> definition(m_caches.Find(server, name));
        if (definition.get() == nullptr &&
            CreateComponentByName(connection, name, true, definition, quiet, shareLocalReferences, keepShortcutCopies)) {
            m_caches.Store(server, name, definition.get());
        }
        if (definition.get() == nullptr) {
            return;
        }
        // Callers change what they get: never the cached definition itself.
        kestrel::Object* copy = definition->clone();
        component = kestrel::Ptr<kestrel::iComponentInfo>(
            static_cast<kestrel::iComponentInfo*>(copy->getAs(kestrel::iComponentInfo::Tag())));
        copied = true;
    });
    return copied;
}

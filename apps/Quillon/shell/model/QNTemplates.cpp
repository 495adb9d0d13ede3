// CQNTemplates: the templates folder's path rules, templates found in the protocol tree and loaded,
// and the template used last.
#include "shell/model/QNTemplates.h"

#include <string>

#include "shell/model/ComponentLookups.h"
#include "browser/model/ComponentHelpUtils.h"
#include "connection/model/ServerConnection.h"
#include "kestrel/Constants.h"
#include "kestrel/iProperty.h"
#include "nodes/model/NodeUtils.h"
#include "core/model/RegistryKeys.h"
#include "connection/model/RemoteSoapHolder.h"
#include "kestrel/iComponentInfo.h"
#include "kestrelCore/CatchProtocol.h"
#include "zqcore/Settings.h"

using kestrel::WideString;

namespace {

constexpr const char16_t* kClass = u"CQNTemplates";
iProtocolsTree* g_tree = nullptr;

std::u16string normalised(const char16_t* path) {
    std::u16string text(path != nullptr ? path : u"");
    for (char16_t& c : text) {
        if (c == u'/') {
            c = u'\\';
        } else if (c >= u'A' && c <= u'Z') {
            c = static_cast<char16_t>(c - u'A' + u'a');
        }
    }
    return text;
}

}  // namespace

bool CQNTemplates::IsTemplatesFolder(const char16_t* path, bool subFolders) {
    return kestrel::guarded(kClass, u"IsTemplatesFolder", [&] {
        const std::u16string text = normalised(path);
        const std::u16string folder = normalised(kTemplatesFolder);
        if (text.compare(0, folder.size(), folder) != 0 || text.size() < folder.size()) {
            return false;
        }
        if (text.size() == folder.size()) {
            return true;
        }
        if (text[folder.size()] != u'\\') {
            return false;
        }
        return subFolders || text.size() == folder.size() + 1;
    });
}

void CQNTemplates::SetProtocolsTree(iProtocolsTree* tree) { g_tree = tree; }

iProtocolsTree* CQNTemplates::GetProtocolsTree() { return g_tree; }

bool CQNTemplates::HasProtocolTemplates() {
    return kestrel::guarded(kClass, u"HasProtocolTemplates", [&] {
        return g_tree != nullptr && g_tree->HasFolder(kTemplatesFolder) && g_tree->CountChildComponents(kTemplatesFolder) > 0;
    });
}

void CQNTemplates::GetTemplatesFolderContents(const char16_t* path, kestrel::Array<const ComponentDefStruct*>& items) {
    kestrel::guarded(kClass, u"GetTemplatesFolderContents", [&] {
        items.resize(0);
        if (g_tree != nullptr && IsTemplatesFolder(path, true)) {
            g_tree->GetChildren(path, items);
        }
    });
}

const ComponentDefStruct* CQNTemplates::FindTemplate(const char16_t* path) {
    return kestrel::guarded(kClass, u"FindTemplate", [&]() -> const ComponentDefStruct* {
        if (g_tree == nullptr || !IsTemplatesFolder(path, true)) {
            return nullptr;
        }
        return g_tree->FindItem(path);
    });
}

bool CQNTemplates::IsTemplateProtocol(const char16_t* path) {
    return kestrel::guarded(kClass, u"IsTemplateProtocol", [&] {
        return path != nullptr && path[0] != 0 && FindTemplate(path) != nullptr;
    });
}

void CQNTemplates::GetComponentInfo(CQNServerConnection* connection, const char16_t* path,
                                    kestrel::Ptr<kestrel::iComponentInfo>& component) {
    kestrel::guarded(kClass, u"GetComponentInfo", [&] {
        component = kestrel::Ptr<kestrel::iComponentInfo>();
        if (connection == nullptr || path == nullptr || path[0] == 0) {
            return;
        }
        const RemoteXmldbHolder database(connection);
        const auto read = [&](const char16_t* name) {
            return CComponentLookups::GetComponentInfoFromDb(database.get(), name, -1, true, false, false, component);
        };
        WideString replacement;
        WideString text;
        if (!read(path) && CNodeUtils::GuidIsDeprecated(connection, path, replacement, text)) {
            read(replacement.c_str());
        }
        if (component.get() == nullptr) {
            return;
        }
        WideString className;
        className = component->getClassName();
        if (CNodeUtils::ClassNameIsDeprecated(connection, className.c_str(), replacement, text)) {
            component = kestrel::Ptr<kestrel::iComponentInfo>();
            read(replacement.c_str());
        }
    });
}

void CQNTemplates::GetTemplateHelp(CQNServerConnection* connection, const char16_t* path, WideString& help) {
    kestrel::guarded(kClass, u"GetTemplateHelp", [&] {
        help = u"";
        if (path == nullptr || path[0] == 0) {
            return;
        }
        kestrel::Ptr<kestrel::iComponentInfo> component;
        GetComponentInfo(connection, path, component);
        if (component.get() == nullptr || component->findAs(kestrel::iProtocolInfo::Tag()) == nullptr) {
            return;
        }
        const kestrel::iPropertyCollection* parameters = component->getParameterValues();
        const kestrel::iProperty* property = parameters != nullptr ? parameters->find(VLT_ComponentHelp) : nullptr;
        if (property != nullptr) {
            CComponentHelpUtils::FormatComponentHelpDisplay(connection->GetRootAddress().c_str(), property, help);
        }
    });
}

void CQNTemplates::SetLastUsedTemplate(const char16_t* path) {
    kestrel::guarded(kClass, u"SetLastUsedTemplate", [&] {
        zqSettings::SetValue(CQNRegistryKeys::GetInstance().GetFavoritesKey().c_str(), kLastUsedTemplate,
                             zqSettingValue::ofText(path != nullptr ? path : u""));
    });
}

void CQNTemplates::GetLastUsedTemplate(WideString& path) {
    kestrel::guarded(kClass, u"GetLastUsedTemplate", [&] {
        path = u"";
        zqSettingValue value;
        if (zqSettings::GetValue(CQNRegistryKeys::GetInstance().GetFavoritesKey().c_str(), kLastUsedTemplate, value)) {
            path = value.text.c_str();
            path.trimLeft();
            path.trimRight();
        }
    });
}

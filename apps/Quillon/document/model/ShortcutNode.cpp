// iShortcutNode and iShortcutDocuments: the node test shared by the rules and the process-wide
// documents.
#include "document/model/ShortcutNode.h"

#include "Xylem/ComponentIdentity.h"
#include "kestrelCore/Exception.h"

namespace {

iShortcutDocuments* g_shortcutDocuments = nullptr;

}  // namespace

bool iShortcutNode::IsInternalShortcut() const { return kestrel::IsInternalSubprotocolShortcut(GetProtocolInfo()); }

void iShortcutDocuments::Set(iShortcutDocuments* documents) { g_shortcutDocuments = documents; }

iShortcutDocuments* iShortcutDocuments::Find() { return g_shortcutDocuments; }

iShortcutDocuments& iShortcutDocuments::Get() {
    if (g_shortcutDocuments == nullptr) {
        throw kestrel::Exception(u"The shortcut rules have no documents");
    }
    return *g_shortcutDocuments;
}

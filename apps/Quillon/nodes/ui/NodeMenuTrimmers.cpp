// CNodeMenuTrimmers: trimming of the nodes' context menus.
#include "NodeMenuTrimmers.h"

#include <QtGui/QAction>
#include <QtWidgets/QMenu>

#include "DiagramLinks.h"
#include "DiagramMenus.h"
#include "LinkNode.h"
#include "PipeStarter.h"
#include "WyvNetUiUtils.h"
#include "appframe/CommandTable.h"
#include "kestrelCore/Exception.h"

namespace {

constexpr const char16_t* kClass = u"CNodeUtils";
constexpr const char16_t* kDisablePopup = u"Disable\tF10";

template <class Body>
void trimmed(const char16_t* method, Body&& body) {
    try {
        body();
    } catch (kestrel::Exception& e) {
        e.catchClass(kClass, method);
    }
}

void checkOnly(QMenu* popup, const appframe::CommandTable& commands, appframe::CommandId id) {
    for (QAction* action : popup->actions()) {
        appframe::CommandId each = 0;
        if (commands.commandOf(action, each)) {
            action->setCheckable(true);
            action->setChecked(each == id);
        }
    }
}

}  // namespace

bool CNodeMenuTrimmers::IsOnPipeline(const CLinkNode* node) { return node != nullptr && node->HasConnectedPorts(); }

bool CNodeMenuTrimmers::StartsPipeline(const CLinkNode* node) { return node != nullptr && node->HasRunState(); }

void CNodeMenuTrimmers::UpdateEnableAndDisableMenu(CLinkNode* node, QMenu* menu, const appframe::CommandTable& commands,
                                                   int selectedCount, int disabledMode) {
    trimmed(u"UpdateEnableAndDisableMenu", [&] {
        if (node == nullptr || menu == nullptr) {
            return;
        }
        if (disabledMode == 0) {
            DiagramMenus::DeleteCommand(menu, commands, 32876);
        }
        QMenu* popup = DiagramMenus::FindPopup(menu, kDisablePopup);
        if (popup == nullptr) {
            return;
        }
        if (disabledMode != 0) {
            checkOnly(popup, commands, (disabledMode & 2) != 0 ? 32935 : ((disabledMode & 4) != 0 ? 32936 : 32934));
        }
        if (selectedCount > 1 || !IsOnPipeline(node)) {
            CWyvNetUiUtils::DeleteFirstMenuItemByID(popup, commands, 33908, 0);
        }
    });
}

void CNodeMenuTrimmers::UpdateRunPipelineMenu(CLinkNode* node, QMenu* menu, const appframe::CommandTable& commands,
                                              int selectedCount) {
    trimmed(u"UpdateRunPipelineMenu", [&] {
        if (menu == nullptr) {
            return;
        }
        QMenu* popup = DiagramMenus::FindPopup(menu, u"Run");
        if (selectedCount == 1 && StartsPipeline(node) && popup != nullptr && node->GetPipeStarter() != nullptr) {
            node->GetPipeStarter()->UpdateRunFromPipeMenu(popup, commands);
            return;
        }
        CWyvNetUiUtils::DeleteMenuItemByName(menu, u"Run");
    });
}

void CNodeMenuTrimmers::UpdateSelectSubMenu(CLinkNode* node, QMenu* menu, const appframe::CommandTable& commands,
                                            int selectedCount) {
    trimmed(u"UpdateSelectSubMenu", [&] {
        if (menu == nullptr) {
            return;
        }
        if (selectedCount != 1) {
            CWyvNetUiUtils::DeleteMenuItemByName(menu, u"Select");
            return;
        }
        if (QMenu* popup = DiagramMenus::FindPopup(menu, u"Select")) {
            DiagramMenus::EnableCommand(popup, commands, 33563, node != nullptr && node->HasConnectedPorts());
        }
    });
}

// CExplorerPane: the explorer pane, its tree and its place in the main window's routing.
#include "explorer/ui/ExplorerPane.h"

#include <QtCore/QTimer>
#include <QtWidgets/QVBoxLayout>

#include "connection/model/ServerList.h"
#include "core/model/RegistryKeys.h"
#include "frame/model/WyvNetPaneTable.h"
#include "frame/ui/MainFrame.h"
#include "kestrelCore/CatchProtocol.h"
#include "zqcore/Settings.h"

namespace {

constexpr const char16_t* kPaneClass = u"ExplorerPane";

CExplorerTreeModel::Kind kindOf(int index) {
    switch (index) {
    case 0:
        return CExplorerTreeModel::UserTab;
    case 1:
        return CExplorerTreeModel::ProtocolsTab;
    case 2:
        return CExplorerTreeModel::ComponentsTab;
    case 3:
        return CExplorerTreeModel::All;
    default:
        return CExplorerTreeModel::Network;
    }
}

kestrel::WideString tabNameOf(int index) {
    static const char16_t* const names[] = {u"", u"Protocols", u"Components", u"All", u"Network"};
    return kestrel::WideString(index >= 0 && index < 5 ? names[index] : u"");
}

kestrel::Ptr<CQNServerConnection> primaryServer() {
    CQNServerList& servers = CQNServerList::GetInstance();
    return servers.GetCount() > 0 ? servers.GetServerConnection(0) : kestrel::Ptr<CQNServerConnection>();
}

}  // namespace

CExplorerPane::CExplorerPane(int index, int id, CMainFrame& frame, iExplorerItemLookups& lookups,
                             ExplorerImageSource images, CExplorerTreeCtrl::Actions actions)
    : iWyvNetCaptionPane(id, 0, kestrel::WideString()),
      m_index(index),
      m_frame(frame),
      m_tree(std::make_unique<CExplorerTreeModel>(kindOf(index), tabNameOf(index), static_cast<iExplorerTreeHost&>(*this), lookups)) {
    setObjectName(QStringLiteral("CExplorerPane%1").arg(id));
    m_ctrl = new CExplorerTreeCtrl(*m_tree, std::move(images), this);
    m_ctrl->SetActions(std::move(actions));
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addWidget(m_ctrl);
    setFocusProxy(m_ctrl);
    m_frame.GetExplorerRouting().SetPane(index, this);
    // The folder tabs read their folders once the main window has made all its panes (a folder
    // tab fills the All pane's folder too).
    if (index <= 2) {
        QTimer::singleShot(0, this, [this] {
            kestrel::guardedCatch(kPaneClass, u"OnCreate", [&] {
                if (!m_created) {
                    UpdateView(-1, false);
                }
            });
        });
    }
}

// The pane lives as long as the main window, whose routing goes with it.
CExplorerPane::~CExplorerPane() = default;

bool CExplorerPane::prepare() {
    const kestrel::Ptr<CQNServerConnection> primary = primaryServer();
    if (primary.get() == nullptr) {
        return false;
    }
    if (m_tree->GetServer() != primary.get()) {
        m_tree->SetServer(primary.get());
        m_created = false;
    }
    if (m_index == 0) {
        m_tree->SetTabName(primary->GetUserName());
    }
    if (m_index <= 2) {
        auto* all = dynamic_cast<CExplorerPane*>(m_frame.GetExplorerPane(3));
        if (all != nullptr) {
            CExplorerTreeModel& allTree = all->GetTree();
            if (allTree.GetServer() != primary.get() || allTree.GetRoots().empty()) {
                allTree.SetServer(primary.get());
                allTree.ResetTree();
            }
            m_tree->LinkAllTree(&allTree);
        }
    }
    return true;
}

void CExplorerPane::UpdateView(int stamp, bool) {
    kestrel::guarded(kPaneClass, u"UpdateView", [&] {
        if (!prepare()) {
            return;
        }
        if (!m_created) {
            m_created = true;
            m_tree->OnCreate(stamp);
        } else {
            m_tree->UpdateView(stamp);
        }
    });
}

// The Network pane, hidden at start, reads its servers when it is first shown.
void CExplorerPane::OnShowPane(bool shown) {
    if (shown && m_index == 4 && !m_created) {
        kestrel::guardedCatch(kPaneClass, u"OnShowPane", [&] { UpdateView(-1, false); });
    }
}

bool CExplorerPane::HasFocus() { return m_ctrl->hasFocus(); }

ComponentDefStruct* CExplorerPane::FindItemPath(const kestrel::WideString& path) {
    ExplorerTreeNode* node = m_tree->findItemPath(path, nullptr, CExplorerTreeModel::AnyItem);
    return node != nullptr ? node->record.get() : nullptr;
}

ComponentDefStruct* CExplorerPane::FindItemPathByGuid(const kestrel::WideString& guid) {
    ExplorerTreeNode* node = m_tree->findItemPathByGuid(guid);
    return node != nullptr ? node->record.get() : nullptr;
}

kestrel::WideString CExplorerPane::GetTabName() { return m_tree->GetTabName(); }

bool CExplorerPane::LocateItem(const kestrel::WideString& path) {
    ExplorerTreeNode* node = m_tree->findItemPath(path, nullptr, CExplorerTreeModel::AnyItem);
    if (node == nullptr) {
        return false;
    }
    m_frame.ShowPane(GetId(), true);
    for (ExplorerTreeNode* up = node->parent; up != nullptr; up = up->parent) {
        m_tree->SetExpanded(up, true);
    }
    m_tree->SetSelection({node});
    m_tree->SetFirstVisible(node);
    m_ctrl->setFocus(Qt::OtherFocusReason);
    return true;
}

std::vector<CQNServerConnection*> CExplorerPane::GetServers() {
    std::vector<CQNServerConnection*> servers;
    CQNServerList& list = CQNServerList::GetInstance();
    for (std::uint32_t i = 0; i < list.GetCount(); ++i) {
        servers.push_back(list.GetServerConnection(static_cast<int>(i)).get());
    }
    return servers;
}

kestrel::WideString CExplorerPane::GetSavedStateText(int index) {
    kestrel::WideString name;
    name.format(u"TabState%d", index);
    zqSettingValue value;
    const kestrel::WideString key = CQNRegistryKeys::GetInstance().GetSectionKey(u"WorkSpaceTabs");
    if (!zqSettings::GetValue(key.c_str(), name.c_str(), value)) {
        return kestrel::WideString(u"");
    }
    return kestrel::WideString(value.text.c_str());
}

bool CExplorerPane::IsPaneVisible() { return m_index != 4 || isVisible(); }

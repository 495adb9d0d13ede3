// An explorer tree held in memory: items added under their parents with their records, the kind
// flags and tab set directly, path lookup and the search walk as the real tree answers them.
#pragma once

#include <deque>
#include <memory>
#include <vector>

#include "connection/model/ComponentDefStruct.h"
#include "connection/model/ServerConnection.h"
#include "explorer/model/ExplorerTree.h"
#include "explorer/model/SearchHelper.h"

class InMemoryExplorerTree : public iExplorerTree {
public:
    struct Node {
        ComponentDefStruct record;
        const Node* parent = nullptr;
        std::vector<const Node*> children;
        bool expanded = false;
        bool hasRecord = true;
    };

    bool tabTree = false;
    bool allBranches = true;
    kestrel::WideString tabText;
    CQNServerConnection* tabServer = nullptr;
    int connectedServers = 1;
    // Each switch of the painting, in order.
    std::vector<bool> redraws;
    // How many items the search walk has looked at.
    int walkedItems = 0;
    // Each registration asked: the folder and the file; the answer registerAnswer gives.
    struct Registration {
        kestrel::WideString folder;
        kestrel::WideString filePath;
        std::size_t bytes = 0;
    };
    std::vector<Registration> registrations;
    bool registerAnswer = true;

    // A folder or item under the parent (null: top level); its path is the parent's path, "\" and
    // the name, or the name at the top.
    ExplorerTreeItem Add(ExplorerTreeItem parent, const char16_t* name, bool folder,
                         CQNServerConnection* server = nullptr) {
        auto node = std::make_unique<Node>();
        node->record.name = name;
        node->record.isFolder = folder;
        node->record.connection = kestrel::Ptr<CQNServerConnection>(server);
        const Node* up = static_cast<const Node*>(parent);
        if (up != nullptr && !up->record.path.isEmpty()) {
            node->record.path.format(u"%ls\\%ls", up->record.path.c_str(), name);
        } else {
            node->record.path = name;
        }
        node->parent = up;
        Node* made = node.get();
        m_nodes.push_back(std::move(node));
        (up == nullptr ? m_top : const_cast<Node*>(up)->children).push_back(made);
        return made;
    }
    ComponentDefStruct& Record(ExplorerTreeItem item) { return const_cast<Node*>(static_cast<const Node*>(item))->record; }

    ExplorerTreeItem GetParentItem(ExplorerTreeItem item) const override {
        return item == nullptr ? nullptr : static_cast<const Node*>(item)->parent;
    }
    std::vector<ExplorerTreeItem> GetChildItems(ExplorerTreeItem item) const override {
        const std::vector<const Node*>& nodes = item == nullptr ? m_top : static_cast<const Node*>(item)->children;
        return std::vector<ExplorerTreeItem>(nodes.begin(), nodes.end());
    }
    ComponentDefStruct* GetItemRecord(ExplorerTreeItem item) const override {
        const Node* node = static_cast<const Node*>(item);
        return node == nullptr || !node->hasRecord ? nullptr : &const_cast<Node*>(node)->record;
    }
    bool IsItemExpanded(ExplorerTreeItem item) const override { return static_cast<const Node*>(item)->expanded; }
    bool IsTabTree() const override { return tabTree; }
    bool ShowsAllBranches() const override { return allBranches; }
    kestrel::WideString GetTabText() const override { return tabText; }
    CQNServerConnection* GetTabServer() const override { return tabServer; }
    int GetConnectedServerCount() const override { return connectedServers; }
    ExplorerTreeItem findItemPath(const kestrel::WideString& path, const CQNServerConnection* server,
                                  bool foldersOnly) const override {
        for (const auto& node : m_nodes) {
            if ((!foldersOnly || node->record.isFolder) && node->record.path.equalsNoCase(path) &&
                (server == nullptr || node->record.connection.get() == server)) {
                return node.get();
            }
        }
        return nullptr;
    }
    ExplorerTreeItem FindNextSearchHit(CSearchHelper& helper, ExplorerTreeItem after, SearchHitInfo& info) override {
        for (ExplorerTreeItem at = NextInTreeOrder(*this, after); at != nullptr; at = NextInTreeOrder(*this, at)) {
            ++walkedItems;
            info = SearchHitInfo();
            ComponentDefStruct* record = GetItemRecord(at);
            if (record != nullptr && !record->isFolder && helper.IsSearchHit(record, info)) {
                return at;
            }
        }
        return nullptr;
    }
    void SetRedraw(bool on) override { redraws.push_back(on); }
    bool RegisterXML(const kestrel::Array<unsigned char>& xml, const kestrel::WideString& folder,
                     const kestrel::WideString& filePath, int&, CQNServerConnection*) override {
        registrations.push_back({folder, filePath, xml.getSize()});
        return registerAnswer;
    }

private:
    std::deque<std::unique_ptr<Node>> m_nodes;
    std::vector<const Node*> m_top;
};

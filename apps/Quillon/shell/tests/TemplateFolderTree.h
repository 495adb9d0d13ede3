// A protocols tree of the templates folder for the template chooser's tests: folders by path, each
// with its items in order; the explorer's own tree implements the same interface in the program.
#pragma once

#include <map>
#include <memory>
#include <string>
#include <vector>

#include "connection/model/ComponentDefStruct.h"
#include "shell/model/QNTemplates.h"

class TemplateFolderTree : public iProtocolsTree {
public:
    TemplateFolderTree() { CQNTemplates::SetProtocolsTree(this); }
    ~TemplateFolderTree() override { CQNTemplates::SetProtocolsTree(nullptr); }

    // An item in the folder (given below the templates folder, "" for the folder itself).
    void add(const std::u16string& folder, const std::u16string& name, bool isFolder) {
        const std::u16string parent = folder.empty() ? std::u16string(CQNTemplates::kTemplatesFolder)
                                                     : std::u16string(CQNTemplates::kTemplatesFolder) + u"\\" + folder;
        auto item = std::make_unique<ComponentDefStruct>();
        item->name = name.c_str();
        item->path = (parent + u"\\" + name).c_str();
        item->isFolder = isFolder;
        item->isProtocol = !isFolder;
        m_folders[parent].push_back(item.get());
        m_items.push_back(std::move(item));
    }

    bool HasFolder(const char16_t* path) override { return m_folders.count(path) != 0; }
    int CountChildComponents(const char16_t*) override {
        int count = 0;
        for (const auto& item : m_items) {
            count += item->isFolder ? 0 : 1;
        }
        return count;
    }
    const ComponentDefStruct* FindItem(const char16_t* path) override {
        for (const auto& item : m_items) {
            if (item->path == path) {
                return item.get();
            }
        }
        return nullptr;
    }
    void GetChildren(const char16_t* path, kestrel::Array<const ComponentDefStruct*>& items) override {
        const auto found = m_folders.find(path);
        if (found != m_folders.end()) {
            for (const ComponentDefStruct* item : found->second) {
                items.add(item);
            }
        }
    }

private:
    std::vector<std::unique_ptr<ComponentDefStruct>> m_items;
    std::map<std::u16string, std::vector<const ComponentDefStruct*>> m_folders;
};

// CExplorerItemLookups: the tree reader's answers from the icon catalogue and the package names.
#pragma once

#include "document/model/ExplorerTreeSink.h"

class CComponentIconMgr;

// Until the application object holds its icon catalogue, the explorer hands the one it uses.
class CExplorerItemLookups : public iExplorerItemLookups {
public:
    explicit CExplorerItemLookups(CComponentIconMgr& icons) : m_icons(icons) {}
    std::int32_t GetIconIndex(const char16_t* iconName) override;
    bool IsProtocolNodeName(const char16_t* iconName) override;
    // CWyvNetUtils::GetDisplayAuthor.
    void GetDisplayAuthor(const char16_t* author, kestrel::WideString& display) override;

private:
    CComponentIconMgr& m_icons;
};

// CExplorerItemLookups: the icon catalogue and the display of authors for the tree reader.
#include "document/model/ExplorerItemLookups.h"

#include "connection/model/ComponentIconMgr.h"
#include "connection/model/WyvNetUtils.h"

std::int32_t CExplorerItemLookups::GetIconIndex(const char16_t* iconName) { return m_icons.GetIconIndex(iconName); }

bool CExplorerItemLookups::IsProtocolNodeName(const char16_t* iconName) {
    return CComponentIconMgr::IsProtocolNodeName(iconName);
}

void CExplorerItemLookups::GetDisplayAuthor(const char16_t* author, kestrel::WideString& display) {
    CWyvNetUtils::GetDisplayAuthor(author, display);
}

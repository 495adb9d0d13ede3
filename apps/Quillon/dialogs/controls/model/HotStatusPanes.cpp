// HotStatusPanes: records made on first use and the hovered hot pane.
#include "dialogs/controls/model/HotStatusPanes.h"

xxHotStatusBarPane* HotStatusPanes::Find(int paneIndex) {
    for (xxHotStatusBarPane& record : m_records) {
        if (record.paneIndex == paneIndex) {
            return &record;
        }
    }
    return nullptr;
}

xxHotStatusBarPane& HotStatusPanes::Record(int paneIndex, const kestrel::WideString& currentText) {
    if (xxHotStatusBarPane* found = Find(paneIndex)) {
        return *found;
    }
    xxHotStatusBarPane record;
    record.paneIndex = paneIndex;
    record.textColor = defaultTextColor;
    record.text = currentText;
    record.hotColor = defaultHotColor;
    m_records.push_back(record);
    return m_records.back();
}

bool HotStatusPanes::MouseOver(int paneIndex) {
    const int old = m_hotPane;
    m_hotPane = -1;
    if (const xxHotStatusBarPane* record = Find(paneIndex); record != nullptr && record->hot) {
        m_hotPane = paneIndex;
    }
    return m_hotPane != old;
}

bool HotStatusPanes::ClearHot() {
    if (m_hotPane == -1) {
        return false;
    }
    m_hotPane = -1;
    return true;
}

std::int64_t HotStatusPanes::BackgroundOf(const xxHotStatusBarPane& record) const {
    if (record.backgroundColor == -1) {
        return -1;
    }
    return record.paneIndex == m_hotPane && record.hot ? static_cast<std::int64_t>(record.hotColor)
                                                       : record.backgroundColor;
}

// PaneLayoutRules: the places, versions and start-up choice of the main frame's pane layouts.
#include "frame/model/PaneLayoutRules.h"

namespace PaneLayouts {

kestrel::WideString GetLayoutRegistryKey(const kestrel::WideString& designerKey, const char16_t* name) {
    kestrel::WideString key = designerKey;
    key += u"\\MFCDockingPaneLayouts\\";
    key += name;
    key += u"\\";
    return key;
}

kestrel::WideString GetTabMemoryKey(const kestrel::WideString& designerKey) {
    kestrel::WideString key = designerKey;
    key += u"\\DockingPaneLayouts";
    return key;
}

kestrel::WideString GetTabSelectedValue(int id) {
    kestrel::WideString name;
    name.format(u"Tab%iSelected", id);
    return name;
}

bool ReadsAsSelected(bool present, bool isNumber, long long number) { return present && isNumber && number == 1; }

void LoadStartupLayout(iLayoutStore& store) {
    if (store.GetLayoutVersion(Default) != Version) {
        store.SaveLayout(Default);
    }
    const int defaultVersion = store.GetLayoutVersion(Default);
    if (!store.RestoreLayout(Normal) || defaultVersion != Version) {
        store.SaveLayout(Default);
    }
}

std::optional<WindowSize> FirstWindowSize(int screenWidth, int screenHeight) {
    if (screenWidth <= 1024 || screenHeight < 768) {
        return std::nullopt;
    }
    return WindowSize{1024, screenHeight > 784 ? 784 : 768};
}

}  // namespace PaneLayouts

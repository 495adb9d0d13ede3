// CMainFrameGridLinks: the main frame as the parameter grids and panes reach it.
#pragma once

#include "grids/model/GridFrame.h"

class CMainFrame;
namespace appframe {
class ChildFrame;
}
namespace parampanes {
enum class ActiveDocument : std::int32_t;
}

// Installed by the main frame for as long as it lives: the grids' parameter help (message 1924
// to the Help pane), their relayed function keys (message 32884), the latest version of a
// component in the explorer, and the kind of document the parameter panes' instruction follows.
// UI thread only.
class CMainFrameGridLinks : public iGridFrame {
public:
    explicit CMainFrameGridLinks(CMainFrame& frame);
    ~CMainFrameGridLinks() override;
    CMainFrameGridLinks(const CMainFrameGridLinks&) = delete;
    CMainFrameGridLinks& operator=(const CMainFrameGridLinks&) = delete;

    bool HasParameterHelpPane() override;
    void ShowParameterHelp(kestrel::iProperty* property, iGridNode* node) override;
    void ShowCurrentNodeAgain() override;
    void RelayFunctionKey(int virtualKey) override;
    kestrel::WideString FindLatestVersionDate(const char16_t* guid) override;

    CMainFrame& Frame() const { return m_frame; }
    // The frame whose links are installed now, or null.
    static CMainFrame* InstalledFrame();

    // A protocol diagram when the window's document is a protocol document, an HTML page for any
    // other document, none without a window.
    static parampanes::ActiveDocument ActiveDocumentOf(const appframe::ChildFrame* window);

private:
    CMainFrame& m_frame;
};

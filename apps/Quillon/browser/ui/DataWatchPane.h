// CDataWatchPane and CAutoWatchPane: the docking panes that show a node's checkpoint data (or a
// state message) through the server's record-view page: a numbered watch window follows its
// watched node, the Auto Watch window the selected one.
#pragma once

#include <cstdint>

#include "browser/ui/HtmlPane.h"

class CDataHtmlView;
class CWyvNetDoc;

class CDataWatchPane : public CHtmlPane {
    Q_OBJECT

public:
    CDataWatchPane(int id, kestrel::WideString helpTopic);

    // The frame's and the manager's entry: with a node that node is shown, without one whatever
    // the pane's target calls for.
    bool SetLinkNode(CLinkNode* node) override;
    void OnInitialUpdate() override;
    void OnShowPane(bool shown) override;

    // With show the frame shows the pane first; without it a closed pane stays as it is.
    void ShowNode(bool show, CLinkNode* node);
    // The state's message with the text; the shown node is forgotten.
    void Clear(int state, const kestrel::WideString& text);
    // Shows what the target node calls for (nothing while the pane is closed or has no browser).
    void Refresh();
    void ShowLinkNode(CLinkNode* node);
    virtual bool IsAutoWatch() const { return false; }
    // The node to show (state: the message without one).
    virtual CLinkNode* GetTargetDataNode(int& state);
    bool IsUpdateNeeded(int& state, CLinkNode* node);
    void LoadContent(CWyvNetDoc* doc, CLinkNode* node);
    virtual void UpdatePaneName(CLinkNode* node);
    // The page's locate and save requests, to the node's protocol view.
    void SendMessageToNode(const kestrel::WideString& text);
    kestrel::WideString GetMessageText(int state, CLinkNode* node) const;
    // A link text of the page: 1 when handled.
    int OnDoLink(const kestrel::WideString& text);
    // A change of session: the page reloads on next use.
    void OnReloadURL();

    CDataHtmlView* GetView() const;
    CLinkNode* GetShownNode() const { return m_shownNode; }
    // What reached the pane: its last visibility notice (-1 none, 0 hidden, 1 shown) and how many
    // reload requests (a change of session).
    int GetLastShowNotice() const { return m_lastShowNotice; }
    int GetReloadRequests() const { return m_reloadRequests; }

protected:
    // The page is made when the pane first shows: hidden watch windows cost no browser.
    void showEvent(QShowEvent* event) override;

private:
    void ForgetShown();

    CWyvNetDoc* m_shownDoc = nullptr;
    CLinkNode* m_shownNode = nullptr;
    kestrel::WideString m_shownCacheId{u""};
    std::int64_t m_shownStamp = 0;
    bool m_shownWatched = false;
    kestrel::WideString m_shownDisplayAttr{u""};
    bool m_initialized = false;
    int m_reloadRequests = 0;
    int m_lastShowNotice = -1;
};

class CAutoWatchPane : public CDataWatchPane {
    Q_OBJECT

public:
    explicit CAutoWatchPane(kestrel::WideString helpTopic);

    bool IsAutoWatch() const override { return true; }
    // The one selected node of the active protocol (state 1 for more than one); with a page
    // window active instead, state 7.
    CLinkNode* GetTargetDataNode(int& state) override;
    void UpdatePaneName(CLinkNode* node) override;
    void OnShowPane(bool shown) override;
};

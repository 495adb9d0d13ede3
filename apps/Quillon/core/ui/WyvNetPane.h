// iHelpProvider and iWyvNetPane: the help of panes and dialogs, and the pane interface through
// which the main frame drives every program pane.
#pragma once

#include <functional>

#include "core/ui/DockablePaneEx.h"
#include "kestrel/BaseString.h"

// Help as panes and dialogs ask it: a type and a topic, or an address of their own.
class iHelpProvider {
public:
    virtual ~iHelpProvider() = default;
    virtual int GetHelpType() = 0;
    virtual kestrel::WideString GetHelpTopic() = 0;
    // Empties the text; true when it names an address of its own.
    virtual bool GetHelpURL(kestrel::WideString& url) = 0;
    virtual void DoHelp() = 0;

    // The application's help, which DoHelp asks with the type and topic (none: nothing is shown).
    using HelpHandler = std::function<void(int type, const kestrel::WideString& topic)>;
    static void SetHelpHandler(HelpHandler handler);
    static void AskApplicationHelp(int type, const kestrel::WideString& topic);
};

// A program pane: made by the pane factory, told of the frame's current node, and F1 in it (or in
// any of its children) asks its help instead of reaching the child.
class iWyvNetPane : public CDockablePaneEx, public iHelpProvider {
    Q_OBJECT

public:
    iWyvNetPane(int id, int defaultTabId, kestrel::WideString helpTopic);

    // The first update, once the dock exists.
    virtual void OnInitialUpdate() {}
    // The frame's current node changed (null: none); whether the pane took it.
    virtual bool SetLinkNode(CLinkNode* node);
    // The frame has just cleared its node.
    virtual bool ResetLinkNode() { return false; }
    // The pane shows the help of an explorer item (the Help pane once it can): the diagram's
    // selection handles stay hidden while it has the focus.
    virtual bool IsShowingExplorerItemHelp() const { return false; }
    // A new server was accepted: the jobs pane releases, on the server, the finished jobs above the
    // user's limit. Only the jobs pane holds jobs; until it comes, no pane does anything.
    virtual void ReleaseJobsOverLimit() {}

    int GetHelpType() override;
    kestrel::WideString GetHelpTopic() override { return m_helpTopic; }
    bool GetHelpURL(kestrel::WideString& url) override;
    void DoHelp() override;

private:
    kestrel::WideString m_helpTopic;
};

// iWyvNetCaptionPane: a program pane whose caption names what it shows ("Parameters - Join Data")
// while its tab keeps the short pane name; and CPlaceholderPane, the captioned pane of an id whose
// own pane has not come yet.
#pragma once

#include <QtCore/QString>

#include "core/ui/WyvNetPane.h"

class iWyvNetCaptionPane : public iWyvNetPane {
    Q_OBJECT

public:
    iWyvNetCaptionPane(int id, int defaultTabId, kestrel::WideString helpTopic);

    const kestrel::WideString& GetPaneName() const { return m_paneName; }
    // The text of the caption (the window text); the tab keeps the pane name.
    kestrel::WideString GetTitle() const;
    // The caption becomes the text (empty for null).
    virtual void SetTitle(const char16_t* text);
    // The pane name becomes the text; a caption already shown is set again, so that the tab
    // follows the new name.
    virtual void SetCaption(const char16_t* text);
    // "<pane name> - <node's display text>" with a node, the pane name without.
    virtual void SetPaneName(CLinkNode* node);

    bool ResetLinkNode() override { return SetLinkNode(nullptr); }

private:
    void OnSetText();

    kestrel::WideString m_paneName;
    QString m_windowText;
};

// An empty pane of its id and caption: the panes of later parts of the designer until they come.
class CPlaceholderPane : public iWyvNetCaptionPane {
    Q_OBJECT

public:
    CPlaceholderPane(int id, int defaultTabId, const char16_t* className, kestrel::WideString helpTopic);
    const char16_t* GetClassName() const { return m_className; }

    // What reached the pane: its last visibility notice (-1 none, 0 hidden, 1 shown) and how many
    // times its tab asked for its context menu.
    void OnShowPane(bool shown) override { m_lastShowNotice = shown ? 1 : 0; }
    void ShowPaneContextMenu(const QPoint&) override { ++m_contextMenuRequests; }
    int GetLastShowNotice() const { return m_lastShowNotice; }
    int GetContextMenuRequests() const { return m_contextMenuRequests; }
    // How many console updates (41443) and reload requests (32879) reached it.
    int GetConsoleUpdates() const { return m_consoleUpdates; }
    int GetReloadRequests() const { return m_reloadRequests; }

private:
    const char16_t* m_className;
    int m_lastShowNotice = -1;
    int m_contextMenuRequests = 0;
    int m_consoleUpdates = 0;
    int m_reloadRequests = 0;
};

// iWindowTabs: the main window's tab bar as the windows report to it, the child frame that shows a
// document, and the places of the HTML pages among the tabs.
#pragma once

class QString;
class QWidget;
namespace appframe {
class ChildFrame;
class Document;
}  // namespace appframe

// Installed by the tab bar while it is the main window's (Set); without one the notices go
// nowhere, no document has a frame and no page a tab. UI thread only.
class iWindowTabs {
public:
    virtual ~iWindowTabs() = default;

    // A top-level child frame was made, went, became active or changed its title.
    virtual void onMDICreate(const QWidget* window, const QString& text) {
        (void)window;
        (void)text;
    }
    virtual void onMDIDestroy(const QWidget* window) { (void)window; }
    virtual void onMDIActivate(const QWidget* window, const QString& text) {
        (void)window;
        (void)text;
    }
    virtual void onMDIUpdateFrameTitle(const QWidget* window, const QString& text) {
        (void)window;
        (void)text;
    }
    // Selecting a window's tab activates it.
    void SelectWindowTab(const QWidget* window, const QString& text) { onMDIActivate(window, text); }
    // Gathers subprotocol windows under their protocol's tab again.
    virtual void UpdateTabs() {}
    // Moves the second window's tab right behind the first's.
    virtual void SetWindowsAdjacent(const QWidget* first, const QWidget* second) {
        (void)first;
        (void)second;
    }
    // The child frame of the protocol document's first view; null when it has none.
    virtual appframe::ChildFrame* ChildFrameOf(appframe::Document* document) {
        (void)document;
        return nullptr;
    }
    // The HTML pages ("Welcome", "Search", ...) by title, A-Z folded: the tab index of the page
    // (-1 for none), its document (null for none), and its tab moved to a position (with activate
    // its window becomes the active one).
    virtual int GetHtmlPagePosition(const char16_t* name) {
        (void)name;
        return -1;
    }
    virtual appframe::Document* GetHtmlPage(const char16_t* name) {
        (void)name;
        return nullptr;
    }
    virtual void SetHtmlPagePosition(const char16_t* name, int position, bool activate) {
        (void)name;
        (void)position;
        (void)activate;
    }
    bool IsHtmlPageDisplayed(const char16_t* name) { return GetHtmlPagePosition(name) >= 0; }

    // The process-wide one, or null; the caller keeps it alive while it is set.
    static void Set(iWindowTabs* tabs);
    static iWindowTabs& Get();
};

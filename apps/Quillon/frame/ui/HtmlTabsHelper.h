// CHtmlTabsHelper: finds the designer's HTML pages ("Welcome", "Search", ...) among the window tabs
// by title and puts their tabs at fixed places.
#pragma once

class CWndTabs;
class QWidget;
namespace appframe {
class Document;
}

// The tab bar holds protocol windows (comparisons among them) and HTML pages: a tab window whose
// document is no protocol document is a page. Titles are compared with A-Z folded. Every function
// adds its class and method to a failure and passes it on. Used on the UI thread.
class CHtmlTabsHelper {
public:
    // The main window's tab bar, or null.
    static CWndTabs* GetWndTabs();
    // The tab index of the page, -1 for none (and for a null or empty name).
    static int GetHtmlPagePosition(const char16_t* name);
    // The page's document, or null.
    static appframe::Document* GetHtmlPage(const char16_t* name);
    static bool IsHtmlPageDisplayed(const char16_t* name);
    // Moves the page's tab to the position when it is elsewhere; with activate its window becomes
    // the active one. Nothing for a null or empty name, a position outside the tabs or a page
    // without a tab.
    static void SetHtmlPagePosition(const char16_t* name, int position, bool activate);

private:
    static const QWidget* FindPageWindow(const char16_t* name, int& index);
};

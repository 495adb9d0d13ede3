// CHtmlPageHelper: makes, shows, toggles and refreshes the designer's HTML pages ("Welcome",
// "Search") among the window tabs.
#pragma once

class CWyvNetHtmlDoc;
class iDocumentTemplates;

// Every function adds "CHtmlPageHelper" and its name to a failure and passes it on. UI thread.
class CHtmlPageHelper {
public:
    static constexpr int WelcomePage = 0;
    static constexpr int SearchPage = 1;
    static constexpr const char16_t* kWelcomeTitle = u"Welcome";
    static constexpr const char16_t* kSearchTitle = u"Search";

    // The templates the page documents are opened through (the application's); null: none.
    static void SetDocTemplates(iDocumentTemplates* templates);

    // Opens a page document of the type; an unknown type, or no templates, fails.
    static CWyvNetHtmlDoc* CreateNewWyvNetHtmlDoc(int type, bool visible);
    static CWyvNetHtmlDoc* GetWelcomePage();
    static bool IsWelcomePageDisplayed();
    // Makes the page when there is none and puts it in the first tab, active.
    static void ShowWelcomePage();
    // Closes a shown page, else shows it.
    static void ToggleWelcomePage();
    // Posts the refresh to the page's view when there is one (recentOnly: the recent protocols only).
    static void UpdateWelcomePage(bool recentOnly);
    // Files a page just made with the tab bar at once (the bar otherwise learns of a window only
    // when the area activates it, later), so that the page can be placed among the tabs.
    static void FileNewPageTab(CWyvNetHtmlDoc* page);

private:
    static void RefreshWindowTabs();
};

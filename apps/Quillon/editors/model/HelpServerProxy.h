// CHelpServerProxy: the help properties of one server and the pages of its help server; iHelpPages,
// where help pages are shown.
#pragma once

#include <functional>
#include <map>
#include <string>

#include "kestrel/BaseString.h"

namespace kestrel {
struct iPropertyCollection;
}

// Shows help: in the designer's browser pane, or handed to the desktop's browser. UI thread.
class iHelpPages {
public:
    virtual ~iHelpPages() = default;
    // The page (a web address or a local file address) in the designer's browser pane.
    virtual void ShowPage(const kestrel::WideString& address) = 0;
    // A message box with the text.
    virtual void ShowMessage(const kestrel::WideString& text) = 0;
};

// The server publishes where its help lives ("BaseLocation") and templates of its addresses; every
// page but a PDF is opened through the start page, which takes the page as its "content". UI thread.
class CHelpServerProxy {
public:
    static constexpr const char16_t* kBaseLocation = u"BaseLocation";
    static constexpr const char16_t* kComponentNavigation = u"ComponentNavigation";
    static constexpr const char16_t* kUserGuideWithHighlights = u"UserGuideWithHighlights";
    static constexpr const char16_t* kAppsNavigation = u"AppsNavigation";
    static constexpr const char16_t* kKestrelScriptPrefix = u"KestrelScriptPrefix";

    // The status of a GET of an address (0 when none came); the help server answers 200 when up.
    using StatusOf = std::function<long(const kestrel::WideString&)>;

    explicit CHelpServerProxy(StatusOf statusOf = {});

    bool IsEnabled() const { return m_enabled; }
    // On: pages go to the designer's browser pane; off: to the desktop's browser.
    bool GetBrowserOption() const { return m_browserOption; }
    void SetBrowserOption(bool inPane) { m_browserOption = inPane; }
    void SetHelpPages(iHelpPages* pages) { m_pages = pages; }

    // Off, every property forgotten.
    void ResetConnections();
    // Each property stored trimmed, replacing one of the same name (A-Z in any case); the names the
    // collection does not carry stay. On.
    void SetHelpProperties(kestrel::iPropertyCollection* properties);
    // The stored value (empty when missing); true when found and not empty.
    bool GetHelpProperty(const char16_t* name, kestrel::WideString& value) const;
    kestrel::WideString GetProperty(const char16_t* name) const;
    // On exactly when the "BaseLocation" page answers 200 (any error of the probe: off).
    void CheckHelpServerAvailable();

    // 0 on success, else an error code (no address, or one that is no web address).
    int ShowHelp();
    // "ComponentNavigation" with the first "%guid%" and "%user%" filled, through the start page.
    int NavigateToComponentTopic(const char16_t* guid, const char16_t* user);
    int NavigateToUserGuideTopic(const char16_t* topic);
    int NavigateToApplicationDoc(const char16_t* topic);
    // "UserGuideWithHighlights" with the first "%path%" and, given a search text (null: none), every
    // "%search%" filled.
    void GetUserGuideTopicUrl(const char16_t* topic, const char16_t* search, kestrel::WideString& address) const;
    // "AppsNavigation" with the first "%path%" filled.
    void GetAppsURL(const char16_t* topic, kestrel::WideString& address) const;
    void GetKestrelScriptHelpPrefix(kestrel::WideString& prefix) const;
    // A ".pdf" address (case counts) opened as it is; any other as "BaseLocation" + "&content=" +
    // the address, its "\" made "/", encoded.
    int NavigateTo(const char16_t* address);
    int ShowUrlInBrowser(const kestrel::WideString& address);

private:
    std::map<std::u16string, std::u16string> m_properties;  // names folded A-Z
    StatusOf m_statusOf;
    iHelpPages* m_pages = nullptr;
    bool m_enabled = false;
    bool m_browserOption = true;
};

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

class CHelpServerProxy {
public:
    static constexpr const char16_t* kBaseLocation = u"BaseLocation";
    static constexpr const char16_t* kComponentNavigation = u"ComponentNavigation";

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
    // Every property kept as text; on.
    void SetHelpProperties(kestrel::iPropertyCollection* properties);
    kestrel::WideString GetProperty(const char16_t* name) const;
    // Stays on only when the "BaseLocation" page answers 200.
    void CheckBaseLocation();

    // 0 on success, else an error code (no address, or one that is no web address).
    int ShowHelp();
    // "ComponentNavigation" with "%guid%" and "%user%" replaced.
    int NavigateToComponentTopic(const char16_t* guid, const char16_t* user);
    // The page below "BaseLocation" (its "\" made "/").
    int NavigateToUserGuideTopic(const char16_t* topic);
    int NavigateToApplicationDoc(const char16_t* topic);

private:
    int open(const kestrel::WideString& address);
    kestrel::WideString below(const char16_t* topic) const;

    std::map<std::u16string, std::u16string> m_properties;
    StatusOf m_statusOf;
    iHelpPages* m_pages = nullptr;
    bool m_enabled = false;
    bool m_browserOption = true;
};

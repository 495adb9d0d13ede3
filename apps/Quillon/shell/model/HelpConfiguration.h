// CHelpConfiguration: the application's help: the help proxy configured for a server, the routing of
// a request to the server's help or the installed pages, and the links of help and result pages.
#pragma once

#include <functional>

#include "editors/model/HelpServerProxy.h"
#include "core/model/ServerDataSource.h"
#include "kestrel/BaseString.h"

class CQNServerConnection;
class iShellUI;

// What the links of pages ask of the main frame's explorer (UI thread).
class iHelpExplorer {
public:
    virtual ~iHelpExplorer() = default;
    // False when no item has the identity; found, the item's path (may be empty).
    virtual bool FindItemPathByGuid(const char16_t* guid, kestrel::WideString& path) = 0;
    virtual void FindAndSelectItem(const char16_t* path) = 0;
};

class CHelpConfiguration {
public:
    enum Kind { StartPage = 0, ComponentTopic = 1, UserGuidePage = 2, ApplicationDoc = 3 };

    static constexpr const char16_t* kDataObject = u"HelpConfiguration";
    static constexpr const char16_t* kEnabledProperty = u"HelpServerEnabled";
    static constexpr const char16_t* kNotFoundPage = u"NotFound.html";
    static constexpr const char16_t* kContentsPage = u"index.html";
    static constexpr const char16_t* kUserGuidePrefix = u"VLTHELPDOCS/";
    static constexpr const char16_t* kApplicationPrefix = u"VLTAPPS/";
    static constexpr const char16_t* kEmptyLinkText = u"Unable to find link.  Link is empty.";
    static constexpr const char16_t* kNoComponentLinkText = u"Unable to find component link";

    // The reader of a connection's data objects (ConnectionDataSource unless a test gives another).
    using SourceOf = std::function<ServerDataSource(CQNServerConnection*)>;

    CHelpConfiguration(iShellUI& ui, SourceOf sourceOf = {}, CHelpServerProxy::StatusOf statusOf = {});

    // The folder of the installed help pages ("<public folder>/Help").
    void SetHelpFolder(const char16_t* folder) { m_helpFolder = folder; }
    const kestrel::WideString& GetHelpFolder() const { return m_helpFolder; }
    // Where pages, messages and explorer look-ups go; each outlives its use (null: none).
    void SetHelpPages(iHelpPages* pages);
    void SetExplorer(iHelpExplorer* explorer) { m_explorer = explorer; }
    // The help of the primary goes: the next request reads it again (a change of primary).
    void ForgetConfiguration() { m_loaded = false; }

    // The proxy for the connection: read once for the primary, again for any other server.
    CHelpServerProxy& GetHelpConfiguration(CQNServerConnection* connection);
    CHelpServerProxy& GetPrimaryHelpConfiguration();
    // Server help when the connection (null: the primary) is logged on and its help server
    // answers, else the installed pages; a connection not logged on shows nothing.
    void DoHelp(int kind, const char16_t* topic, CQNServerConnection* connection, const char16_t* user);
    void DoServerHelp(CQNServerConnection* connection, int kind, const char16_t* topic, const char16_t* user);
    // The contents page, then for kind 1 the keyword's page ("NotFound.html" when there is none)
    // and for kind 2 the page of the topic.
    void DoClientHelp(int kind, const char16_t* topic);
    // "{...}" an explorer item, "VLTHELPDOCS/" a user-guide page, "VLTAPPS/" an application
    // document (case counts); any other web address goes to the desktop's browser without the
    // session, and anything that is no web address is refused.
    void OpenComponentLink(const char16_t* link);

    // The local address of a page of the installed help; empty when the topic would leave the
    // help folder or names no page.
    kestrel::WideString LocalPage(const char16_t* topic) const;

private:
    kestrel::WideString keywordPage(const char16_t* keyword) const;
    void showMessage(const char16_t* text);

    iShellUI& m_ui;
    SourceOf m_sourceOf;
    CHelpServerProxy m_proxy;
    bool m_loaded = false;
    kestrel::WideString m_helpFolder;
    iHelpPages* m_pages = nullptr;
    iHelpExplorer* m_explorer = nullptr;
};

// The rules of the application's commands: the server home page's address, what a change of the
// options redraws, and a new protocol made from a template.
#pragma once

#include <cstdint>

#include "document/model/DocumentCommandRules.h"
#include "kestrel/Array.h"
#include "kestrel/BaseString.h"

struct ComponentDefStruct;

namespace appcommands {

// The command ids of the application's menu.
constexpr unsigned int kAbout = 57664;
constexpr unsigned int kWelcomePage = 33972;
constexpr unsigned int kOptions = 32808;
constexpr unsigned int kHelpCenter = 57670;
constexpr unsigned int kAddServer = 33807;
constexpr unsigned int kChangeServer = 32898;
constexpr unsigned int kEdit = 33053;
constexpr unsigned int kServerHomePage = 33567;
constexpr unsigned int kFileBrowser = 33702;
constexpr unsigned int kFileNew = 57600;
constexpr unsigned int kPrintSetup = 57606;
constexpr unsigned int kShortcutKeys = 33799;
constexpr unsigned int kAppCatalog = 34007;
constexpr unsigned int kNewFromTemplate = 34009;

constexpr const char16_t* kShortcutKeysTopic = u"user\\ui\\key_shorts.htm";
// The server's default HTTP port on this machine, for a web root without a scheme.
constexpr const char16_t* kLocalHomePage = u"http://localhost:9944";

// The server's "ROOT" as the page to open: empty for a text of at most one unit; the local
// machine's default port when it names neither "http:" nor "https:" (anywhere, A-Z folded).
kestrel::WideString HomePageAddress(const char16_t* root);

// What a change of the options redraws besides the main window.
struct OptionsRedraw {
    bool helpPaneShowsNoComponent = false;  // change bit 4, pane 35496
    bool jobsPaneRefresh = false;           // change bit 16, message 1825 to pane 35499
    bool openDocuments = false;             // change bits 1 or 2
};
OptionsRedraw RedrawOfOptions(std::uint32_t changeBits);

// New protocol from template: grey, saying where the templates are looked for, while the protocol
// database holds none.
doccmd::CommandUpdate UpdateNewFromTemplate(bool hasTemplates);

}  // namespace appcommands

// What a new protocol from a template needs of the widgets (the chooser, the new document's root
// node, the panes). UI thread.
class iNewFromTemplate {
public:
    virtual ~iNewFromTemplate() = default;
    // The chooser dialog: false unless it ends with OK, the chosen path given.
    virtual bool ChooseTemplate(kestrel::WideString& path) = 0;
    // The template's protocol opened in a new document; false when the document has no root node.
    virtual bool OpenInNewDocument(const ComponentDefStruct& item) = 0;
    // The root node's "ComponentHelp" in display form, and written back in stored form.
    virtual void GetComponentHelp(kestrel::Array<kestrel::WideString>& entries) = 0;
    virtual void SetComponentHelp(const kestrel::Array<kestrel::WideString>& entries) = 0;
    // The root node's "Component Path".
    virtual void SetComponentPath(const char16_t* path) = 0;
    // The component help pane shows no component, then the root node.
    virtual void ShowRootInHelpPane() = 0;
    virtual void RefreshWindowTabs() = 0;
};

namespace appcommands {
// Chooser, template look-up, "LastUsedTemplate", the new document; its root's help entry 1 becomes
// "New protocol created from template <title or name>" (fewer than two entries: the index error of
// entry 1) and its component path "Unknown". Failures pass on.
void NewProtocolFromTemplate(iNewFromTemplate& widgets);
}  // namespace appcommands

// The application commands' rules: the server home page, the redraws of the options, and a new
// protocol from a template with its help entry, component path and "LastUsedTemplate".
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "shell/model/AppCommandRules.h"
#include "connection/model/ComponentDefStruct.h"
#include "shell/model/QNTemplates.h"
#include "core/model/RegistryKeys.h"
#include "shell/tests/SettingsFixture.h"
#include "kestrelCore/ExceptionKinds.h"

namespace {

using kestrel::test::narrow;

// No server is needed: the flag passed in says whether templates exist. With false, CommandTooltip
// joins the command's title and the reason for the grey state with a line break; with true, only
// the title is left.
TEST(AppCommandRules, NewFromTemplateSaysWhereTheTemplatesAreLookedFor) {
    const doccmd::CommandUpdate grey = appcommands::UpdateNewFromTemplate(false);
    EXPECT_FALSE(grey.enabled);
    EXPECT_EQ(narrow(doccmd::CommandTooltip(grey).c_str()),
              "New protocol from template\nThe protocol database has no templates: a template is a protocol in "
              "Protocols\\Utilities\\Internals\\Templates");
    const doccmd::CommandUpdate ready = appcommands::UpdateNewFromTemplate(true);
    EXPECT_TRUE(ready.enabled);
    EXPECT_EQ(narrow(doccmd::CommandTooltip(ready).c_str()), "New protocol from template");
    // tooltipText is a longer wording than the title CommandTooltip returns, so the two strings
    // are checked apart.
    EXPECT_EQ(narrow(ready.tooltipText.c_str()), "Create a new protocol from template");
}

TEST(AppCommandRules, TheServerHomePage) {
    struct Row {
        const char16_t* root;
        const char* page;
        const char* why;
    };
    const Row rows[] = {
        {u"", "", "an empty ROOT opens nothing"},
        {u"x", "", "one unit opens nothing"},
        {u"srv:9944/vlt", "http://localhost:9944", "no scheme: this machine's default port"},
        {u"HTTPS://srv/", "HTTPS://srv/", "a scheme in capitals"},
        {u"see http://srv/", "see http://srv/", "the scheme anywhere"},
    };
    for (const Row& row : rows) {
        EXPECT_EQ(narrow(appcommands::HomePageAddress(row.root).c_str()), row.page) << row.why;
    }
}

TEST(AppCommandRules, ACancelledOptionsDialogRedrawsNothingMore) {
    const appcommands::OptionsRedraw none = appcommands::RedrawOfOptions(0);
    // Or-ing the three flags lets one check fail if a single redraw is asked for.
    EXPECT_FALSE(none.helpPaneShowsNoComponent || none.jobsPaneRefresh || none.openDocuments);
    const appcommands::OptionsRedraw all = appcommands::RedrawOfOptions(1 | 4 | 16);
    EXPECT_TRUE(all.helpPaneShowsNoComponent && all.jobsPaneRefresh && all.openDocuments);
    // Bit 2 alone asks for the open documents, yet the sum above (1 + 4 + 16 = 21) lacks that bit
    // and asks for them too, so more than one option bit leads to this redraw.
    EXPECT_TRUE(appcommands::RedrawOfOptions(2).openDocuments);
}

// The template tree of one template, and the widgets of the new document.
class NewFromTemplateTree : public iProtocolsTree {
public:
    // The folder test and the child count ignore the path they get, so the tree appears to hold
    // templates wherever it is asked.
    bool HasFolder(const char16_t*) override { return true; }
    int CountChildComponents(const char16_t*) override { return 1; }
    const ComponentDefStruct* FindItem(const char16_t* path) override {
        // The match is exact, case included. The pointer leads into this object, so it holds only
        // as long as the tree does; a path other than the item's gives null, which is how the
        // unknown template is played.
        return std::u16string(path) == item.path.c_str() ? &item : nullptr;
    }
    void GetChildren(const char16_t*, kestrel::Array<const ComponentDefStruct*>&) override {}
    ComponentDefStruct item;
};

class NewFromTemplateWidgets : public iNewFromTemplate {
public:
    // The path is filled in even when the answer is false. A cancelled chooser must therefore be
    // recognised by the return value, not by an empty path.
    bool ChooseTemplate(kestrel::WideString& path) override {
        path = chosen.c_str();
        return ok;
    }
    bool OpenInNewDocument(const ComponentDefStruct& item) override {
        opened.push_back(narrow(item.path.c_str()));
        return true;
    }
    // Reading and writing go through the same array, so the tests see in help exactly what the
    // command wrote back.
    void GetComponentHelp(kestrel::Array<kestrel::WideString>& entries) override { entries = help; }
    void SetComponentHelp(const kestrel::Array<kestrel::WideString>& entries) override { help = entries; }
    void SetComponentPath(const char16_t* path) override { componentPath = narrow(path); }
    void ShowRootInHelpPane() override { ++helpPane; }
    void RefreshWindowTabs() override { ++tabs; }

    std::u16string chosen;
    bool ok = true;
    kestrel::Array<kestrel::WideString> help;
    std::vector<std::string> opened;
    std::string componentPath;
    int helpPane = 0;
    int tabs = 0;
};

class NewFromTemplate : public SettingsFixture {
protected:
    NewFromTemplate() {
        tree.item.path = u"Protocols\\Utilities\\Internals\\Templates\\T";
        tree.item.name = u"T";
        // The template code gets a bare pointer to a member of this fixture. The destructor takes
        // it back before the member is destroyed; otherwise a later test could reach a dead tree.
        CQNTemplates::SetProtocolsTree(&tree);
        widgets.chosen = tree.item.path.c_str();
        widgets.help.add(kestrel::WideString(u"summary"));
        // The second entry is the one the command overwrites, so the help needs at least two
        // entries for the command to succeed.
        widgets.help.add(kestrel::WideString(u"old"));
    }
    ~NewFromTemplate() override { CQNTemplates::SetProtocolsTree(nullptr); }
    NewFromTemplateTree tree;
    NewFromTemplateWidgets widgets;
};

TEST_F(NewFromTemplate, TheNewProtocolSaysWhereItCameFrom) {
    appcommands::NewProtocolFromTemplate(widgets);
    EXPECT_EQ(widgets.opened, std::vector<std::string>({"Protocols\\Utilities\\Internals\\Templates\\T"}));
    // Only entry 1 changes. The summary in entry 0 has to survive, as the whole array is read and
    // set again.
    EXPECT_EQ(narrow(widgets.help[1].c_str()), "New protocol created from template T");
    EXPECT_EQ(narrow(widgets.help[0].c_str()), "summary");
    EXPECT_EQ(widgets.componentPath, "Unknown");
    EXPECT_EQ(widgets.helpPane, 1);
    EXPECT_EQ(widgets.tabs, 1);
    kestrel::WideString last;
    CQNTemplates::GetLastUsedTemplate(last);
    EXPECT_EQ(narrow(last.c_str()), "Protocols\\Utilities\\Internals\\Templates\\T");
}

TEST_F(NewFromTemplate, ATitleNamesTheTemplateAndTooShortAHelpIsAnIndexError) {
    // A label, when there is one, takes the place of the name: "T" gives way to "My template".
    tree.item.label = u"My template";
    appcommands::NewProtocolFromTemplate(widgets);
    EXPECT_EQ(narrow(widgets.help[1].c_str()), "New protocol created from template My template");
    // With one entry left, index 1 is out of range, and the command lets the array's exception
    // through instead of adding an entry.
    widgets.help.resize(1);
    EXPECT_THROW(appcommands::NewProtocolFromTemplate(widgets), kestrel::InvalidIndexException);
}

TEST_F(NewFromTemplate, ACancelledChooserOrAnUnknownTemplateOpensNothing) {
    widgets.ok = false;
    appcommands::NewProtocolFromTemplate(widgets);
    widgets.ok = true;
    // This time the chooser agrees, but FindItem returns null for the path. Both ways out must
    // come before the document is opened and before the last used template is stored.
    widgets.chosen = u"Protocols\\Other\\T";
    appcommands::NewProtocolFromTemplate(widgets);
    EXPECT_TRUE(widgets.opened.empty());
    EXPECT_EQ(widgets.tabs, 0);
    kestrel::WideString last;
    CQNTemplates::GetLastUsedTemplate(last);
    EXPECT_TRUE(last.isEmpty());
}

}  // namespace

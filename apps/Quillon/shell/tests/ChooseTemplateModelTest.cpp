// Tests of the template chooser's model over the templates found in a protocols tree: the folder
// browsed, the template preselected, the buttons, the help texts and how often help is fetched.
#include <string>

#include <gtest/gtest.h>

#include "shell/model/ChooseTemplateModel.h"
#include "shell/tests/SettingsFixture.h"
#include "shell/tests/TemplateFolderTree.h"

namespace {

using kestrel::test::narrow;

class ChooseTemplate : public SettingsFixture {
protected:
    ChooseTemplate() {
        tree.add(u"", u"Lab", true);
        tree.add(u"", u"Counter", false);
        tree.add(u"", u"Reader", false);
        tree.add(u"Lab", u"Assay", false);
        tree.add(u"", u"Empty", true);
    }
    CChooseTemplateModel::HelpFetch counting() {
        return [this](const kestrel::WideString& path) {
            fetched.push_back(narrow(path.c_str()));
            return kestrel::WideString(u"<p>How to use it.</p>");
        };
    }

    TemplateFolderTree tree;
    std::vector<std::string> fetched;
};

std::string rowNames(const CChooseTemplateModel& model) {
    std::string names;
    for (int i = 0; i < model.GetRowCount(); ++i) {
        names += narrow(model.GetRow(i).name.c_str()) + (model.GetRow(i).isFolder ? "/ " : " ");
    }
    return names;
}

TEST_F(ChooseTemplate, TheRootListsInOrderWithoutUpAndOneFolderDownOffersUp) {
    CChooseTemplateModel model(counting());
    EXPECT_EQ(model.PopulateList(), 0) << "nothing used before: the first row";
    EXPECT_EQ(rowNames(model), "Lab/ Counter Reader Empty/ ");
    EXPECT_FALSE(model.CanGoUp());
    EXPECT_FALSE(model.GoUp());
    EXPECT_FALSE(model.CanCreate()) << "a folder is selected";
    EXPECT_EQ(narrow(model.GetHelpText().c_str()), "Double-click the folder to see the templates stored inside this folder.");

    EXPECT_FALSE(model.Activate()) << "a folder is entered, the dialog stays";
    EXPECT_EQ(narrow(model.GetPath().c_str()), "Protocols\\Utilities\\Internals\\Templates\\Lab");
    EXPECT_EQ(rowNames(model), "Assay ");
    EXPECT_TRUE(model.CanGoUp());
    EXPECT_TRUE(model.CanCreate());
    EXPECT_TRUE(model.Activate()) << "a template ends the dialog as Create does";
    EXPECT_EQ(narrow(model.GetSelectedTemplate().c_str()), "Protocols\\Utilities\\Internals\\Templates\\Lab\\Assay");

    EXPECT_TRUE(model.GoUp());
    EXPECT_EQ(narrow(model.GetPath().c_str()), "Protocols\\Utilities\\Internals\\Templates");
    EXPECT_FALSE(model.CanGoUp());
}

TEST_F(ChooseTemplate, TheLastUsedTemplateIsPreselected) {
    CQNTemplates::SetLastUsedTemplate(u"Protocols\\Utilities\\Internals\\Templates\\Reader");
    CChooseTemplateModel model(counting());
    EXPECT_EQ(model.PopulateList(), 2);
    EXPECT_EQ(narrow(model.GetSelectedTemplate().c_str()), "Protocols\\Utilities\\Internals\\Templates\\Reader");
    EXPECT_EQ(narrow(model.GetHelpText().c_str()), "<p>How to use it.</p>");
}

TEST_F(ChooseTemplate, TheHelpTextsOfEmptyFoldersAndNoSelectionAndAnEmptyServer) {
    CChooseTemplateModel model(counting());
    model.PopulateList();
    model.SetSelection(-1);
    EXPECT_EQ(narrow(model.GetHelpText().c_str()), "Select a template to see its information and create a new protocol from it.");
    model.SetSelection(3);
    model.Activate();
    EXPECT_EQ(model.GetRowCount(), 0);
    EXPECT_EQ(narrow(model.GetHelpText().c_str()), "No protocol templates are stored in this folder.");
    EXPECT_FALSE(model.CanCreate());

    TemplateFolderTree bare;  // a server without templates
    CChooseTemplateModel none(counting());
    EXPECT_EQ(none.PopulateList(), -1);
    EXPECT_EQ(narrow(none.GetHelpText().c_str()), "No protocol templates are available on this server.");
    EXPECT_TRUE(fetched.empty());
}

TEST_F(ChooseTemplate, ATemplatesHelpIsAskedOfTheServerOnce) {
    CChooseTemplateModel model(counting());
    model.PopulateList();
    for (int row : {1, 2, 1, 2, 1}) {
        model.SetSelection(row);
        EXPECT_EQ(narrow(model.GetHelpText().c_str()), "<p>How to use it.</p>");
    }
    EXPECT_EQ(fetched, (std::vector<std::string>{"Protocols\\Utilities\\Internals\\Templates\\Counter",
                                                 "Protocols\\Utilities\\Internals\\Templates\\Reader"}));
}

}  // namespace

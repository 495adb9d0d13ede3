// CQNTemplates: the templates folder's path rules, templates found through the protocol tree, and the
// template used last in the settings store.
#include <string>

#include <gtest/gtest.h>

#include "connection/model/ComponentDefStruct.h"
#include "shell/model/QNTemplates.h"
#include "core/model/RegistryKeys.h"
#include "shell/tests/SettingsFixture.h"
#include "zqcore/Settings.h"

namespace {

using kestrel::test::narrow;

// A tree of one folder with a count of components below it and one item.
class TemplateTree : public iProtocolsTree {
public:
    // Compares exactly, without folding case or slashes, so the caller has to pass the folder in
    // the spelling of the constant.
    bool HasFolder(const char16_t* path) override { return hasFolder && std::u16string(path) == CQNTemplates::kTemplatesFolder; }
    int CountChildComponents(const char16_t*) override { return children; }
    const ComponentDefStruct* FindItem(const char16_t* path) override {
        // Counted for misses as well, so that a test can tell a search that found nothing from no
        // search at all.
        ++finds;
        return std::u16string(path) == item.path.c_str() ? &item : nullptr;
    }
    // Ignores the path and only appends. Entries left from before must be removed by CQNTemplates,
    // and so must the answer for a path outside the folder be held back there.
    void GetChildren(const char16_t*, kestrel::Array<const ComponentDefStruct*>& items) override { items.add(&item); }

    bool hasFolder = true;
    int children = 1;
    int finds = 0;
    ComponentDefStruct item;
};

TEST(QNTemplates, WhatCountsAsTheTemplatesFolder) {
    struct Row {
        const char16_t* path;
        bool alone;
        bool withSubFolders;
        const char* why;
    };
    // The two flags are the answers without and with sub-folders. A separator with nothing after
    // it still means the folder itself, while "TemplatesX" shows that a matching beginning is not
    // enough: a separator or the end must follow the name.
    const Row rows[] = {
        {u"Protocols\\Utilities\\Internals\\Templates", true, true, "the folder"},
        {u"protocols/utilities/internals/templates", true, true, "slashes and lower case"},
        {u"Protocols\\Utilities\\Internals\\Templates\\", true, true, "the folder and a backslash alone"},
        {u"Protocols\\Utilities\\Internals\\Templates/", true, true, "the folder and a slash alone"},
        {u"Protocols\\Utilities\\Internals\\Templates\\Sub", false, true, "a sub-folder"},
        {u"Protocols\\Utilities\\Internals\\TemplatesX", false, false, "more letters after the name"},
        {u"Protocols\\Utilities\\Internals", false, false, "the parent"},
        {u"", false, false, "empty"},
    };
    for (const Row& row : rows) {
        EXPECT_EQ(CQNTemplates::IsTemplatesFolder(row.path, false), row.alone) << row.why;
        EXPECT_EQ(CQNTemplates::IsTemplatesFolder(row.path, true), row.withSubFolders) << row.why;
    }
}

TEST(QNTemplates, TemplatesAreFoundOnlyBelowTheFolderAndWhileTheTreeExists) {
    TemplateTree tree;
    tree.item.path = u"Protocols\\Utilities\\Internals\\Templates\\T";
    // The tree is kept in static state shared by the whole process, so the test starts by setting
    // it to none.
    CQNTemplates::SetProtocolsTree(nullptr);
    EXPECT_FALSE(CQNTemplates::HasProtocolTemplates());
    EXPECT_EQ(CQNTemplates::FindTemplate(tree.item.path.c_str()), nullptr);
    CQNTemplates::SetProtocolsTree(&tree);
    EXPECT_TRUE(CQNTemplates::HasProtocolTemplates());
    EXPECT_EQ(CQNTemplates::FindTemplate(tree.item.path.c_str()), &tree.item);
    EXPECT_TRUE(CQNTemplates::IsTemplateProtocol(tree.item.path.c_str()));
    EXPECT_FALSE(CQNTemplates::IsTemplateProtocol(u""));
    // Taken after the successful searches, so that the next call alone is measured.
    const int finds = tree.finds;
    EXPECT_EQ(CQNTemplates::FindTemplate(u"Protocols\\Other\\T"), nullptr);
    EXPECT_EQ(tree.finds, finds) << "a path outside the folder is not searched";
    kestrel::Array<const ComponentDefStruct*> items;
    // A leftover entry: the size of 0 below shows that the list is emptied even when the path lies
    // outside the folder.
    items.add(nullptr);
    CQNTemplates::GetTemplatesFolderContents(u"Protocols\\Other", items);
    EXPECT_EQ(items.getSize(), 0u);
    CQNTemplates::GetTemplatesFolderContents(CQNTemplates::kTemplatesFolder, items);
    EXPECT_EQ(items.getSize(), 1u);
    // Having templates needs both the folder and at least one component below it. The two
    // conditions are broken one at a time, and the count is set back to 1 before the folder is
    // taken away.
    tree.children = 0;
    EXPECT_FALSE(CQNTemplates::HasProtocolTemplates()) << "an empty folder";
    tree.children = 1;
    tree.hasFolder = false;
    EXPECT_FALSE(CQNTemplates::HasProtocolTemplates()) << "no folder";
    // The tree is a local object, so the static pointer to it must be cleared before the test
    // returns.
    CQNTemplates::SetProtocolsTree(nullptr);
}

class LastUsedTemplate : public SettingsFixture {};

TEST_F(LastUsedTemplate, IsWrittenUnderFavoritesAndReadTrimmed) {
    // Filled beforehand to show that reading with nothing stored empties the text instead of
    // leaving it alone.
    kestrel::WideString path(u"old");
    CQNTemplates::GetLastUsedTemplate(path);
    EXPECT_TRUE(path.isEmpty());
    // The spaces at both ends must be gone when the path is read back below.
    CQNTemplates::SetLastUsedTemplate(u"  Protocols\\Utilities\\Internals\\Templates\\T ");
    zqSettingValue value;
    // Looks into the store directly, because a write and a read that agreed on a wrong key would
    // still pass the comparison below.
    ASSERT_TRUE(zqSettings::GetValue(CQNRegistryKeys::GetInstance().GetFavoritesKey().c_str(), u"LastUsedTemplate", value));
    CQNTemplates::GetLastUsedTemplate(path);
    EXPECT_EQ(narrow(path.c_str()), "Protocols\\Utilities\\Internals\\Templates\\T");
}

}  // namespace

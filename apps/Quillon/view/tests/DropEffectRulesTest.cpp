// Tests of the drop effect on entering a view and of the drag tokens that stand for dragged items.
#include <gtest/gtest.h>

#include "document/model/DragFormats.h"
#include "shell/model/DragItemRegistry.h"
#include "view/model/DropEffectRules.h"

namespace {

// Checks which drop effect a view offers when a drag enters it, how the drag formats are named,
// and how tokens lead back to the dragged items. dragItem makes the records that the effect rules
// judge and that the registry stores. A drag from the tree is judged by its records, while file
// drags are decided by the offer alone. The registry is one shared object, so its test uses the
// token it was given and releases it at the end.
ComponentDefStruct dragItem(const char16_t* guid, bool folder = false, int dragMode = 0) {
    ComponentDefStruct item;
    item.guid = guid;
    item.name = u"Reader";
    item.isFolder = folder;
    item.dragMode = dragMode;
    return item;
}

TEST(DropEffectRules, EffectOnEnteringTheView) {
    // These lists are named locals because the table rows keep pointers to them; they have to live
    // until the loop is done.
    const std::vector<ComponentDefStruct> component{dragItem(u"{A}")};
    const std::vector<ComponentDefStruct> replacing{dragItem(u"{A}", false, 1)};
    // Not marked as a folder, so the refusal must come from the guid.
    const std::vector<ComponentDefStruct> favourites{dragItem(u"{favoritefolderguid}")};
    const std::vector<ComponentDefStruct> folder{dragItem(u"{F}", true)};
    const std::vector<ComponentDefStruct> none;
    DragOffer tree;
    tree.treeElement = true;
    DragOffer files;
    files.files = true;
    DragOffer serverFiles;
    serverFiles.serverFileList = true;
    // Both flags are set, and the expected link instead of a copy shows that the server list takes
    // precedence over plain files.
    serverFiles.files = true;
    struct Case {
        const char* what;
        bool active;
        bool comparison;
        DragOffer offer;
        // Null stands for a token or payload that led to no records, which differs from a list
        // that is empty. Both refuse a tree drag; file drags pass null and are still accepted.
        const std::vector<ComponentDefStruct>* records;
        int effect;
    } cases[] = {
        {"another view", false, false, tree, &component, kDropEffectNone},
        {"server files link", true, false, serverFiles, nullptr, kDropEffectLink},
        {"local files copy", true, false, files, nullptr, kDropEffectCopy},
        {"a component copies", true, false, tree, &component, kDropEffectCopy},
        {"a replace drag moves", true, false, tree, &replacing, kDropEffectMove},
        {"unknown token or damaged payload", true, false, tree, nullptr, kDropEffectNone},
        {"no records", true, false, tree, &none, kDropEffectNone},
        {"a comparison pane refuses", true, true, tree, &component, kDropEffectNone},
        {"a favourites folder is refused", true, false, tree, &favourites, kDropEffectNone},
        {"a folder is refused", true, false, tree, &folder, kDropEffectNone},
        {"nothing the view knows", true, false, DragOffer(), &component, kDropEffectNone},
    };
    for (const Case& row : cases) {
        EXPECT_EQ(CDropEffectRules::EffectOnDragEnter(row.active, row.comparison, row.offer, row.records),
                  row.effect)
            << row.what;
    }
}

TEST(DropEffectRules, FormatsAreNamedAfterTheStartUpGuid) {
    const kestrel::WideString guid = dragformats::StartupGuid();
    // 32 hex digits, 4 hyphens and 2 braces make 38.
    EXPECT_EQ(guid.getLength(), 38u) << "a braced GUID";
    const auto named = [&guid](const char16_t* prefix) {
        kestrel::WideString type(prefix);
        type += guid;
        return type;
    };
    EXPECT_TRUE(dragformats::TreeElementType() == named(u"application/x-VeltraneTreeElement_"));
    EXPECT_TRUE(dragformats::TreeElementsType() == named(u"application/x-VeltraneTreeElementMultiple_"));
    EXPECT_TRUE(dragformats::ServerFileListType() == named(u"application/x-VeltraneServerFileList_"));
    // The format names contain this guid, so a second value within the process would make the
    // names stop matching each other.
    EXPECT_TRUE(dragformats::StartupGuid() == guid) << "made once per process";
}

TEST(DragItemRegistry, OnlyIssuedTokensFindTheirRecords) {
    CDragItemRegistry& registry = CDragItemRegistry::Instance();
    const kestrel::WideString token = registry.Register({dragItem(u"{A}")});
    const std::vector<ComponentDefStruct>* found = registry.Find(token);
    ASSERT_NE(found, nullptr);
    ASSERT_EQ(found->size(), 1u);
    EXPECT_TRUE(found->front().guid == u"{A}");

    // The registry still holds a record here, so these fail because of their text and not because
    // it is empty. The prefix is matched by exact case, a leading zero or trailing letter is
    // refused, and a number too large for an integer must not wrap round to an issued one.
    // "vlt-drag:999999" is well formed but was not issued.
    for (const char16_t* damaged : {u"", u"vlt-drag:", u"vlt-drag:0", u"vlt-drag:12x", u"VLT-DRAG:1", u"vlt-drag:-1",
                                    u"vlt-drag:99999999999999999999999", u"vlt-drag:999999", u"vlt-drag:01"}) {
        EXPECT_EQ(registry.Find(kestrel::WideString(damaged)), nullptr);
    }
    registry.Release(token);
    EXPECT_EQ(registry.Find(token), nullptr) << "a released token is unknown";
}

}  // namespace

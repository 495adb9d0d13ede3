// The rules that guard renaming, overwriting and moving database items, and the refusal texts.
#include <gtest/gtest.h>

#include "connection/model/ComponentDefStruct.h"
#include "connection/model/ServerList.h"
#include "explorer/model/ExplorerUtils.h"
#include "explorer/model/OpFailureText.h"
#include "explorer/tests/ExplorerConnections.h"
#include "explorer/tests/InMemoryExplorerTree.h"
#include "explorer/tests/ScriptedPrompter.h"
#include "shell/tests/SettingsFixture.h"

namespace {

using explorertest::Connection;
using kestrel::WideString;

// The expected texts are compared whole, so the line break that ends the first four and is absent
// from the last four is part of the expectation.
const char16_t* const kPackageFolder = u"You cannot rename folders that have package owned components.\n";
const char16_t* const kPackageItem = u"You cannot rename package owned components.\n";
const char16_t* const kReserved = u"You cannot rename components that are exclusively owned by other users.\n";
const char16_t* const kPrivate = u"You cannot rename components with private versions owned by other users.\n";
const char16_t* const kOlder = u"You cannot rename protocols in protocol databases with older version.";
const char16_t* const kSpaces =
    u"Invalid characters found. You may not have leading or trailing spaces in folder names";
const char16_t* const kFolderChars = u"Invalid characters found in folder name.";
const char16_t* const kDelimiter =
    u"Invalid characters found in new name. Component names cannot contain a \"\\\" or a \"/\".";

// The tables fill this struct by position, so the order of its fields is part of the cases:
// {false, u"bob", true} is an item reserved by bob, and {true} alone is a folder of ann's with no
// lock. A field put in between would shift the meaning of the rows without a compile error where
// the types still fit.
struct Item {
    bool folder = false;
    const char16_t* owner = u"ann";
    bool reserved = false;
    const char16_t* privateHolder = nullptr;  // private versions held by
};

// Turns a shape into a full record. Name and path are the same for all shapes, so a new name such
// as DEMO is measured against Demo, and an item that is not a folder is made a protocol.
ComponentDefStruct record(const kestrel::Ptr<CQNServerConnection>& server, const Item& shape) {
    ComponentDefStruct item;
    item.name = u"Demo";
    item.path = u"Protocols\\Demo";
    item.isFolder = shape.folder;
    item.isProtocol = !shape.folder;
    item.owner = shape.owner;
    item.ownerAccessOnly = shape.reserved;
    // The three lock fields go together: a holder comes with a lock value of 1 under a limit of 3,
    // and a null holder leaves them as the struct sets them.
    if (shape.privateHolder != nullptr) {
        item.lockValue = 1;
        item.lockLimit = 3;
        item.lockedBy = shape.privateHolder;
    }
    item.connection = server;
    return item;
}

class ExplorerRenames : public SettingsFixture {
protected:
    standin::StandIn adminServer{explorertest::adminScenario()};
};

TEST_F(ExplorerRenames, ValidateRenameRefusesInOrderWithItsText) {
    const kestrel::Ptr<CQNServerConnection> ann = Connection(u"ann");
    const kestrel::Ptr<CQNServerConnection> admin = explorertest::AdminConnection(adminServer);
    const kestrel::Ptr<CQNServerConnection> older = Connection(u"ann");
    // The flag sits on a second connection of the same user. Set on the first one, it would reach
    // the other rows that share that pointer.
    older->SetBackwardSupport(true);
    // Several rows come in pairs that differ in one thing. A lock of bob's stops ann but not the
    // administrator, and a dot is refused in a folder's name but accepted in a protocol's. Owner
    // and lock holder are matched without regard to case: ANN and Ann both count as the user ann.
    const struct {
        kestrel::Ptr<CQNServerConnection> server;
        Item shape;
        // DEMO differs from the present name Demo only in case and is refused, as is the empty
        // name, both without a message. A space inside a name passes, while one at either end is
        // refused, with the same text for folders and protocols.
        const char16_t* name;
        bool allowed;
        const char16_t* message;  // null: none
    } cases[] = {
        {ann, {}, u"DEMO", false, nullptr},
        {older, {}, u"Other", false, kOlder},
        {ann, {true, u"Pkg/Sorting"}, u"Other", false, kPackageFolder},
        {ann, {false, u"Pkg/Sorting"}, u"Other", false, kPackageItem},
        {ann, {false, u"bob", true}, u"Other", false, kReserved},
        {ann, {false, u"ANN", true}, u"Other", true, nullptr},
        {ann, {false, u"bob", false, u"bob"}, u"Other", false, kPrivate},
        {admin, {false, u"bob", false, u"bob"}, u"Other", true, nullptr},
        {ann, {false, u"bob", false, u"Ann"}, u"Other", true, nullptr},
        {ann, {true}, u"a.b", false, kFolderChars},
        {ann, {true}, u"a~b", false, kFolderChars},
        {ann, {true}, u"a b", true, nullptr},
        {ann, {true}, u"Other ", false, kSpaces},
        {ann, {}, u"Other ", false, kSpaces},
        {ann, {}, u" Other", false, kSpaces},
        {ann, {}, u"a.b", true, nullptr},
        {ann, {}, u"a/b", false, kDelimiter},
        {ann, {}, u"a\\b", false, kDelimiter},
        {ann, {}, u"", false, nullptr},
    };
    for (const auto& c : cases) {
        ComponentDefStruct item = record(c.server, c.shape);
        // A new prompter for each row keeps the messages of one case from being counted in the
        // next.
        ScriptedPrompter prompter;
        // Cuts each UTF-16 unit to a char, which is enough because the names in the table are
        // plain ASCII.
        const std::u16string label(c.name);
        // With a null tree only the record and the new name can decide. What a folder holds, and
        // where it stands, is tested with a tree below.
        EXPECT_EQ(CExplorerUtils::ValidateRename(&item, WideString(c.name), nullptr, prompter), c.allowed)
            << std::string(label.begin(), label.end());
        if (c.message == nullptr) {
            // An accepted name and a silent refusal look alike here; the return value checked
            // above tells them apart.
            EXPECT_TRUE(prompter.messages.empty()) << std::string(label.begin(), label.end());
        } else {
            // Fatal because the next line reads the first message. A failure here also ends the
            // test, so the rows after it do not run.
            ASSERT_EQ(prompter.messages.size(), 1u) << std::string(label.begin(), label.end());
            EXPECT_EQ(prompter.messages[0], WideString(c.message)) << std::string(label.begin(), label.end());
        }
    }
}

// The new name is valid in all three rows, so a refusal can come only from the folder's place or
// its contents.
TEST(ExplorerRules, RenamingAFolderLooksAtItsPlaceInTheTree) {
    const kestrel::Ptr<CQNServerConnection> ann = Connection(u"ann");
    InMemoryExplorerTree tree;
    tree.tabTree = true;
    tree.allBranches = false;
    // The tab's text equals the name of the root folder, and it is that root which must be refused
    // as a non-customer folder.
    tree.tabText = u"Protocols";
    const ExplorerTreeItem root = tree.Add(nullptr, u"Protocols", true, ann.get());
    const ExplorerTreeItem mine = tree.Add(root, u"Mine", true, ann.get());
    tree.Add(mine, u"Demo", false, ann.get());
    const ExplorerTreeItem locked = tree.Add(root, u"Locked", true, ann.get());
    const ExplorerTreeItem held = tree.Add(locked, u"Held", false, ann.get());
    // The lock is put on the item inside, not on the folder. The refusal for the folder Locked
    // therefore shows that its contents were looked at.
    tree.Record(held).lockValue = 1;
    tree.Record(held).lockLimit = 2;
    tree.Record(held).lockedBy = u"bob";
    const struct {
        ExplorerTreeItem folder;
        bool allowed;
        const char16_t* message;
    } cases[] = {
        {root, false, u"You cannot rename non-customer folders.\n"},
        {mine, true, nullptr},
        {locked, false, u"You cannot rename folders containing components that you do not have permission to modify.\n"},
    };
    for (const auto& c : cases) {
        ScriptedPrompter prompter;
        EXPECT_EQ(CExplorerUtils::ValidateRename(&tree.Record(c.folder), WideString(u"Renamed"), &tree, prompter),
                  c.allowed);
        // Not fatal, unlike the check in the test above, so the condition on the next line has to
        // guard the read of the first message.
        EXPECT_EQ(prompter.messages.empty(), c.message == nullptr);
        if (c.message != nullptr && !prompter.messages.empty()) {
            EXPECT_EQ(prompter.messages[0], WideString(c.message));
        }
    }
}

// The second row is reserved by ann herself, so the reservation does not stop her and bob's
// private versions decide the code.
TEST(ExplorerRules, CheckCanOverwriteLeavesItsCode) {
    const kestrel::Ptr<CQNServerConnection> ann = Connection(u"ann");
    const struct {
        Item shape;
        bool allowed;
        int code;
    } cases[] = {
        {{false, u"bob", true}, false, OverwriteExclusiveOwner},
        {{false, u"ann", true, u"bob"}, false, OverwritePrivateVersions},
        {{false, u"ann", true}, true, NoPermission},
        {{false, u"bob", false, u"ANN"}, true, NoPermission},
    };
    for (const auto& c : cases) {
        const ComponentDefStruct item = record(ann, c.shape);
        // Where overwriting is allowed the code must equal NoPermission, so the code alone does
        // not mean a refusal: callers have to go by the return value.
        int code = -1;
        EXPECT_EQ(CExplorerUtils::CheckCanOverwrite(&item, code), c.allowed);
        EXPECT_EQ(code, c.code);
    }
    // A null item counts as free to overwrite, and the caller's code keeps the value it had.
    int untouched = -1;
    EXPECT_TRUE(CExplorerUtils::CheckCanOverwrite(nullptr, untouched));
    EXPECT_EQ(untouched, -1);
}

// The operation is given in capitals here and in small letters in the loop below, and both must
// find their verb.
TEST(ExplorerRules, SecurityMessageNamesTheVerbAndTheServerTwice) {
    WideString message;
    CExplorerUtils::GetSecurityUnsageMessage(WideString(u"MOVE"), WideString(u"host:80"), message);
    EXPECT_EQ(message, WideString(u"Moving objects to the public area in the protocol database of \"host:80\" requires "
                                  u"protocol validation. You can perform this operation with appropriate validation "
                                  u"after setting the server \"host:80\" as the active server.\n\nFor information "
                                  u"about the required protocol validation, please contact your KVR server "
                                  u"administrator."));
    // Class template deduction takes the literals by value, so both pairs become pairs of pointers
    // and fit in one list despite their different lengths.
    for (const auto& [operation, verb] : {std::pair{u"import", u"Importing "}, std::pair{u"save", u"Saving "}}) {
        CExplorerUtils::GetSecurityUnsageMessage(WideString(operation), WideString(u"h"), message);
        // The message variable is used again from call to call. Finding the verb at position 0
        // also shows that the old text was replaced and not added to.
        EXPECT_EQ(message.find(verb), 0u);
    }
}

TEST(OpFailureMessage, EachReasonHasItsSentence) {
    const kestrel::Ptr<CQNServerConnection> ann = Connection(u"ann");
    ComponentDefStruct protocol = record(ann, {false, u"bob"});
    // With bob as owner and carl as holder, a sentence that took its name from the wrong field
    // would fail. The lock value is not set, so the holder's name has to appear without it.
    protocol.lockedBy = u"carl";  // private versions held by someone else than the owner
    // Copied after the holder is set, so the component names carl as well and differs from the
    // protocol only in its kind.
    ComponentDefStruct component = protocol;
    component.isProtocol = false;
    const WideString moved(u"The protocol Demo can not be moved because ");
    const struct {
        const ComponentDefStruct* item;
        const char16_t* operation;
        // Some reasons share a sentence: 0 and 7 name the owner, 1 and 9 the holder of the private
        // versions, 2 and 8 the package. Both 10 and -1 give the permission sentence, which names
        // the connection's user, ann, and not the owner.
        int reason;
        const char16_t* opening;
        const char16_t* sentence;
    } cases[] = {
        {&protocol, u"Move", 0, u"The protocol Demo can not be moved because ", u"it is exclusively owned by user bob."},
        {&protocol, u"Delete", 7, u"The protocol Demo can not be deleted because ", u"it is exclusively owned by user bob."},
        {&protocol, u"DELETE", 1, u"The protocol Demo can not be deleted because ", u"it has private versions owned by user carl."},
        {&protocol, u"Move", 9, u"The protocol Demo can not be moved because ", u"it has private versions owned by user carl."},
        {&component, u"Move", 2, u"The component Demo can not be moved because ", u"it is a package component."},
        {&protocol, u"Delete", 8, u"The protocol Demo can not be deleted because ", u"it is a package protocol."},
        {&component, u"Move", 3, u"The component Demo can not be moved because ", u"you cannot overwrite a package component"},
        {&protocol, u"Move", 4, u"The protocol Demo can not be moved because ",
         u"you cannot overwrite an Owner Access Only protocol that belongs to another user."},
        {&component, u"Move", 5, u"The component Demo can not be moved because ",
         u"you cannot overwrite a component that has private versions owned by another user."},
        {&protocol, u"Delete", 6, u"The protocol Demo can not be deleted because ", u"it is a package folder."},
        {&protocol, u"Move", 10, u"The protocol Demo can not be moved because ",
         u"user ann does not have permission to perform the requested opration."},
        {&protocol, u"Delete", -1, u"The protocol Demo can not be deleted because ",
         u"user ann does not have permission to perform the requested opration."},
    };
    for (const auto& c : cases) {
        WideString expected(c.opening);
        expected += c.sentence;
        EXPECT_EQ(OpFailureText::Message(WideString(c.operation), c.reason, *c.item), expected) << c.reason;
    }
}

TEST(ExplorerRules, OkToAllSilencesTheRestOfTheOperation) {
    const kestrel::Ptr<CQNServerConnection> ann = Connection(u"ann");
    const ComponentDefStruct item = record(ann, {});
    for (const bool okToAll : {false, true}) {
        ScriptedPrompter prompter;
        prompter.answerOkToAll = okToAll;
        // Declared outside the inner loop because the answer to one call has to reach the next.
        // With OK to all, the first refusal turns it false and the other two calls stay silent,
        // giving 1 refusal instead of 3.
        bool show = true;
        for (int i = 0; i < 3; ++i) {
            CExplorerUtils::InformOpFailure(WideString(u"Delete"), DeleteExclusiveOwner, item, true, show, prompter);
        }
        EXPECT_EQ(prompter.refusals.size(), okToAll ? 1u : 3u);
        EXPECT_EQ(show, !okToAll);
    }
}

}  // namespace

namespace {

TEST(ExplorerRules, ThePrimaryServerNeedsNoValidationOfItsOwn) {
    const kestrel::Ptr<CQNServerConnection> primary = Connection(u"ann");
    // The server list is one instance for the whole process, so an entry added here would be seen
    // by later tests.
    CQNServerList::GetInstance().Append(primary.get());
    EXPECT_TRUE(CExplorerUtils::IsActionSecuritySafe(primary.get(), WideString(u"Protocols\\Demo")));
    // The check above is not fatal, so the list is emptied even when that check fails.
    CQNServerList::GetInstance().Clear();
}

}  // namespace

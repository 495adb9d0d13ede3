// The checkpoint state holder, its stored form and the checkpoint menu rules.
#include <gtest/gtest.h>

#include "nodes/model/AddOnKinds.h"
#include "nodes/model/CheckpointStateHolder.h"
#include "nodes/model/CheckpointUtils.h"
#include "nodes/tests/NodeTestSupport.h"

using nodetest::has;
using nodetest::listOf;
using nodetest::text;

namespace {

// The checkpoint popup and the node's context menu with the items the rules trim.
CheckpointMenuModel checkpointPopup() {
    // Built afresh for each test, because UpdateCheckpointMenu edits the model it is given in
    // place.
    CheckpointMenuModel popup;
    popup.ids.add(CCheckpointUtils::DeleteId);
    popup.ids.add(CCheckpointUtils::CadenceFromHereId);
    popup.ids.add(CCheckpointUtils::CadenceWithDebuggingId);
    return popup;
}

// The menu starts without RemoveWatchId, so finding that item after an update proves that the
// rules put it there.
CheckpointMenuModel nodeMenu() {
    CheckpointMenuModel menu;
    menu.ids.add(CCheckpointUtils::SetCheckpointId);
    menu.ids.add(CCheckpointUtils::AddWatchId);
    return menu;
}

}  // namespace

TEST(CheckpointStateHolder, AUserCheckpointIsStoredAndRemovedKeepingItsIdentifier) {
    auto c = nodetest::component(u"Checked");
    CCheckpointStateHolder holder;
    holder.SetComponent(c.get());
    holder.SetUserCheckpoint(true);
    // The holder makes up the identifier itself, so the test reads it back and builds the expected
    // list from it.
    const std::u16string id = text(holder.GetIdentifier());
    ASSERT_EQ(id.size(), 38u);
    // Four elements joined by bars. The last one matters: the same list ending in 2 is read as a
    // design-mode cache in ValuesAreReadFromTheirTextForm.
    EXPECT_EQ(listOf(c.get(), VLT_ComponentCheckpoint), id + u"|1|-1|1");
    EXPECT_TRUE(holder.IsUserCheckpoint());

    holder.SetUserCheckpoint(false);
    // Turning the checkpoint off takes the whole parameter off the component, while the holder
    // goes back to state 0 and keeps its identifier.
    EXPECT_FALSE(has(c.get(), VLT_ComponentCheckpoint));
    EXPECT_EQ(holder.GetState(), 0);
    EXPECT_EQ(text(holder.GetIdentifier()), id);
}

// Most nodes have no identifier, which is kept without a text of its own: it still reads as the
// empty text, never as none, for the runs and panes that pass it on.
TEST(CheckpointStateHolder, NoIdentifierReadsAsTheEmptyText) {
    CCheckpointStateHolder holder;
    // One holder serves all three values, so the empty text has to replace "id". The cast on
    // nullptr is needed because the list must have a single element type, and a bare nullptr has
    // its own.
    for (const char16_t* set : {static_cast<const char16_t*>(u"id"), u"", static_cast<const char16_t*>(nullptr)}) {
        holder.SetIdentifier(set);
        ASSERT_NE(holder.GetIdentifier().c_str(), nullptr);
        EXPECT_EQ(text(holder.GetIdentifier()), set != nullptr ? set : u"");
    }
}

TEST(CheckpointStateHolder, SetStateClearsTheDataTimeStampAsTheDataBitsSay) {
    struct Row {
        int from;
        int to;
        bool kept;
    };
    // In binary 9 is 1001, 5 is 0101, 3 is 0011 and 1 is 0001. The data bits are 8 and 4, the set
    // bit is 1. Going from 5 to 9 swaps one data bit for the other and keeps the stamp; 9 to 1
    // drops the last data bit and clears it.
    const Row rows[] = {
        {9, 1, false},  // no data left
        {5, 9, true},   // still data, set bit unchanged
        {1, 3, false},  // no data bits at all
    };
    for (const Row& row : rows) {
        CCheckpointStateHolder holder;
        // The state goes in before the stamp, since a change of state can itself clear the stamp.
        holder.SetState(row.from);
        holder.SetDataTimeStamp(42);
        holder.SetState(row.to);
        // Compares two truths: whether 42 survived and whether it should have. What a cleared
        // stamp reads as is left open.
        EXPECT_EQ(holder.GetDataTimeStamp() == 42, row.kept) << row.from << "->" << row.to;
    }
}

TEST(CheckpointStateHolder, TheDesignCacheKeepsOrForgetsItsData) {
    CCheckpointStateHolder holder;
    holder.SetRecordCount(12);
    holder.SetState(9);
    holder.SetDataTimeStamp(5);
    // The list is split at the semicolons and the blanks around a name are dropped, so " a " is
    // held as "a".
    holder.SetCacheProperties(u" a ; b;c ");
    EXPECT_EQ(holder.GetCachedProperties().getSize(), 3u);
    EXPECT_EQ(text(holder.GetCachedProperties()[0]), u"a");
    holder.SetDesignModeCache(false, true);
    EXPECT_EQ(holder.GetRecordCount(), 12);
    EXPECT_TRUE(holder.HasCachedProperties() || holder.GetDataTimeStamp() == 0);
    holder.SetDesignModeCache(true, false);
    // A forgotten count reads -1, which keeps it distinct from a count of zero records.
    EXPECT_EQ(holder.GetRecordCount(), -1);
    EXPECT_EQ(holder.GetCachedProperties().getSize(), 0u);
}

TEST(CheckpointUtils, ValuesAreReadFromTheirTextForm) {
    int number = 0;
    CCheckpointUtils::GetIntCheckpointInfo(u"{ID};3;17", u";", 0, number);
    EXPECT_EQ(number, -1);  // the identifier is never a number
    // Fields count from 0 with the identifier first, so index 2 is " 17 ", read as 17 despite its
    // blanks.
    CCheckpointUtils::GetIntCheckpointInfo(u"{ID};3; 17 ", u";", 2, number);
    EXPECT_EQ(number, 17);
    // Index 5 lies past the two fields. The variable still holds 17 from the call before, so -1
    // shows that a failed read overwrites the output.
    CCheckpointUtils::GetIntCheckpointInfo(u"{ID};3", u";", 5, number);
    EXPECT_EQ(number, -1);

    auto c = nodetest::component(u"Cached");
    nodetest::setTexts(c.get(), VLT_ComponentCheckpoint, {u"{ID}", u"1", u"-1", u"2"});
    EXPECT_FALSE(CCheckpointUtils::IsActiveUserCheckpoint(c.get()));  // a design-mode cache
    // A list with the identifier alone still counts as an active user checkpoint: the missing
    // elements do not make it a cache.
    nodetest::setTexts(c.get(), VLT_ComponentCheckpoint, {u"{ID}"});
    EXPECT_TRUE(CCheckpointUtils::IsActiveUserCheckpoint(c.get()));
}

TEST(CheckpointUtils, InDesignModeANodeWithoutCheckpointShowsTheDataCacheWithoutDebugging) {
    CheckpointMenuFacts node;
    node.designMode = true;
    CheckpointMenuModel submenu = checkpointPopup();
    CheckpointMenuModel menu = nodeMenu();
    // The last argument is the number of selected nodes. Both menus are changed by the call, the
    // popup by reference and the node's menu through a pointer.
    CCheckpointUtils::UpdateCheckpointMenu(node, submenu, &menu, 1);
    EXPECT_EQ(text(menu.popupCaption), u"Data Cache");
    EXPECT_FALSE(submenu.Has(CCheckpointUtils::CadenceWithDebuggingId));
    EXPECT_TRUE(menu.Has(CCheckpointUtils::SetCheckpointId));
}

TEST(CheckpointUtils, AWatchedCheckpointOffersRemoveWatchInstead) {
    CheckpointMenuFacts node;
    node.isSet = true;
    node.isUserCheckpoint = true;
    node.state = 9;
    node.canRunFromHere = true;
    node.watchNumber = 2;
    CheckpointMenuModel submenu = checkpointPopup();
    CheckpointMenuModel menu = nodeMenu();
    CCheckpointUtils::UpdateCheckpointMenu(node, submenu, &menu, 1);
    EXPECT_FALSE(menu.Has(CCheckpointUtils::SetCheckpointId));
    EXPECT_TRUE(menu.Has(CCheckpointUtils::RemoveWatchId));
    EXPECT_FALSE(menu.Has(CCheckpointUtils::AddWatchId));
    // The checkpoint is set and can run from here, so the popup loses none of its three items.
    EXPECT_EQ(submenu.ids.getSize(), 3u);
}

// With none or one node selected the menu offers the watch and, at a set checkpoint that can run
// from here, the run from the node and its debugging form; several selected nodes offer none of them.
TEST(CheckpointUtils, TheRunAndWatchItemsFollowTheSelection) {
    struct Case {
        bool checkpointSet;
        int selected;
        bool offered;
    };
    // The outcome turns on the count alone: 0 and 1 selected behave alike, 2 and more lose the
    // items, with or without a checkpoint.
    const Case cases[] = {{true, 0, true},  {true, 1, true},  {true, 2, false},  {true, 3, false},
                          {false, 0, true}, {false, 1, true}, {false, 2, false}, {false, 3, false}};
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << (c.checkpointSet ? "set, " : "none, ") << c.selected << " selected");
        CheckpointMenuFacts node;
        node.isSet = c.checkpointSet;
        node.isUserCheckpoint = c.checkpointSet;
        // 13 is 8 + 4 + 1: the set bit with both data bits.
        node.state = c.checkpointSet ? 13 : 0;
        node.canRunFromHere = true;
        CheckpointMenuModel submenu = checkpointPopup();
        CheckpointMenuModel menu = nodeMenu();
        CCheckpointUtils::UpdateCheckpointMenu(node, submenu, &menu, c.selected);
        EXPECT_EQ(menu.Has(CCheckpointUtils::AddWatchId), c.offered);
        if (c.checkpointSet) {
            EXPECT_EQ(submenu.Has(CCheckpointUtils::CadenceFromHereId), c.offered);
            EXPECT_EQ(submenu.Has(CCheckpointUtils::CadenceWithDebuggingId), c.offered);
            // Deleting stays on offer for several nodes, unlike the two run items beside it.
            EXPECT_TRUE(submenu.Has(CCheckpointUtils::DeleteId));
        } else {
            EXPECT_TRUE(menu.Has(CCheckpointUtils::SetCheckpointId));
            EXPECT_TRUE(menu.popupCaption.isEmpty()) << "no checkpoint: no checkpoint popup";
        }
    }
}

TEST(AddOnKinds, MarkersLoadTheirImagesByKind) {
    // The 3 carries flags 1 and 2 together, to show which of them decides the image.
    const AddOnResource disabled = CAddOnKinds::GetAddOnObjResource(CAddOnKinds::Disabled, 3, false);
    EXPECT_EQ(disabled.resourceId, 503);  // flag 1 wins
    EXPECT_EQ(text(disabled.name), u"DisabledPass.wmf");
    EXPECT_EQ(text(CAddOnKinds::GetAddOnObjResource(CAddOnKinds::Error, 0, false).name), u"Error.wmf.wmf");
    const AddOnResource glass = CAddOnKinds::GetWatchGlassResource(35512);
    EXPECT_EQ(glass.resourceId, 859);
    EXPECT_EQ(text(glass.name), u"Magnifier2.wmf");
    // 35505 lies outside the watch ids 35511-35513 and still gets the plain glass, whereas 35514,
    // just past them, throws.
    EXPECT_EQ(text(CAddOnKinds::GetWatchGlassResource(35505).name), u"Magnifier.wmf");
    EXPECT_THROW(CAddOnKinds::GetWatchGlassResource(35514), kestrel::Exception);
    // A checkpoint's image depends on its state and is found through CheckpointImageFacts, so this
    // lookup refuses the kind.
    EXPECT_THROW(CAddOnKinds::GetAddOnObjResource(CAddOnKinds::Checkpoint, 0, false), kestrel::Exception);
}

TEST(AddOnKinds, AnIdleUserCheckpointShowsEmpty) {
    CheckpointImageFacts facts;
    // State 1 is the set bit without a data bit, hence "Empty" in the help text.
    facts.state = 1;
    facts.userCheckpoint = true;
    EXPECT_EQ(text(CAddOnKinds::GetCheckpointImageName(facts)), u"checkpointmed000000010.bmp");
    EXPECT_EQ(text(CAddOnKinds::GetCheckpointFlyOverHelp(facts)), u"Status: Empty\nRecords: 0\nState: Not Runnable");
    EXPECT_EQ(CAddOnKinds::GetCheckpointImageId(facts, false), 691);
    facts.state = 5;
    facts.running = true;
    // While running, the second argument alone switches the image; the test requires two different
    // ids without fixing either.
    EXPECT_NE(CAddOnKinds::GetCheckpointImageId(facts, false), CAddOnKinds::GetCheckpointImageId(facts, true));
}

TEST(PipeStarterRules, ARunningProtocolShowsABlackIndexAndOnlyTheOptionsTip) {
    PipeStarterFacts facts;
    facts.running = true;
    const int flags = CPipeStarterRules::IsRunnable(facts);
    EXPECT_EQ(flags, 0);
    // A one-digit index is padded with a blank to two characters.
    EXPECT_EQ(text(CPipeStarterRules::IndexText(7)), u" 7");
    EXPECT_EQ(CPipeStarterRules::IndexColor(flags > 0), 0u);
    EXPECT_EQ(text(CPipeStarterRules::GetFlyOverHelp(flags)), u"Right click for options.");
    // The same facts are changed one field at a time from here on, so each result builds on the
    // settings before it.
    facts.running = false;
    EXPECT_EQ(CPipeStarterRules::IsRunnable(facts), 3);
    facts.designMode = true;
    EXPECT_EQ(CPipeStarterRules::IsRunnable(facts), 0);  // no checkpoint data to run from
    facts.checkpointState = 9;
    // State 9 has data bit 8, which brings back flag 1 in design mode; the full 3 came outside
    // design mode.
    EXPECT_EQ(CPipeStarterRules::IsRunnable(facts), 1);
}

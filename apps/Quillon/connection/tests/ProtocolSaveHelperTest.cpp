// The save of a component or protocol: the target rules, the confirmations and their messages,
// what goes to the database and the rollback of a refused save, with every neighbour scripted.
#include <gtest/gtest.h>

#include "connection/model/ProtocolSaveHelper.h"
#include "connection/tests/SaveDoubles.h"
#include "connection/model/ServerConnection.h"

namespace {

// Builds the database item that most tests script as an existing target. The GUID is the one the
// subject still carries when a save is refused or when a running protocol is saved, so a lookup by
// the subject's GUID can find this item. ownerAccessOnly and the lock fields keep their defaults,
// and a test sets them itself when a rule depends on them.
ComponentDefStruct protocolItem(const char16_t* name, const char16_t* path, const char16_t* owner) {
    ComponentDefStruct item;
    item.name = name;
    item.path = path;
    item.owner = owner;
    item.isProtocol = true;
    item.guid = u"{OLD-GUID}";
    item.registrationDate = u"2026-12-19";
    return item;
}

// A test scripts items, answers and dialog results in the doubles, runs save() and then reads back
// what the doubles recorded: questions, dialogs, database calls and the changed subject. The user
// is jsmith throughout, so an owner such as bob stands for somebody else.
class SaveFixture : public ::testing::Test {
protected:
    SaveFixture() : primary(CQNServerConnection::newInstance()) {
        packages.displayNames[u"pkg/tools"] = u"Tools";
    }

    CProtocolSaveHelper& helper() {
        // Built on first use and then kept, so two saves in one test go through the same helper
        // and whatever it remembers carries over. A test that needs a helper without that memory
        // builds its own.
        if (!m_helper) {
            m_helper = std::make_unique<CProtocolSaveHelper>(windows, packages, database, primary.get(), u"jsmith");
        }
        return *m_helper;
    }
    bool save(const char16_t* name, int mode) { return helper().SaveObject(name, &subject, mode); }
    // A dialog answer that saves to the path.
    void chooseInDialog(const char16_t* path, const char16_t* name, const char16_t* comment = u"") {
        // Purpose and Description equal the help texts the scripted subject starts with, so an
        // answer made here brings no new help text. Answers queue up in order, and a save that
        // reaches the dialog with none left behaves as cancelled.
        SaveDialogAnswer answer;
        answer.pathName = path;
        answer.name = name;
        answer.purpose = u"Purpose";
        answer.description = u"Description";
        answer.comment = comment;
        windows.dialogAnswers.push_back(answer);
    }

    kestrel::Ptr<CQNServerConnection> primary;
    ScriptedSaveWindows windows;
    ScriptedSavePackages packages;
    ScriptedSaveDatabase database;
    ScriptedSaveSubject subject;

private:
    // Declared last, so it is destroyed first: members go in reverse order, and the helper was
    // built on the doubles and the connection above it.
    std::unique_ptr<CProtocolSaveHelper> m_helper;
};

// ---- Where a plain save goes and what it asks

TEST_F(SaveFixture, APlainSaveOfANeverSavedNewProtocolShowsTheDialog) {
    subject.name = u"New Protocol";
    subject.displayName = u"New Protocol";
    subject.savedToDatabase = false;
    chooseInDialog(u"Protocols\\Shared\\Mine", u"Mine");
    EXPECT_TRUE(save(u"New Protocol", 0));
    ASSERT_EQ(windows.dialogs.size(), 1u);
    EXPECT_EQ(u16(windows.dialogs[0].title), u"Save Protocol");
    // The mask drops the other flags, so the check concerns just these two: 9 is 8 + 1, and both
    // bits have to be set.
    EXPECT_EQ(windows.dialogs[0].flags & (CProtocolSaveHelper::FlagAlways | CProtocolSaveHelper::FlagTopLevel), 9u);
    // The chosen path is split at its last backslash: Protocols\Shared\Mine registers into the
    // folder Protocols\Shared, and Mine becomes the subject's name.
    EXPECT_EQ(database.calls, (std::vector<std::u16string>{u"RegisterComponent Protocols\\Shared xml"}));
    EXPECT_EQ(subject.name, u"Mine");
    EXPECT_EQ(subject.displayName, u"Mine");
    // The GUID and the version were not in the dialog's answer. The subject takes them on with a
    // successful registration, while a failed one leaves {OLD-GUID} in place.
    EXPECT_EQ(subject.guid, u"{NEW-GUID}");
    EXPECT_EQ(subject.version, 8);
}

TEST_F(SaveFixture, APlainSaveOfAKnownProtocolRegistersIntoItsFolderWithoutADialog) {
    // The item found by the subject's GUID decides the folder. The subject's own name still says
    // Protocols\Old, yet the registration goes to Protocols\Shared.
    windows.itemsByGuid[u"{OLD-GUID}"] = protocolItem(u"X", u"Protocols\\Shared\\X", u"jsmith");
    // The same item is scripted under the GUID the subject has after registration, so a lookup by
    // either GUID gives the same path and date.
    windows.itemsByGuid[u"{NEW-GUID}"] = protocolItem(u"X", u"Protocols\\Shared\\X", u"jsmith");
    subject.name = u"Protocols\\Old\\X";
    EXPECT_TRUE(save(u"Protocols\\Old\\X", 0));
    EXPECT_TRUE(windows.dialogs.empty());
    EXPECT_TRUE(windows.questions.empty());
    EXPECT_EQ(database.calls, (std::vector<std::u16string>{u"RegisterComponent Protocols\\Shared xml"}));
    EXPECT_EQ(subject.writeModes, (std::vector<int>{3}));
    EXPECT_EQ(subject.registrationDate, u"2026-12-19");
    EXPECT_EQ(subject.primaryTaken, 1);
    // The update names the first segment of the target path. The number is 1 for Protocols here,
    // and 0 when the segment is the user's own folder, as in the next test.
    EXPECT_EQ(windows.explorerUpdates, (std::vector<std::pair<int, std::u16string>>{{1, u"Protocols"}}));
}

TEST_F(SaveFixture, TheVersionCommentGoesSeparatelyAfterTheRegistration) {
    chooseInDialog(u"jsmith\\Work\\Y", u"Y", u"first cut");
    // Mode 1 goes through the dialog, where the plain mode 0 can save a known item without asking.
    EXPECT_TRUE(save(u"X", 1));
    // The order is part of the check: the comment is stored under {NEW-GUID}, a GUID the subject
    // has only once the registration is done. With an empty comment, as in the tests above, the
    // second call does not appear.
    EXPECT_EQ(database.calls, (std::vector<std::u16string>{u"RegisterComponent jsmith\\Work xml",
                                                           u"SetComponentVersionsInfo {NEW-GUID} first cut v"}));
    EXPECT_EQ(windows.explorerUpdates, (std::vector<std::pair<int, std::u16string>>{{0, u"jsmith"}}));
}

TEST_F(SaveFixture, AnOwnerOnlyProtocolOfAnotherUserAsksWhetherToSaveElsewhereAndNoCancels) {
    ComponentDefStruct item = protocolItem(u"X", u"Protocols\\Shared\\X", u"bob");
    // Both conditions are needed for the refusal: the flag is set and the owner is not jsmith. A
    // flagged item owned by the user passes, as the rules table shows.
    item.ownerAccessOnly = true;
    // The key is the bare name because that is what this plain save passes as its target.
    windows.itemsByPath[u"X"] = item;
    windows.answers = {false};
    EXPECT_FALSE(save(u"X", 0));
    EXPECT_EQ(windows.questions,
              (std::vector<std::u16string>{u"Only the owner \"bob\" can overwrite this protocol. \n\nWould you like to "
                                           u"save it as a different protocol?"}));
    EXPECT_TRUE(windows.dialogs.empty());
    EXPECT_TRUE(database.calls.empty());
}

// A subprotocol's plain save names its bare name, which no path holds; the item it would go over,
// found by its GUID, keeps its owner's rule.
TEST_F(SaveFixture, APlainSaveOfASubprotocolKeepsTheOwnerRuleOfTheItemOfItsGuid) {
    ComponentDefStruct item = protocolItem(u"X", u"Protocols\\Shared\\X", u"bob");
    item.ownerAccessOnly = true;
    // Scripted under the full path only, so looking up the bare name X finds nothing and the GUID
    // entry is the way to this item.
    windows.itemsByPath[u"Protocols\\Shared\\X"] = item;
    windows.itemsByGuid[u"{OLD-GUID}"] = item;
    subject.topLevel = false;
    subject.name = u"X";
    windows.answers = {false};
    EXPECT_FALSE(save(u"X", 0));
    // The last word differs from the previous test: "different component" follows the subject,
    // which is not top level here, while "this protocol" stays the same because the item is still
    // a protocol.
    EXPECT_EQ(windows.questions,
              (std::vector<std::u16string>{u"Only the owner \"bob\" can overwrite this protocol. \n\nWould you like to "
                                           u"save it as a different component?"}));
    EXPECT_TRUE(database.calls.empty()) << "nothing goes over the other user's item";
}

TEST_F(SaveFixture, AnOwnerOnlyProtocolOfAnotherUserIsSavedThroughTheDialogOnYes) {
    ComponentDefStruct item = protocolItem(u"X", u"Protocols\\Shared\\X", u"bob");
    item.ownerAccessOnly = true;
    windows.itemsByPath[u"X"] = item;
    windows.itemsByPath[u"Protocols\\Shared\\X"] = item;
    windows.answers = {true};
    // No item is scripted at this path, so the new target raises no question of its own and the
    // single question counted below is the owner's.
    chooseInDialog(u"jsmith\\Work\\Mine", u"Mine");
    EXPECT_TRUE(save(u"X", 0));
    ASSERT_EQ(windows.questions.size(), 1u);
    ASSERT_EQ(windows.dialogs.size(), 1u) << "Yes opens the Save dialog";
    EXPECT_EQ(database.calls, (std::vector<std::u16string>{u"RegisterComponent jsmith\\Work xml"}))
        << "nothing goes under the refused name";
    EXPECT_EQ(subject.name, u"Mine");
}

TEST_F(SaveFixture, ANewerVersionInTheDatabaseIsWarnedOfThroughTheDialogOnly) {
    ComponentDefStruct item = protocolItem(u"X", u"Protocols\\Shared\\X", u"jsmith");
    // Version 7 is the latest in the database. The plain save passes over it silently, and only
    // the target chosen in the dialog is measured against it.
    item.lockLimit = 7;
    item.workingVersion = 7;
    windows.itemsByPath[u"X"] = item;
    windows.itemsByPath[u"Protocols\\Shared\\X"] = item;
    EXPECT_TRUE(save(u"X", 0));
    EXPECT_TRUE(windows.questions.empty());

    chooseInDialog(u"Protocols\\Shared\\X", u"X");
    // Set after the first save, because a successful save gives the subject a new version (8 in
    // the first test), and 8 would not be behind 7. With 5 the database is ahead, 7 > 5, and the
    // question appears.
    subject.version = 5;
    EXPECT_TRUE(save(u"X", 1));
    EXPECT_EQ(windows.questions,
              (std::vector<std::u16string>{u"The protocol \"X\" in database has a newer version (7) than your local "
                                           u"copy (based on version 5). Would you like to continue?"}));
    // This question comes without a check box, unlike the one about overwriting a package's item,
    // which offers not to be shown again.
    EXPECT_EQ(windows.checkTexts, (std::vector<std::u16string>{u"<none>"}));
}

// Runs the overload that is handed the item directly, so no lookup by path or GUID is involved.
// Each row starts from an item jsmith owns outside a package and changes only what its rule looks
// at.
TEST_F(SaveFixture, TheRulesOfAnExistingItem) {
    struct Case {
        const char* name;
        std::function<void(ComponentDefStruct&, ScriptedSaveSubject&, CProtocolSaveHelper&)> setUp;
        const char16_t* package;
        bool allowed;
        // Both texts are compared in each row, including the empty ones, so a rule that allows the
        // save but leaves a stray message fails as well.
        const char16_t* refusal;
        const char16_t* warning;
    };
    const Case cases[] = {
        {"titleCountsAsVersion3",
         [](ComponentDefStruct& item, ScriptedSaveSubject& s, CProtocolSaveHelper&) {
             item.lockLimit = 4;
             // The number after the semicolon in the title serves as the version of the local
             // copy: X;3 means 3, and 4 > 3 gives the warning. A warning does not refuse the save.
             s.title = u"X;3";
         },
         u"", true, u"",
         u"The protocol \"X\" in database has a newer version (4) than your local copy (based on version 3). "},
        {"privateVersionsOfAnother",
         [](ComponentDefStruct& item, ScriptedSaveSubject&, CProtocolSaveHelper&) {
             // The public version is 2 and the latest is 3, so version 3 is private. It is locked
             // by ann, not jsmith, and that refuses the save.
             item.lockValue = 2;
             item.lockLimit = 3;
             item.lockedBy = u"ann";
         },
         u"", false, u"This protocol has private versions owned by user ann. You can not overwrite it. ", u""},
        {"ownPrivateVersions",
         [](ComponentDefStruct& item, ScriptedSaveSubject& s, CProtocolSaveHelper&) {
             item.lockValue = 2;
             item.lockLimit = 3;
             // The same private version as in the row above, but locked by the user: names are
             // compared without regard to case. The subject's version equals the limit, which
             // keeps the newer-version warning out.
             item.lockedBy = u"JSMITH";
             s.version = 3;
         },
         u"", true, u"", u""},
        {"publicIsTheLatestVersion",
         [](ComponentDefStruct& item, ScriptedSaveSubject& s, CProtocolSaveHelper&) {
             // With both values at 3 there is no private version between them, so the lock rule
             // has nothing to refuse.
             item.lockValue = 3;
             item.lockLimit = 3;
             s.version = 3;
         },
         u"", true, u"", u""},
        {"template",
         [](ComponentDefStruct&, ScriptedSaveSubject&, CProtocolSaveHelper& h) { h.SetSaveAsTemplate(true); }, u"",
         true, u"", u"You have chosen to overwrite the template protocol \"X\". \n\n"},
        {"packageItemWithoutPackage",
         [](ComponentDefStruct& item, ScriptedSaveSubject&, CProtocolSaveHelper&) { item.owner = u"Other/Pkg"; }, u"",
         false, u"You can not overwrite the package owned protocol \"X\". ", u""},
        {"createInPackage", [](ComponentDefStruct&, ScriptedSaveSubject&, CProtocolSaveHelper&) {}, u"pkg/tools", true,
         u"", u"You have chosen to create protocol \"X\" in the installed package Tools. \n\n"},
        {"ownerOnlyOwnedByTheUser",
         [](ComponentDefStruct& item, ScriptedSaveSubject&, CProtocolSaveHelper&) {
             item.ownerAccessOnly = true;
             // The owner check ignores case too: JSmith is the user jsmith, and the owner-only
             // flag does not stop the owner.
             item.owner = u"JSmith";
         },
         u"", true, u"", u""},
    };
    for (const Case& c : cases) {
        ScriptedSaveSubject local;
        // A new subject and helper for each row, otherwise the template setting of one row would
        // add its warning to the rows after it.
        CProtocolSaveHelper rules(windows, packages, database, primary.get(), u"jsmith");
        rules.Reset(&local);
        ComponentDefStruct item = protocolItem(u"X", u"Protocols\\Shared\\X", u"jsmith");
        // Runs after Reset, so the values a row sets on the subject must be read when the rule is
        // checked, not copied at Reset.
        c.setUp(item, local, rules);
        kestrel::WideString refusal;
        kestrel::WideString warning;
        EXPECT_EQ(rules.CanOverwrite(item, c.package, refusal, warning), c.allowed) << c.name;
        EXPECT_EQ(u16(refusal), std::u16string(c.refusal)) << c.name;
        EXPECT_EQ(u16(warning), std::u16string(c.warning)) << c.name;
    }
}

// Runs the overload that takes a path, looks the item up itself and hands it back with the found
// flag. A package may be given a new path, but not a path where an item outside that package
// already stands.
TEST_F(SaveFixture, TheTargetRulesOfPackages) {
    // The rules are called directly here, without SaveObject, which would bring the subject along
    // as an argument.
    helper().Reset(&subject);
    ComponentDefStruct item;
    bool found = false;
    kestrel::WideString refusal;
    kestrel::WideString warning;
    windows.itemsByPath[u"Protocols\\Plain"] = protocolItem(u"Plain", u"Protocols\\Plain", u"jsmith");
    // The owner with a slash is treated as a package, which selects the second refusal text. The
    // plain user name of the item above gives the short one.
    windows.itemsByPath[u"Protocols\\Other"] = protocolItem(u"Other", u"Protocols\\Other", u"Other/Pkg");
    EXPECT_FALSE(helper().CanOverwrite(u"Protocols\\Plain", u"pkg/tools", refusal, warning, item, found));
    EXPECT_EQ(u16(refusal), u"File \"Protocols\\Plain\" already exists.");
    EXPECT_FALSE(helper().CanOverwrite(u"Protocols\\Other", u"pkg/tools", refusal, warning, item, found));
    EXPECT_EQ(u16(refusal), u"File \"Protocols\\Other\" already exists and is owned by the installed package \"Other/Pkg\".");
    EXPECT_TRUE(helper().CanOverwrite(u"Protocols\\New", u"pkg/tools", refusal, warning, item, found));
    EXPECT_FALSE(found);
    EXPECT_EQ(u16(warning), u"You have chosen to save \"Protocols\\New\" into installed package \"Tools\".");
}

// ---- The dialog

TEST_F(SaveFixture, TheDialogStartsWithoutTheVersionAndWithoutTheDefaultHelp) {
    // The help holds three entries. The second and third become texts[2] and texts[3] of the
    // dialog, and both come out empty here because they are default texts.
    subject.help = {u"X", u"Builds subprotocols in Quillon.", u"Use a subprotocol to collapse one or more components "
                                                             u"into a single item. More."};
    helper().Reset(&subject);
    SaveDialogConfig config;
    // The name is cut at the semicolon, so Mine;3 is offered as Mine, and the GUID argument
    // arrives unchanged in texts[0].
    EXPECT_TRUE(helper().GetSaveDialogConfig(u"Mine;3", u"{G}", CProtocolSaveHelper::FlagTemplate, true, config));
    EXPECT_EQ(u16(config.title), u"Save Protocol as Template");
    EXPECT_EQ(u16(config.initialName), u"Mine");
    EXPECT_EQ(u16(config.texts[0]), u"{G}");
    EXPECT_EQ(u16(config.texts[2]), u"");
    EXPECT_EQ(u16(config.texts[3]), u"");
    SaveDialogConfig plain;
    subject.help = {u"X", u"Mine", u"Also mine"};
    // The name "Save As" is not offered as a name for the item; the dialog starts with X instead.
    EXPECT_FALSE(helper().GetSaveDialogConfig(u"Save As", u"", 0, false, plain));
    EXPECT_EQ(u16(plain.title), u"Save Component");
    EXPECT_EQ(u16(plain.initialName), u"X");
    EXPECT_EQ(u16(plain.texts[2]), u"Mine") << "the help the user wrote is kept";
    EXPECT_EQ(u16(plain.texts[3]), u"Also mine");

    // Reading the third entry of a two-entry list throws, so a subject has to supply all three
    // entries before the dialog is prepared.
    subject.help = {u"X", u"only one"};
    EXPECT_THROW(helper().GetSaveDialogConfig(u"A", u"", 0, true, plain), kestrel::InvalidIndexException);
}

TEST_F(SaveFixture, AnUntouchedDefaultSummaryIsSavedEmpty) {
    subject.help = {u"X", u"Builds subprotocols in Quillon.", u"Mine"};
    SaveDialogAnswer answer;
    answer.pathName = u"Protocols\\Shared\\X";
    answer.name = u"X";
    // The dialog showed an empty summary in place of the default, and the answer returns it as it
    // was. The subject ends up with the empty text, not with the default it had before.
    answer.purpose = u"";
    answer.description = u"Mine";
    windows.dialogAnswers.push_back(answer);
    EXPECT_TRUE(save(u"X", 1));
    EXPECT_EQ(subject.help, (std::vector<std::u16string>{u"X", u"", u"Mine"}));
}

TEST_F(SaveFixture, ThePackageCheckBoxTickedOnceStopsTheQuestionAndUntickedTakesItBack) {
    ComponentDefStruct item = protocolItem(u"X", u"Protocols\\Shared\\X", u"Tools/");
    windows.itemsByPath[u"Protocols\\Shared\\X"] = item;
    // Replaces the fixture's display name so that it equals the item's owner. The item then counts
    // as belonging to the package being saved to, and the save leads to a question instead of a
    // refusal.
    packages.displayNames[u"pkg/tools"] = u"Tools/";
    SaveDialogAnswer answer;
    answer.pathName = u"Protocols\\Shared\\X";
    answer.name = u"X";
    answer.package = u"pkg/tools";
    answer.packageDisplayName = u"Tools/";
    windows.dialogAnswers = {answer, answer};
    // One state is enough for two saves, because only the first is expected to ask.
    windows.checkStates = {true};
    EXPECT_TRUE(save(u"X", 1));
    EXPECT_EQ(windows.checkTexts, (std::vector<std::u16string>{u"Do not show this message again for package \"Tools/\"."}));
    EXPECT_EQ(packages.states[u"pkg/tools"], 1);
    // A package save passes the full path with the file ending and the package id, where an
    // ordinary registration passes only the folder.
    EXPECT_EQ(database.calls.back(), u"RegisterPackageComponent Protocols\\Shared\\X.qnxml pkg/tools");
    EXPECT_EQ(subject.registrant, u"pkg/tools");

    EXPECT_TRUE(save(u"X", 1));
    // The list collects the questions of both saves, so a count of 1 means the second save added
    // none.
    EXPECT_EQ(windows.questions.size(), 1u);

    // Unticked: the package's confirmation is taken back rather than kept.
    CProtocolSaveHelper again(windows, packages, database, primary.get(), u"jsmith");
    again.Reset(&subject);
    packages.states[u"pkg/tools"] = 1;
    ComponentDefStruct elsewhere = item;
    elsewhere.owner = u"Someone/Else";
    windows.checkStates = {false};
    // The result is still true: the user agreed to this overwrite. Only the stored state falls
    // from 1 to 0, so the agreement is not kept for the next time.
    EXPECT_TRUE(again.PromptUserForOverwritePackage(u"pkg/tools", u"Tools/", kestrel::WideString(u"m"), elsewhere));
    EXPECT_EQ(packages.states[u"pkg/tools"], 0);
}

// ---- What the database gets and the rollback

TEST_F(SaveFixture, ADenyingRuleStoresNothing) {
    subject.validation = 1;
    // An answer is queued so that the false result comes from the denying rule and not from a
    // cancelled dialog.
    chooseInDialog(u"Protocols\\Shared\\X", u"X");
    EXPECT_FALSE(save(u"X", 1));
    EXPECT_TRUE(database.calls.empty());
    EXPECT_TRUE(subject.writeModes.empty());
}

TEST_F(SaveFixture, ARegistrationFaultAfterARenameRestoresWhatTheSaveChanged) {
    subject.hasDocument = false;
    subject.name = u"New Protocol 2";
    subject.displayName = u"New Protocol 2";
    subject.registrant = u"bob";
    subject.title = u"New Protocol 2";
    subject.componentPath = u"";
    subject.topLevel = true;
    // Makes the registration fail after the dialog's name, owner flag and help have reached the
    // subject. The answer therefore differs from the subject's starting values, and a value that
    // was not restored would show.
    database.fail = true;
    SaveDialogAnswer answer;
    answer.pathName = u"Protocols\\Shared\\Renamed";
    answer.name = u"Renamed";
    answer.ownerAccessOnly = true;
    answer.helpEdited = true;
    answer.purpose = u"new purpose";
    answer.description = u"new description";
    windows.dialogAnswers.push_back(answer);
    EXPECT_FALSE(save(u"New Protocol 2", 1));
    EXPECT_EQ(windows.errors, 1);
    EXPECT_EQ(subject.name, u"New Protocol 2");
    EXPECT_EQ(subject.displayName, u"New Protocol 2");
    EXPECT_EQ(subject.registrant, u"bob");
    // Expected to stay set after the refused save, unlike the name, registrant, help and title
    // around it, which return to their earlier values.
    EXPECT_TRUE(subject.originalPackageCleared);
    EXPECT_FALSE(subject.ownerAccessOnly);
    EXPECT_EQ(subject.help, (std::vector<std::u16string>{u"X", u"Purpose", u"Description"}));
    EXPECT_EQ(subject.title, u"New Protocol 2");
    EXPECT_EQ(subject.componentPath, u"");
    EXPECT_EQ(subject.guid, u"{OLD-GUID}");
    // The explorer is told about the target folder even though the registration failed.
    EXPECT_EQ(windows.explorerUpdates, (std::vector<std::pair<int, std::u16string>>{{1, u"Protocols"}}));
}

TEST_F(SaveFixture, ARunningProtocolKeepsItsNameAndGuid) {
    // The save under the other name succeeds, but a running subject takes on neither the new name
    // nor the new GUID.
    subject.running = true;
    chooseInDialog(u"Protocols\\Shared\\Other", u"Other");
    EXPECT_TRUE(save(u"X", 1));
    EXPECT_EQ(subject.name, u"X");
    EXPECT_EQ(subject.guid, u"{OLD-GUID}");
}

TEST_F(SaveFixture, AByReferenceSubprotocolBecomesALinkToTheNewItemAndALinkAgainAfterCancel) {
    subject.topLevel = false;
    subject.byRef = true;
    chooseInDialog(u"Protocols\\Shared\\Sub", u"Sub");
    EXPECT_TRUE(save(u"Sub", 1));
    // The link is turned into a copy for the save. After success there is no "link" step, because
    // the subject is linked to the newly saved item instead, which linkedToSaved counts.
    EXPECT_EQ(subject.byRefSteps, (std::vector<std::u16string>{u"copy"}));
    EXPECT_EQ(subject.linkedToSaved, 1);
    EXPECT_TRUE(subject.byRef);
    EXPECT_FALSE(subject.modified);

    ScriptedSaveSubject cancelled;
    cancelled.topLevel = false;
    cancelled.byRef = true;
    // The first save used up the only dialog answer, so this one is cancelled. The copy made for
    // the save then has to be turned back into the earlier link, hence the second step.
    EXPECT_FALSE(helper().SaveObject(u"Sub", &cancelled, 1));
    EXPECT_EQ(cancelled.byRefSteps, (std::vector<std::u16string>{u"copy", u"link"}));
    EXPECT_TRUE(cancelled.byRef);
}

TEST_F(SaveFixture, TheRootProtocolKeptWhileShortcutsAreDisconnectedComesBackOnCancel) {
    subject.keepsInternalShortcuts = true;
    // No dialog answer is queued, so the save is cancelled after the shortcuts were disconnected.
    // The protocol kept at that step has to be handed back, or the subject would stay
    // disconnected.
    EXPECT_FALSE(save(u"X", 1));
    EXPECT_EQ(subject.shortcutSteps, (std::vector<std::u16string>{u"disconnect", u"restore ROOT-PROTOCOL"}));
}

}  // namespace

// The version manager against the stand-in's component database: what it loads, the rules of the
// version operations, and what a commit sends and leaves stored; and the versions dialog's rules
// over it.
#include <map>
#include <mutex>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "Xylem/XMLReaderFunctions.h"
#include "Xylem/XMLWriterFunctions.h"
#include "browser/model/ComponentVersionMgr.h"
#include "browser/model/VersionDlgModel.h"
#include "connection/model/ComponentDefStruct.h"
#include "connection/tests/StandInConnection.h"
#include "kestrel/Constants.h"
#include "kestrel/StringArrayValue.h"
#include "kestrel/Value.h"
#include "kestrel/iComponentInfo.h"
#include "kestrel/iProperty.h"
#include "zqbaseclient/PropertyCollection.h"

namespace QuillonConnectionTest {
namespace {

using kestrel::test::narrow;

std::string filterXml(int version) {
    return "<?xml version=\"1.0\" encoding=\"UTF-8\"?>"
           "<vlt:data xmlns:vlt=\"http://www.veltrane.com/xml/vlt\" object=\"Veltrane.Filter\">"
           "<vlt:component name=\"Filter\" version=\"" + std::to_string(version) + "\">"
           "<vlt:arg name=\"Registrant\" type=\"StringType\" required=\"false\" visibility=\"visible\" multi=\"false\">"
           "<vlt:value>u</vlt:value></vlt:arg></vlt:component></vlt:data>";
}

std::string textOf(const kestrel::Array<unsigned char>& bytes) {
    // An empty array has no first element to take the address of, so it is answered before the
    // cast.
    return bytes.getSize() == 0 ? std::string() : std::string(reinterpret_cast<const char*>(&bytes[0]), bytes.getSize());
}

// A version's information document as the server keeps it.
std::string infoXml(const char16_t* comments, const char16_t* registrant) {
    kestrel::Ptr<kestrel::iPropertyCollection> info(CPropertyCollection::newInstance());
    info->define(VLT_RegistrationDate, u"Tue Dec 15 02:11:41 2026", 0);
    info->define(VLT_Registrant, registrant, 0);
    info->define(VLT_RegistrationComments, comments, 0);
    kestrel::Array<unsigned char> bytes;
    // Going through the XML writer gives the stored document the form that readInfo parses back,
    // so the tests compare property values and need not know the layout of the XML.
    kestrel::CXMLWriterFunctions().WriteToBuffer(bytes, info.get(), false, nullptr);
    return textOf(bytes);
}

kestrel::Ptr<kestrel::iPropertyCollection> readInfo(const std::string& xml) {
    kestrel::Array<unsigned char> bytes;
    bytes.append(reinterpret_cast<const unsigned char*>(xml.data()), static_cast<std::uint32_t>(xml.size()));
    kestrel::Ptr<kestrel::iPropertyCollection> info;
    // The reader hands the collection back through the pointer passed to it. The helpers textIn
    // and textsIn accept a null collection, so callers can pass the result straight on.
    kestrel::CXMLReaderFunctions().ReadXMLFromBuffer(bytes, info, false, true);
    return info;
}

// A null collection, a missing property and an empty value all give an empty string. A test that
// expects some text therefore fails with a readable comparison instead of a crash.
std::string textIn(const kestrel::iPropertyCollection* info, const char16_t* name) {
    kestrel::WideString text;
    if (info != nullptr) {
        if (const kestrel::iProperty* property = info->find(name)) {
            property->getValue().getString(text);
        }
    }
    return narrow(text.c_str());
}

// The counterpart of textIn for properties that hold a list. The order of the items is kept,
// because the registration tags are compared as a sequence.
std::vector<std::string> textsIn(const kestrel::iPropertyCollection* info, const char16_t* name) {
    std::vector<std::string> texts;
    const kestrel::iProperty* property = info != nullptr ? info->find(name) : nullptr;
    if (property != nullptr) {
        kestrel::Array<kestrel::WideString> items;
        property->getValue().getArray(items);
        for (std::uint32_t i = 0; i < items.getSize(); ++i) {
            texts.push_back(narrow(items[i].c_str()));
        }
    }
    return texts;
}

// "Components/Filter" at versions 1 to 3, each with its comment.
standin::Scenario versionsScenario() {
    standin::Scenario s = connectionScenario();
    // The database key uses a slash while the record's path uses a backslash, so the tests also
    // depend on the two spellings meeting at the same component.
    standin::Component& filter = s.database.components["Components/Filter"];
    filter.owner = "u";
    for (int version = 1; version <= 3; ++version) {
        filter.versions[version] = filterXml(version);
        // The digit is made by adding to the character '0', so version 2 gives "comment 2". This
        // works for one-digit versions only, which is enough for three.
        const std::u16string comment = u"comment " + std::u16string(1, static_cast<char16_t>(u'0' + version));
        // Only version 1 was registered by somebody else. That lets a test see that the registrant
        // is read for each version and not taken from the item's owner.
        filter.info[version] = infoXml(comment.c_str(), version == 1 ? u"bob" : u"u");
    }
    return s;
}

class ComponentVersions : public StandInConnection {
protected:
    ComponentVersions() : StandInConnection(versionsScenario()) {
        logOn(connection.get());
        // The same name "u" is used as the owner and in the lock fields. It decides whether a lock
        // counts as the user's own, and it is the registrant expected on newly made versions.
        connection->SetUserName(u"u");
    }

    // The record the explorer holds of the item: unlocked at version 3 unless told otherwise.
    ComponentDefStruct record(int latest = 3, int publicVersion = 3, const char16_t* lockedBy = u"") {
        ComponentDefStruct item;
        item.name = u"Filter";
        item.path = u"Components\\Filter";
        item.owner = u"u";
        item.connection = connection;
        // The newest version goes into lockLimit and the public one into lockValue. Versions above
        // the public one are private, so record(3, 2, u"u") describes an item whose version 3 is
        // private to u, while equal numbers with no holder describe an unlocked item.
        item.lockLimit = latest;
        item.lockValue = publicVersion;
        item.workingVersion = latest;
        item.lockedBy = lockedBy;
        return item;
    }

    // The order is that of the manager's rows, so a position in this list is also the row number
    // that the delete functions and the dialog take.
    std::vector<int> rowVersions() const {
        std::vector<int> numbers;
        for (const ComponentVersionRecord& row : versions.Versions()) {
            numbers.push_back(row.version);
        }
        return numbers;
    }
    std::vector<std::string> rowTags() const {
        std::vector<std::string> tags;
        for (const ComponentVersionRecord& row : versions.Versions()) {
            tags.push_back(narrow(row.tag.c_str()));
        }
        return tags;
    }
    // The name has to match exactly, so a compressed operation with a name of its own must be
    // asked for separately. An empty result means that the operation was never requested.
    std::vector<std::string> calls(const std::string& operation) const {
        std::vector<std::string> made;
        for (const standin::HttpRequest& request : server.requests()) {
            if (request.operation == operation) {
                made.push_back(request.echo);
            }
        }
        return made;
    }
    // What the last SetComponentVersionsInfo sent, as a collection.
    kestrel::Ptr<kestrel::iPropertyCollection> lastSentInfo() const {
        // One local list is taken so that both ends of the loop below belong to the same
        // container, whatever arrives at the server meanwhile.
        const std::vector<standin::HttpRequest> requests = server.requests();
        // Walking from the back finds the newest matching request, which matters when a test
        // commits twice. Requests without a payload are passed over, and if none is left the
        // result is a null pointer.
        for (auto request = requests.rbegin(); request != requests.rend(); ++request) {
            if (request->operation == "SetComponentVersionsInfo" && !request->payloads.empty()) {
                return readInfo(request->payloads.back());
            }
        }
        return kestrel::Ptr<kestrel::iPropertyCollection>();
    }
    standin::Component stored() {
        // The component is copied while the lock is held, so the caller can examine it at leisure.
        // A later change on the server does not show in a copy taken earlier.
        std::lock_guard<std::mutex> guard(server.stateLock());
        return server.scenario().database.components.at("Components/Filter");
    }

    CComponentVersionMgr versions;
};

TEST_F(ComponentVersions, TheRecordsAreLoadedNewestFirstWithTheirCommentsAndTags) {
    ASSERT_TRUE(versions.Reset(record(), true));
    EXPECT_EQ(rowVersions(), (std::vector<int>{3, 2, 1}));
    // The tags follow from the public version alone when nothing is locked: 3 is public, and 2 and
    // 1 below it are archived.
    EXPECT_EQ(rowTags(), (std::vector<std::string>{"Public", "Archive", "Archive"}));
    const ComponentVersionRecord& oldest = versions.Versions().back();
    EXPECT_EQ(narrow(oldest.comments.c_str()), "comment 1");
    EXPECT_EQ(narrow(oldest.registrant.c_str()), "bob");
    EXPECT_EQ(narrow(oldest.registrationDate.c_str()), "Tue Dec 15 02:11:41 2026");
    EXPECT_TRUE(oldest.registered);
    // Working out a tag during loading is no edit. The flag has to stay down, or an untouched
    // version would look changed.
    EXPECT_FALSE(oldest.tagChanged);
    EXPECT_TRUE(versions.HasWritePermission());
}

TEST_F(ComponentVersions, ARecordBehindTheServerLoadsNothing) {
    // The record ends at version 2 while the server already has 3, so it is out of date. Reset
    // refuses it and leaves no rows, rather than showing a list that disagrees with the record.
    EXPECT_FALSE(versions.Reset(record(2, 2), true));
    EXPECT_TRUE(versions.Versions().empty());
    EXPECT_TRUE(calls("GetComponentVersionsInfo").empty()) << "the version list alone decides";
}

TEST_F(ComponentVersions, OnlyTheHolderOfTheLockSeesThePrivateVersions) {
    const struct {
        const char16_t* lockedBy;
        std::vector<int> seen;
    } cases[] = {
        {u"u", {3, 2, 1}},
        {u"U", {3, 2, 1}},
        {u"bob", {2, 1}},
    };
    // With 2 public and 3 the latest, version 3 is private. The holder sees it whether the name is
    // written "u" or "U", so the comparison ignores case; for bob's lock the list starts at the
    // public version.
    for (const auto& c : cases) {
        ASSERT_TRUE(versions.Reset(record(3, 2, c.lockedBy), true));
        EXPECT_EQ(rowVersions(), c.seen) << narrow(c.lockedBy);
    }
    // The manager still holds the last case, bob's lock, so these are the tags that a user without
    // the lock sees.
    EXPECT_EQ(rowTags(), (std::vector<std::string>{"Public", "Archive"}));
}

TEST_F(ComponentVersions, WithoutWritePermissionNothingMayChange) {
    {
        // The change is made before Reset, which is where the manager learns the permission. The
        // braces end the guard before the manager sends its requests.
        std::lock_guard<std::mutex> guard(server.stateLock());
        server.scenario().database.components["Components/Filter"].writable = false;
    }
    // The item is loaded with a lock first, because only a locked item has something to revert. It
    // is loaded again without one for CanLock, which would refuse a locked item whatever the
    // permission.
    ASSERT_TRUE(versions.Reset(record(3, 2, u"u"), true));
    EXPECT_FALSE(versions.HasWritePermission());
    EXPECT_FALSE(versions.CanPublish(-1));
    EXPECT_FALSE(versions.CanRevertLock());
    EXPECT_FALSE(versions.CanDeleteVersions({1}, false));
    ASSERT_TRUE(versions.Reset(record(), true));
    EXPECT_FALSE(versions.CanLock(-1));
}

TEST_F(ComponentVersions, LockingMakesAPrivateVersionThatRevertingDropsWithoutTheServerKnowingIt) {
    ASSERT_TRUE(versions.Reset(record(), true));
    ASSERT_TRUE(versions.CanLock(-1));
    // The second argument decides whether the change is committed at once. Here it stays in
    // memory: version 4 is added on top of public version 3, so the latest and working versions
    // become 4 while the public one stays 3.
    versions.LockComponent(-1, false);
    EXPECT_EQ(rowVersions(), (std::vector<int>{4, 3, 2, 1}));
    EXPECT_EQ(rowTags(), (std::vector<std::string>{"Private", "Public", "Archive", "Archive"}));
    const ComponentVersionRecord& made = versions.Versions().front();
    EXPECT_EQ(narrow(made.comments.c_str()), "Branched from version: 3");
    // The comment was written by the manager, not loaded, so it is marked as changed. Together
    // with the registered flag still down, this sets the row apart from those the server already
    // has.
    EXPECT_TRUE(made.commentsChanged);
    EXPECT_FALSE(made.registered);
    EXPECT_EQ(narrow(made.registrant.c_str()), "u");
    EXPECT_EQ(versions.Item().lockValue, 3);
    EXPECT_EQ(versions.Item().workingVersion, 4);
    EXPECT_EQ(versions.Item().lockLimit, 4);
    EXPECT_EQ(narrow(versions.Item().lockedBy.c_str()), "u");
    EXPECT_FALSE(versions.CanLock(-1));
    EXPECT_TRUE(versions.CanRevertLock());

    // This call does commit, but the dropped version was never registered. The manager has to
    // leave it out of the removals, since the server has no version 4 to remove.
    versions.RevertLock(true);
    EXPECT_EQ(rowVersions(), (std::vector<int>{3, 2, 1}));
    EXPECT_EQ(versions.Item().lockLimit, 3);
    EXPECT_EQ(versions.Item().lockValue, 3);
    EXPECT_EQ(versions.Item().workingVersion, 3);
    EXPECT_TRUE(versions.Item().lockedBy.isEmpty());
    EXPECT_TRUE(calls("UnRegisterComponent").empty()) << "version 4 never reached the server";
    // Both operation names are checked because a component can be registered in plain or in
    // compressed form.
    EXPECT_TRUE(calls("RegisterComponent").empty() && calls("RegisterComponentZipped").empty());
    EXPECT_EQ(stored().versions.size(), 3u);
}

TEST_F(ComponentVersions, ACommittedLockRegistersTheNewVersionAndSendsOnlyItsCommentWithTheTags) {
    ASSERT_TRUE(versions.Reset(record(), true));
    versions.LockComponent(-1, true);
    EXPECT_TRUE(versions.IsCommitted());
    EXPECT_TRUE(versions.Versions().front().registered);

    const standin::Component afterLock = stored();
    ASSERT_EQ(afterLock.versions.count(4), 1u);
    EXPECT_EQ(textIn(readInfo(afterLock.info.at(4)).get(), VLT_RegistrationComments), "Branched from version: 3");
    // Version 2 was not part of what was sent, yet its comment is still stored. The update
    // therefore adds to the information on the server and does not replace it as a whole.
    EXPECT_EQ(textIn(readInfo(afterLock.info.at(2)).get(), VLT_RegistrationComments), "comment 2");
    kestrel::Ptr<kestrel::iPropertyCollection> sent = lastSentInfo();
    ASSERT_NE(sent.get(), nullptr) << "the information travels compressed";
    std::vector<std::string> names;
    // The properties of the sent collection are named after version numbers, with the tags as a
    // further entry. Comparing the full list of names shows that the unchanged versions 1 to 3
    // were left out.
    for (std::uint32_t i = 0; i < sent->getSize(); ++i) {
        names.push_back(narrow(sent->get(i)->getName()));
    }
    EXPECT_EQ(names, (std::vector<std::string>{"4", "RegistrationTags"}));
    EXPECT_EQ(textsIn(sent.get(), VLT_RegistrationTags), (std::vector<std::string>{"GA Version;3", "Locked By;u"}));
    // The version read back carries its comment and its registrant.
    kestrel::Ptr<kestrel::iComponentInfo> read;
    ASSERT_TRUE(versions.LoadVersionFromDB(4, 0, read));
    EXPECT_EQ(textIn(read->getParameterValues(), VLT_RegistrationComments), "Branched from version: 3");

    // The record the explorer holds follows the committed state.
    ComponentDefStruct held = record();
    // The record starts with the state before the lock, 3 and 3 with no holder, and takes over the
    // manager's numbers. Without this step it would be behind the server, and the next Reset with
    // it would be refused.
    versions.UpdateCache(held);
    EXPECT_EQ(held.lockLimit, 4);
    EXPECT_EQ(held.lockValue, 3);
    EXPECT_EQ(narrow(held.lockedBy.c_str()), "u");

    // Reverting the stored lock removes version 4 from the server, and only it.
    ASSERT_TRUE(versions.Reset(held, true));
    EXPECT_EQ(rowVersions(), (std::vector<int>{4, 3, 2, 1}));
    versions.RevertLock(true);
    const std::vector<std::string> removed = calls("UnRegisterComponent");
    ASSERT_EQ(removed.size(), 1u);
    // A version to be removed is named by its path and number joined with a semicolon. Looking for
    // ";4" together with the path makes sure that no other version was meant.
    EXPECT_NE(removed[0].find("Components\\Filter;4"), std::string::npos) << removed[0];
    EXPECT_EQ(stored().versions.size(), 3u);
    EXPECT_TRUE(textsIn(lastSentInfo().get(), VLT_RegistrationTags).empty()) << "an unlocked item has no tags";
}

TEST_F(ComponentVersions, PublishingTheNewestUnlocksAndAnOlderPrivateVersionKeepsTheLock) {
    {
        std::lock_guard<std::mutex> guard(server.stateLock());
        auto& filter = server.scenario().database.components["Components/Filter"];
        // Only the definition of version 4 is stored, without an information document. The row
        // must load and get its tag all the same.
        filter.versions[4] = filterXml(4);
    }
    ASSERT_TRUE(versions.Reset(record(4, 2, u"u"), true));
    EXPECT_EQ(rowTags(), (std::vector<std::string>{"Private", "Private", "Public", "Archive"}));
    EXPECT_TRUE(versions.CanPublish(3));
    EXPECT_FALSE(versions.CanPublish(2)) << "not above the public version";
    // Publishing 3 moves the public version from 2 to 3 but leaves 4 private above it. The lock
    // has to stay, since it is what keeps version 4 to its holder.
    versions.PublishComponent(3, false);
    EXPECT_EQ(versions.Item().lockValue, 3);
    EXPECT_TRUE(versions.Item().IsLocked());
    EXPECT_EQ(rowTags(), (std::vector<std::string>{"Private", "Public", "Archive", "Archive"}));
    // Now the latest version is public and nothing private remains, so the lock ends and its
    // holder is cleared.
    versions.PublishComponent(4, false);
    EXPECT_EQ(versions.Item().lockValue, 4);
    EXPECT_FALSE(versions.Item().IsLocked());
    EXPECT_TRUE(versions.Item().lockedBy.isEmpty());
    // This goes back to the state that Reset loaded, public version 2 with the lock of u, and not
    // just one step back to public version 3.
    versions.RestoreLockState();
    EXPECT_EQ(versions.Item().lockValue, 2);
    EXPECT_EQ(narrow(versions.Item().lockedBy.c_str()), "u");
}

TEST_F(ComponentVersions, WhichRowsMayBeDeleted) {
    {
        std::lock_guard<std::mutex> guard(server.stateLock());
        server.scenario().database.components["Components/Filter"].versions[4] = filterXml(4);
    }
    // Rows of a lock at public 2: 0 = 4 and 1 = 3 private, 2 = 2 public, 3 = 1 archived.
    const struct {
        int publicVersion;
        const char16_t* lockedBy;
        std::vector<int> rows;
        // When set, the request is to delete everything but the newest version, and the row list
        // is left empty. Otherwise the listed rows are the ones to delete.
        bool flag;
        bool allowed;
    } cases[] = {
        {4, u"", {1, 2}, false, true},       // unlocked: any rows but the public one
        {4, u"", {0}, false, false},         // the public row
        {4, u"", {}, true, true},            // all but the newest
        {2, u"u", {}, true, false},          // not while locked
        {2, u"u", {3}, false, true},         // archived rows
        {2, u"u", {2}, false, false},        // the public row
        {2, u"u", {1}, false, true},         // one private row of the holder's
        {2, u"u", {0, 1}, false, false},     // every private row
    };
    for (const auto& c : cases) {
        // Loading anew for each case gives fresh rows. The same row number can mean different
        // things: row 0 is version 4 in all of them, but it is public in the unlocked cases and
        // private under the lock.
        ASSERT_TRUE(versions.Reset(record(4, c.publicVersion, c.lockedBy), true));
        EXPECT_EQ(versions.CanDeleteVersions(c.rows, c.flag), c.allowed)
            << c.publicVersion << " " << narrow(c.lockedBy) << " " << c.rows.size();
    }
    // Another user's lock hides the private rows: left are the public row 0 and the archived row 1.
    ASSERT_TRUE(versions.Reset(record(4, 2, u"bob"), true));
    EXPECT_EQ(rowVersions(), (std::vector<int>{2, 1}));
    EXPECT_TRUE(versions.CanDeleteVersions({1}, false));
    EXPECT_FALSE(versions.CanDeleteVersions({0}, false));
}

TEST_F(ComponentVersions, DeletingGoesFromTheHigherRowAndLowersTheLatestVersion) {
    ASSERT_TRUE(versions.Reset(record(), true));
    // Rows 2 and 0 are versions 1 and 3. The higher row has to go first, because removing row 0
    // would move the others up and row 2 would no longer exist.
    versions.DeleteHistory({2, 0});
    EXPECT_EQ(rowVersions(), (std::vector<int>{2}));
    // The deleted version 3 was both the latest and the public one. Both numbers fall to 2, the
    // newest version left.
    EXPECT_EQ(versions.Item().lockLimit, 2);
    EXPECT_EQ(versions.Item().lockValue, 2);
    ASSERT_EQ(versions.DeletedVersions().size(), 2u);
    EXPECT_EQ(versions.DeletedVersions()[0].version, 1);
    EXPECT_EQ(versions.DeletedVersions()[1].version, 3);
    // An item must keep at least one version. The attempt throws and leaves the remaining row in
    // place, as the check after it shows.
    EXPECT_THROW(versions.DeleteVersion(0), kestrel::Exception) << "the last version stays";
    EXPECT_EQ(rowVersions(), (std::vector<int>{2}));

    // Until now the deletions existed only in the manager. The commit sends one removal for each
    // of the two deleted versions.
    versions.Commit();
    EXPECT_EQ(calls("UnRegisterComponent").size(), 2u);
    const standin::Component left = stored();
    ASSERT_EQ(left.versions.size(), 1u);
    EXPECT_EQ(left.versions.begin()->first, 2);
}

TEST_F(ComponentVersions, AChangedCommentIsAllThatIsSentOfTheVersions) {
    ASSERT_TRUE(versions.Reset(record(), true));
    kestrel::WideString comment;
    ASSERT_TRUE(versions.GetComment(2, comment));
    EXPECT_EQ(narrow(comment.c_str()), "comment 2");
    EXPECT_FALSE(versions.GetComment(9, comment));
    // SetComment takes the version number, while the dialog's CommentsChanged takes a row. In this
    // list version 2 is row 1, so mixing the two up would change the wrong comment.
    versions.SetComment(2, kestrel::WideString(u"reviewed"));
    ASSERT_TRUE(versions.Commit());
    kestrel::Ptr<kestrel::iPropertyCollection> sent = lastSentInfo();
    ASSERT_NE(sent.get(), nullptr);
    // With only two entries in total the three versions cannot all have been sent, and the next
    // check shows that the changed one is among them.
    EXPECT_EQ(sent->getSize(), 2u);
    EXPECT_NE(sent->find(u"2"), nullptr);
    const standin::Component after = stored();
    EXPECT_EQ(textIn(readInfo(after.info.at(2)).get(), VLT_RegistrationComments), "reviewed");
    EXPECT_EQ(textIn(readInfo(after.info.at(2)).get(), VLT_Registrant), "u") << "the rest of the version's information stays";
    EXPECT_EQ(textIn(readInfo(after.info.at(3)).get(), VLT_RegistrationComments), "comment 3");
    EXPECT_TRUE(calls("UnRegisterComponent").empty());
}

TEST_F(ComponentVersions, AnOlderVersionIsReadFromTheDatabase) {
    ASSERT_TRUE(versions.Reset(record(), true));
    kestrel::Ptr<kestrel::iComponentInfo> read;
    ASSERT_TRUE(versions.LoadVersionFromDB(1, 0, read));
    ASSERT_NE(read.get(), nullptr);
    // The definition may be asked for in compressed or in plain form, so both kinds are put
    // together. Exactly one request in total shows that reading version 1 does not fetch the
    // others as well.
    std::vector<std::string> asked = calls("GetComponentVersionZipped");
    const std::vector<std::string> plain = calls("GetComponentVersion");
    asked.insert(asked.end(), plain.begin(), plain.end());
    ASSERT_EQ(asked.size(), 1u);
    // The brackets tie the search to an element whose whole text is 1, so a 1 inside a longer
    // number or a name does not count.
    EXPECT_NE(asked.back().find(">1<"), std::string::npos) << asked.back();
}

TEST_F(ComponentVersions, TheRegistrationTagsNameThePublicVersionAndTheHolderOfALock) {
    kestrel::Array<kestrel::WideString> tags;
    CComponentVersionMgr::BuildRegistrationTags(record(5, 3, u"alice"), tags);
    ASSERT_EQ(tags.getSize(), 2u);
    EXPECT_EQ(narrow(tags[0].c_str()), "GA Version;3");
    EXPECT_EQ(narrow(tags[1].c_str()), "Locked By;alice");
    // The array still holds the two tags from the call before, so the size of 0 also shows that
    // the function empties its output. An unlocked item gets no tags, not even one for its public
    // version.
    CComponentVersionMgr::BuildRegistrationTags(record(), tags);
    EXPECT_EQ(tags.getSize(), 0u);
}


// ---- The versions dialog's rules

class VersionDialogRules : public ComponentVersions {
protected:
    // Has to run before Reset, because the rows come from the server at loading time. The record
    // used with it must end at version 1 as well.
    void oneVersionOnly() {
        std::lock_guard<std::mutex> guard(server.stateLock());
        auto& filter = server.scenario().database.components["Components/Filter"];
        filter.versions.erase(2);
        filter.versions.erase(3);
    }
    // The italic flag is an output argument that StatusLine requires. Tests that care about it
    // call the model directly.
    std::string status(const CVersionDlgModel& dialog) {
        bool italic = false;
        return narrow(dialog.StatusLine(italic).c_str());
    }
    static std::vector<std::string> menuOf(CVersionDlgModel& dialog) {
        std::vector<std::string> lines;
        for (const CVersionDlgModel::MenuItem& item : dialog.ContextMenu()) {
            // Each menu entry becomes one string, with "-" for a separator and a suffix for a
            // disabled item, so one comparison covers order, text and state.
            lines.push_back(item.command == CVersionDlgModel::kSeparator
                                ? "-"
                                : narrow(item.text.c_str()) + (item.enabled ? "" : " (disabled)"));
        }
        return lines;
    }
};

TEST_F(VersionDialogRules, WhatTheSelectionAllows) {
    using D = CVersionDlgModel;
    const struct {
        int publicVersion;
        const char16_t* lockedBy;
        std::vector<int> rows;
        std::vector<int> allowed;
    } cases[] = {
        // Unlocked at 3: rows 3, 2, 1.
        {3, u"", {0}, {D::Open, D::DeleteAllButNewest, D::EditComment, D::MakePrivate}},
        {3, u"", {1}, {D::Open, D::Delete, D::DeleteAllButNewest, D::EditComment}},
        {3, u"", {1, 2}, {D::Delete, D::DeleteAllButNewest, D::Compare}},
        // The user's lock at public 2: rows 3 (private), 2, 1.
        {2, u"u", {0}, {D::Open, D::EditComment, D::MakePublic, D::DiscardPrivate}},  // the only private row stays
        {2, u"u", {1}, {D::Open, D::EditComment, D::DiscardPrivate}},
    };
    // The allowed commands are collected in this order and compared as vectors, so the lists in
    // the table must be written in the same order.
    const int commands[] = {D::Open, D::Delete, D::DeleteAllButNewest, D::EditComment,
                            D::MakePrivate, D::MakePublic, D::DiscardPrivate, D::Compare};
    for (const auto& c : cases) {
        ASSERT_TRUE(versions.Reset(record(3, c.publicVersion, c.lockedBy), true));
        // The model is made after Reset so that it starts from the rows of this case. Its second
        // argument chooses between managing the versions and merely picking one.
        CVersionDlgModel dialog(versions, true, -1);
        dialog.SetSelection(c.rows, c.rows.front());
        std::vector<int> allowed;
        // Selecting a second row changes the outcome: with rows 1 and 2, Open and EditComment,
        // which need a single version, drop out and Compare comes in.
        for (const int command : commands) {
            if (dialog.CanDo(command)) {
                allowed.push_back(command);
            }
        }
        EXPECT_EQ(allowed, c.allowed) << c.publicVersion << " " << narrow(c.lockedBy) << " row " << c.rows.front();
    }
    // The selection mode changes nothing.
    ASSERT_TRUE(versions.Reset(record(), true));
    CVersionDlgModel choosing(versions, false, 2);
    // In the managing mode this same selection allows four commands, as the second case of the
    // table shows. Their refusal here therefore comes from the mode and not from the row.
    choosing.SetSelection({1}, 1);
    for (const int command : commands) {
        EXPECT_FALSE(choosing.CanDo(command)) << command;
    }
}

TEST_F(VersionDialogRules, OneVersionIsPublicAndCannotBeDeleted) {
    oneVersionOnly();
    ASSERT_TRUE(versions.Reset(record(1, 1), true));
    CVersionDlgModel dialog(versions, true, -1);
    dialog.SetSelection({0}, 0);
    EXPECT_EQ(status(dialog), "Public component.");
    EXPECT_FALSE(dialog.CanDo(CVersionDlgModel::Delete));
    EXPECT_FALSE(dialog.CanDo(CVersionDlgModel::DeleteAllButNewest));
    // Both functions return how many versions they deleted. A refused deletion gives 0 and leaves
    // no unsaved change behind, so closing the dialog would not have to ask.
    EXPECT_EQ(dialog.DeleteSelected(), 0);
    EXPECT_EQ(dialog.DeleteAll(), 0);
    EXPECT_EQ(rowVersions(), std::vector<int>{1});
    EXPECT_FALSE(dialog.HasUnsavedChanges());
}

TEST_F(VersionDialogRules, TheStatusLineTellsWhoMayChangeTheItem) {
    ComponentDefStruct packaged = record();
    // The record differs from the usual one in two fields only, and the status line reflects both:
    // the item is a protocol, and its owner is a package instead of a user.
    packaged.isProtocol = true;
    packaged.owner = u"Pkg/Shared";
    ASSERT_TRUE(versions.Reset(packaged, true));
    CVersionDlgModel package(versions, true, -1);
    EXPECT_EQ(status(package), "Package owned protocol. Not editable.");
    EXPECT_FALSE(package.AllowsEdits());
    package.CommentsChanged(0, kestrel::WideString(u"mine"));
    kestrel::WideString error;
    // Ok succeeds although a comment was passed in just before. The edit is not an error, it
    // merely never reaches the server.
    EXPECT_TRUE(package.Ok(error));
    EXPECT_TRUE(calls("SetComponentVersionsInfo").empty()) << "a package's item is never written";

    ASSERT_TRUE(versions.Reset(record(3, 2, u"u"), true));
    CVersionDlgModel locked(versions, true, -1);
    EXPECT_EQ(status(locked), "Private versions are owned by user u. Only user u or an administrator can modify it.");

    {
        std::lock_guard<std::mutex> guard(server.stateLock());
        server.scenario().database.components["Components/Filter"].writable = false;
    }
    // The item is unlocked here, so the status line can come only from the missing write
    // permission.
    ASSERT_TRUE(versions.Reset(record(), true));
    CVersionDlgModel readOnly(versions, true, -1);
    EXPECT_EQ(status(readOnly), "Read-only component. Not editable.");
}

TEST_F(VersionDialogRules, ANewPrivateVersionCannotBeOpenedUntilItIsStored) {
    ASSERT_TRUE(versions.Reset(record(), true));
    CVersionDlgModel dialog(versions, true, -1);
    dialog.SetSelection({0}, 0);
    EXPECT_EQ(narrow(dialog.PublishText()), "Make Private Version");
    // Publish does what PublishText announces. For the unlocked item that is a new private version
    // 4, which becomes row 0 and moves version 3 to row 1.
    dialog.Publish();
    EXPECT_EQ(rowVersions(), (std::vector<int>{4, 3, 2, 1}));
    EXPECT_TRUE(dialog.StatusChanged());
    bool italic = false;
    dialog.StatusLine(italic);
    EXPECT_TRUE(italic);
    EXPECT_TRUE(dialog.IsStatusItalic(0));
    EXPECT_TRUE(dialog.IsCommentItalic(0));
    // Row 1 is version 3, which the server has stored. Italics mark only what is not stored yet,
    // here the new row with its generated comment.
    EXPECT_FALSE(dialog.IsCommentItalic(1));
    EXPECT_EQ(narrow(dialog.OpenRefusal(0)), narrow(CVersionDlgModel::kNotSavedMessage));
    // Null means that there is nothing against opening the version. Any other result is the
    // message to show.
    EXPECT_EQ(dialog.OpenRefusal(1), nullptr);
    // The rows moved when version 4 was added, so the selection is set again. Row 0 now means the
    // new version and no longer version 3.
    dialog.SetSelection({0}, 0);
    EXPECT_TRUE(dialog.CanDo(CVersionDlgModel::DiscardPrivate));
    EXPECT_FALSE(dialog.RevertNeedsQuestion()) << "nothing stored would be lost";
    // Not stored, it cannot be made public; only discarded.
    EXPECT_EQ(menuOf(dialog), (std::vector<std::string>{"Open", "Delete (disabled)", "Delete All But Most Recent (disabled)",
                                                        "-", "Make Public (disabled)", "Discard Private Versions"}));
}

TEST_F(VersionDialogRules, CancelAfterEditsAsksAndNoPutsTheVersionNumbersBack) {
    ASSERT_TRUE(versions.Reset(record(), true));
    CVersionDlgModel dialog(versions, true, -1);
    EXPECT_FALSE(dialog.CancelNeedsQuestion());
    dialog.SetSelection({0}, 0);
    dialog.Publish();
    ASSERT_TRUE(dialog.CancelNeedsQuestion());
    // The lock had raised the latest version to 4. The manager lives on after the dialog, so its
    // item must be back at 3 and unlocked, or later work would count on a version that does not
    // exist.
    dialog.Discard();
    EXPECT_EQ(versions.Item().lockLimit, 3);
    EXPECT_EQ(versions.Item().lockValue, 3);
    EXPECT_TRUE(versions.Item().lockedBy.isEmpty());
    EXPECT_TRUE(calls("SetComponentVersionsInfo").empty());
}

TEST_F(VersionDialogRules, OkCommitsTheDeletionsAndComments) {
    ASSERT_TRUE(versions.Reset(record(), true));
    CVersionDlgModel dialog(versions, true, -1);
    dialog.SetSelection({2}, 2);
    EXPECT_EQ(dialog.DeleteSelected(), 1);
    // Deleting row 2 did not move the rows above it, so row 0 is still version 3. One Ok then has
    // to carry both kinds of change, the removal of version 1 and the new comment.
    dialog.CommentsChanged(0, kestrel::WideString(u"checked"));
    kestrel::WideString error;
    ASSERT_TRUE(dialog.Ok(error)) << narrow(error.c_str());
    EXPECT_FALSE(dialog.HasUnsavedChanges());
    const std::vector<std::string> removed = calls("UnRegisterComponent");
    ASSERT_EQ(removed.size(), 1u);
    EXPECT_NE(removed[0].find("Components\\Filter;1"), std::string::npos) << removed[0];
    EXPECT_EQ(textIn(readInfo(stored().info.at(3)).get(), VLT_RegistrationComments), "checked");
}

TEST_F(VersionDialogRules, ARefusedCommitKeepsTheChangesAndSaysWhy) {
    ASSERT_TRUE(versions.Reset(record(), true));
    CVersionDlgModel dialog(versions, true, -1);
    dialog.CommentsChanged(1, kestrel::WideString(u"late"));
    {
        std::lock_guard<std::mutex> guard(server.stateLock());
        // The component is removed only after loading and editing have succeeded, so the commit is
        // the first step that can fail.
        server.scenario().database.components.erase("Components/Filter");
    }
    kestrel::WideString error;
    // The failure comes back as a false result with the server's message in the output argument.
    // The edits are kept, so the user can try again or discard them.
    EXPECT_FALSE(dialog.Ok(error));
    EXPECT_NE(narrow(error.c_str()).find("Component not found"), std::string::npos) << narrow(error.c_str());
    EXPECT_TRUE(dialog.HasUnsavedChanges());
}

TEST_F(VersionDialogRules, TheSelectionModeAnswersTheChosenVersion) {
    ASSERT_TRUE(versions.Reset(record(), true));
    CVersionDlgModel dialog(versions, false, 2);
    // The model is asked to preselect version 2, which is row 1 in the list 3, 2, 1.
    EXPECT_EQ(dialog.PreselectedRow(), 1);
    kestrel::WideString error;
    dialog.SetSelection({2}, 2);
    ASSERT_TRUE(dialog.Ok(error));
    EXPECT_EQ(dialog.GetSelectedVersion(), 1);
    // Confirming with nothing selected is allowed. The answer is then -1, which must not be used
    // as a version number.
    dialog.SetSelection({}, -1);
    ASSERT_TRUE(dialog.Ok(error));
    EXPECT_EQ(dialog.GetSelectedVersion(), -1);
    // A version that is not in the list cannot be preselected, and the row is -1 instead of some
    // neighbour.
    CVersionDlgModel absent(versions, false, 9);
    EXPECT_EQ(absent.PreselectedRow(), -1);
}

}  // namespace
}  // namespace QuillonConnectionTest

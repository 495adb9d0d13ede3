// The version manager against the stand-in's component database: what it loads, the rules of the
// version operations, and what a commit sends and leaves stored.
#include <map>
#include <mutex>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "Xylem/XMLReaderFunctions.h"
#include "Xylem/XMLWriterFunctions.h"
#include "browser/model/ComponentVersionMgr.h"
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
    return bytes.getSize() == 0 ? std::string() : std::string(reinterpret_cast<const char*>(&bytes[0]), bytes.getSize());
}

// A version's information document as the server keeps it.
std::string infoXml(const char16_t* comments, const char16_t* registrant) {
    kestrel::Ptr<kestrel::iPropertyCollection> info(CPropertyCollection::newInstance());
    info->define(VLT_RegistrationDate, u"Tue Dec 15 02:11:41 2026", 0);
    info->define(VLT_Registrant, registrant, 0);
    info->define(VLT_RegistrationComments, comments, 0);
    kestrel::Array<unsigned char> bytes;
    kestrel::CXMLWriterFunctions().WriteToBuffer(bytes, info.get(), false, nullptr);
    return textOf(bytes);
}

kestrel::Ptr<kestrel::iPropertyCollection> readInfo(const std::string& xml) {
    kestrel::Array<unsigned char> bytes;
    bytes.append(reinterpret_cast<const unsigned char*>(xml.data()), static_cast<std::uint32_t>(xml.size()));
    kestrel::Ptr<kestrel::iPropertyCollection> info;
    kestrel::CXMLReaderFunctions().ReadXMLFromBuffer(bytes, info, false, true);
    return info;
}

std::string textIn(const kestrel::iPropertyCollection* info, const char16_t* name) {
    kestrel::WideString text;
    if (info != nullptr) {
        if (const kestrel::iProperty* property = info->find(name)) {
            property->getValue().getString(text);
        }
    }
    return narrow(text.c_str());
}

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
    standin::Component& filter = s.database.components["Components/Filter"];
    filter.owner = "u";
    for (int version = 1; version <= 3; ++version) {
        filter.versions[version] = filterXml(version);
        const std::u16string comment = u"comment " + std::u16string(1, static_cast<char16_t>(u'0' + version));
        filter.info[version] = infoXml(comment.c_str(), version == 1 ? u"bob" : u"u");
    }
    return s;
}

class ComponentVersions : public StandInConnection {
protected:
    ComponentVersions() : StandInConnection(versionsScenario()) {
        logOn(connection.get());
        connection->SetUserName(u"u");
    }

    // The record the explorer holds of the item: unlocked at version 3 unless told otherwise.
    ComponentDefStruct record(int latest = 3, int publicVersion = 3, const char16_t* lockedBy = u"") {
        ComponentDefStruct item;
        item.name = u"Filter";
        item.path = u"Components\\Filter";
        item.owner = u"u";
        item.connection = connection;
        item.lockLimit = latest;
        item.lockValue = publicVersion;
        item.workingVersion = latest;
        item.lockedBy = lockedBy;
        return item;
    }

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
        const std::vector<standin::HttpRequest> requests = server.requests();
        for (auto request = requests.rbegin(); request != requests.rend(); ++request) {
            if (request->operation == "SetComponentVersionsInfo" && !request->payloads.empty()) {
                return readInfo(request->payloads.back());
            }
        }
        return kestrel::Ptr<kestrel::iPropertyCollection>();
    }
    standin::Component stored() {
        std::lock_guard<std::mutex> guard(server.stateLock());
        return server.scenario().database.components.at("Components/Filter");
    }

    CComponentVersionMgr versions;
};

TEST_F(ComponentVersions, TheRecordsAreLoadedNewestFirstWithTheirCommentsAndTags) {
    ASSERT_TRUE(versions.Reset(record(), true));
    EXPECT_EQ(rowVersions(), (std::vector<int>{3, 2, 1}));
    EXPECT_EQ(rowTags(), (std::vector<std::string>{"Public", "Archive", "Archive"}));
    const ComponentVersionRecord& oldest = versions.Versions().back();
    EXPECT_EQ(narrow(oldest.comments.c_str()), "comment 1");
    EXPECT_EQ(narrow(oldest.registrant.c_str()), "bob");
    EXPECT_EQ(narrow(oldest.registrationDate.c_str()), "Tue Dec 15 02:11:41 2026");
    EXPECT_TRUE(oldest.registered);
    EXPECT_FALSE(oldest.tagChanged);
    EXPECT_TRUE(versions.HasWritePermission());
}

TEST_F(ComponentVersions, ARecordBehindTheServerLoadsNothing) {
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
    for (const auto& c : cases) {
        ASSERT_TRUE(versions.Reset(record(3, 2, c.lockedBy), true));
        EXPECT_EQ(rowVersions(), c.seen) << narrow(c.lockedBy);
    }
    EXPECT_EQ(rowTags(), (std::vector<std::string>{"Public", "Archive"}));
}

TEST_F(ComponentVersions, WithoutWritePermissionNothingMayChange) {
    {
        std::lock_guard<std::mutex> guard(server.stateLock());
        server.scenario().database.components["Components/Filter"].writable = false;
    }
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
    versions.LockComponent(-1, false);
    EXPECT_EQ(rowVersions(), (std::vector<int>{4, 3, 2, 1}));
    EXPECT_EQ(rowTags(), (std::vector<std::string>{"Private", "Public", "Archive", "Archive"}));
    const ComponentVersionRecord& made = versions.Versions().front();
    EXPECT_EQ(narrow(made.comments.c_str()), "Branched from version: 3");
    EXPECT_TRUE(made.commentsChanged);
    EXPECT_FALSE(made.registered);
    EXPECT_EQ(narrow(made.registrant.c_str()), "u");
    EXPECT_EQ(versions.Item().lockValue, 3);
    EXPECT_EQ(versions.Item().workingVersion, 4);
    EXPECT_EQ(versions.Item().lockLimit, 4);
    EXPECT_EQ(narrow(versions.Item().lockedBy.c_str()), "u");
    EXPECT_FALSE(versions.CanLock(-1));
    EXPECT_TRUE(versions.CanRevertLock());

    versions.RevertLock(true);
    EXPECT_EQ(rowVersions(), (std::vector<int>{3, 2, 1}));
    EXPECT_EQ(versions.Item().lockLimit, 3);
    EXPECT_EQ(versions.Item().lockValue, 3);
    EXPECT_EQ(versions.Item().workingVersion, 3);
    EXPECT_TRUE(versions.Item().lockedBy.isEmpty());
    EXPECT_TRUE(calls("UnRegisterComponent").empty()) << "version 4 never reached the server";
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
    EXPECT_EQ(textIn(readInfo(afterLock.info.at(2)).get(), VLT_RegistrationComments), "comment 2");
    kestrel::Ptr<kestrel::iPropertyCollection> sent = lastSentInfo();
    ASSERT_NE(sent.get(), nullptr) << "the information travels compressed";
    std::vector<std::string> names;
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
    EXPECT_NE(removed[0].find("Components\\Filter;4"), std::string::npos) << removed[0];
    EXPECT_EQ(stored().versions.size(), 3u);
    EXPECT_TRUE(textsIn(lastSentInfo().get(), VLT_RegistrationTags).empty()) << "an unlocked item has no tags";
}

TEST_F(ComponentVersions, PublishingTheNewestUnlocksAndAnOlderPrivateVersionKeepsTheLock) {
    {
        std::lock_guard<std::mutex> guard(server.stateLock());
        auto& filter = server.scenario().database.components["Components/Filter"];
        filter.versions[4] = filterXml(4);
    }
    ASSERT_TRUE(versions.Reset(record(4, 2, u"u"), true));
    EXPECT_EQ(rowTags(), (std::vector<std::string>{"Private", "Private", "Public", "Archive"}));
    EXPECT_TRUE(versions.CanPublish(3));
    EXPECT_FALSE(versions.CanPublish(2)) << "not above the public version";
    versions.PublishComponent(3, false);
    EXPECT_EQ(versions.Item().lockValue, 3);
    EXPECT_TRUE(versions.Item().IsLocked());
    EXPECT_EQ(rowTags(), (std::vector<std::string>{"Private", "Public", "Archive", "Archive"}));
    versions.PublishComponent(4, false);
    EXPECT_EQ(versions.Item().lockValue, 4);
    EXPECT_FALSE(versions.Item().IsLocked());
    EXPECT_TRUE(versions.Item().lockedBy.isEmpty());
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
    versions.DeleteHistory({2, 0});
    EXPECT_EQ(rowVersions(), (std::vector<int>{2}));
    EXPECT_EQ(versions.Item().lockLimit, 2);
    EXPECT_EQ(versions.Item().lockValue, 2);
    ASSERT_EQ(versions.DeletedVersions().size(), 2u);
    EXPECT_EQ(versions.DeletedVersions()[0].version, 1);
    EXPECT_EQ(versions.DeletedVersions()[1].version, 3);
    EXPECT_THROW(versions.DeleteVersion(0), kestrel::Exception) << "the last version stays";
    EXPECT_EQ(rowVersions(), (std::vector<int>{2}));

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
    versions.SetComment(2, kestrel::WideString(u"reviewed"));
    ASSERT_TRUE(versions.Commit());
    kestrel::Ptr<kestrel::iPropertyCollection> sent = lastSentInfo();
    ASSERT_NE(sent.get(), nullptr);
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
    std::vector<std::string> asked = calls("GetComponentVersionZipped");
    const std::vector<std::string> plain = calls("GetComponentVersion");
    asked.insert(asked.end(), plain.begin(), plain.end());
    ASSERT_EQ(asked.size(), 1u);
    EXPECT_NE(asked.back().find(">1<"), std::string::npos) << asked.back();
}

TEST_F(ComponentVersions, TheRegistrationTagsNameThePublicVersionAndTheHolderOfALock) {
    kestrel::Array<kestrel::WideString> tags;
    CComponentVersionMgr::BuildRegistrationTags(record(5, 3, u"alice"), tags);
    ASSERT_EQ(tags.getSize(), 2u);
    EXPECT_EQ(narrow(tags[0].c_str()), "GA Version;3");
    EXPECT_EQ(narrow(tags[1].c_str()), "Locked By;alice");
    CComponentVersionMgr::BuildRegistrationTags(record(), tags);
    EXPECT_EQ(tags.getSize(), 0u);
}

}  // namespace
}  // namespace QuillonConnectionTest

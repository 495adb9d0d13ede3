// Tests of the record of a protocol-database item: its stored form in each version, refused and
// truncated bytes, and the answers derived from it (kind, relative path, owner, lock, tooltip, WSDL).
#include "connection/model/ComponentDefStruct.h"

#include <gtest/gtest.h>

#include <fstream>
#include <iterator>
#include <string>
#include <thread>
#include <vector>

#include "connection/model/ServerConnection.h"
#include "connection/model/ServerList.h"
#include "kestrelCoreTestSupport/TestSupport.h"
#include "kestrelTestSupport/AllocationFailureLoop.h"
#include "zqcore/SerialHelper.h"

namespace {

using kestrel::test::narrow;

// Shared by the connections made here, so that they differ by user name and not by server.
constexpr const char16_t* kEndpoint = u"https://srv.example:9943";

kestrel::Array<unsigned char> fixture(int version) {
    std::ifstream file(QUILLON_BROWSER_TEST_DATA "/records/v" + std::to_string(version) + ".bin", std::ios::binary);
    const std::vector<char> bytes((std::istreambuf_iterator<char>(file)), std::istreambuf_iterator<char>());
    // A file that cannot be opened reads as no bytes. This marks the test as failed and names the
    // version, but the empty array is still returned.
    EXPECT_FALSE(bytes.empty()) << version;
    kestrel::Array<unsigned char> array;
    for (const char byte : bytes) {
        // Where plain char is signed, a byte above 127 is negative: 0xE9 reads as -23, and the
        // cast turns it back into 233.
        array.add(static_cast<unsigned char>(byte));
    }
    return array;
}

// The user name is what the owner and path rules compare with. The connection is not in the server
// list until a test appends it.
kestrel::Ptr<CQNServerConnection> connection(const char16_t* user) {
    kestrel::Ptr<CQNServerConnection> made(CQNServerConnection::newInstance());
    made->SetConfiguredEndpoint(kEndpoint);
    made->SetUserName(user);
    return made;
}

// While one of these tests runs, the server list holds one connection, that of jsmith.
class ServerListed : public ::testing::Test {
protected:
    void SetUp() override { CQNServerList::GetInstance().Append(connection(u"jsmith").get()); }
    // The list is one object for the whole process, so what is left in it would be seen by later
    // tests, such as the one that expects an error when there are no servers.
    void TearDown() override { CQNServerList::GetInstance().Clear(); }
};

TEST_F(ServerListed, EveryVersionReadsWhatItHolds) {
    // The versions build on each other: 101 adds the owner and the registration time, 102 the icon
    // name, 103 the database mark and the owner-only access, 104 the connection and the lock. A
    // field that a version lacks has to keep its default.
    for (int version = 100; version <= 104; ++version) {
        const kestrel::Array<unsigned char> bytes = fixture(version);
        ComponentDefStruct record;
        std::uint32_t position = 0;
        ASSERT_TRUE(record.Deserialize(bytes, position)) << version;
        // The position ends exactly behind the record, neither short of it nor past it, so
        // whatever follows in the same bytes could be read from there.
        EXPECT_EQ(position, bytes.getSize()) << version;
        EXPECT_EQ(narrow(record.guid.c_str()), "{6F9619FF-8B86-D011-B42D-00C04FC964FF}");
        EXPECT_EQ(record.name, kestrel::WideString(u"Item \u00e9"));
        EXPECT_EQ(narrow(record.path.c_str()), "Protocols\\A\\Item");
        EXPECT_EQ(narrow(record.comment.c_str()), "A comment");
        EXPECT_EQ(record.imageIndex, 7);
        EXPECT_TRUE(record.isProtocol);
        EXPECT_FALSE(record.isFolder);
        EXPECT_TRUE(record.returnsPass);
        EXPECT_TRUE(record.takesInput);
        EXPECT_EQ(record.fromFavourites, 1);
        EXPECT_EQ(narrow(record.owner.c_str()), version >= 101 ? "jsmith" : "") << version;
        // A registration time of -1 stands for none, which is what a version 100 record leaves.
        EXPECT_EQ(record.registrationTime != -1, version >= 101) << version;
        // The stored files hold different names, old.png in version 102 and chem.png from 103 on,
        // so the expected text depends on the file and not on a conversion.
        const char* icon = version >= 103 ? "chem.png" : version == 102 ? "old.png" : "";
        EXPECT_EQ(narrow(record.iconName.c_str()), icon) << version;
        EXPECT_EQ(record.databaseItem, version >= 103 ? 1 : 0) << version;
        EXPECT_EQ(record.ownerAccessOnly, version >= 103) << version;
        EXPECT_EQ(record.connection.get() != nullptr, version == 104) << version;
        if (version == 104) {
            EXPECT_EQ(narrow(record.lockedBy.c_str()), "jsmith");
            EXPECT_EQ(record.workingVersion, 4);
            EXPECT_EQ(record.lockValue, 3);
            EXPECT_EQ(record.lockLimit, 5);
            EXPECT_EQ(record.treeItemKind, 2);
            // Lock value 3 lies below the limit 5, so the item counts as locked.
            EXPECT_TRUE(record.IsLocked());
        }
    }
}

TEST_F(ServerListed, OtherVersionsAndTruncatedBytesAreRefusedWithoutReadingPast) {
    // The two numbers just outside the accepted range of 100 to 104.
    for (const int version : {99, 105}) {
        kestrel::Array<unsigned char> bytes;
        zqSerialHelper::AddLong(bytes, version);
        zqSerialHelper::AddString(bytes, u"guid");
        ComponentDefStruct record;
        std::uint32_t position = 0;
        EXPECT_FALSE(record.Deserialize(bytes, position)) << version;
        // A refused record leaves the position where it was, although the version number had to be
        // read to refuse it.
        EXPECT_EQ(position, 0u);
        EXPECT_TRUE(record.guid.isEmpty()) << "nothing further is read";
    }
    const kestrel::Array<unsigned char> whole = fixture(104);
    // Every shorter length is tried, from no bytes up to one byte too few, so the cut falls inside
    // each field in turn. Wherever it falls, the position must be back at 0 and no connection set.
    for (std::uint32_t size = 0; size < whole.getSize(); ++size) {
        kestrel::Array<unsigned char> cut;
        for (std::uint32_t i = 0; i < size; ++i) {
            cut.add(whole[i]);
        }
        ComponentDefStruct record;
        std::uint32_t position = 0;
        EXPECT_FALSE(record.Deserialize(cut, position)) << size;
        EXPECT_EQ(position, 0u) << size;
        EXPECT_EQ(record.connection.get(), nullptr) << size;
    }
    // A text claiming more units than there are bytes.
    kestrel::Array<unsigned char> lying;
    zqSerialHelper::AddLong(lying, 100);
    // The length claims 2147483647 units with nothing behind it. The read has to end at the bytes
    // that are there and not go by the claim.
    zqSerialHelper::AddLong(lying, 0x7FFFFFFF);
    ComponentDefStruct record;
    std::uint32_t position = 0;
    EXPECT_FALSE(record.Deserialize(lying, position));
}

TEST_F(ServerListed, AFailingAllocationWhileReadingEndsInAnError) {
    const kestrel::Array<unsigned char> bytes = fixture(104);
    kestrel::test::failEachAllocation([&](kestrel::test::FailingRun& run) {
        // A fresh record and position in each pass, so that a read broken off earlier leaves
        // nothing for the next. Only the reading itself goes through run.
        ComponentDefStruct record;
        std::uint32_t position = 0;
        run([&] { record.Deserialize(bytes, position); });
    });
}

TEST(ComponentDefRecord, KindsAndRelativePaths) {
    const kestrel::Ptr<CQNServerConnection> server = connection(u"jsmith");
    kestrel::WideString hostAndPort;
    server->GetServerHostAndPort(hostAndPort);
    // Checked before the text is copied below, because a null text gives a null pointer, from
    // which a standard string must not be built.
    ASSERT_FALSE(hostAndPort.isEmpty());
    const std::u16string host(hostAndPort.c_str());
    struct Case {
        std::u16string path;
        int kind;
        const char* relative;
    };
    // The relative path loses the server's name, if it starts with it, and then the root folder or
    // the user's own: host\jsmith\F becomes F. With "protocols" in lower case no root is
    // recognised, so the path stays whole and the kind is other.
    const Case cases[] = {
        {u"Protocols\\A", ComponentDefStruct::ItemProtocol, "A"},
        {u"protocols\\A", ComponentDefStruct::ItemOther, "protocols\\A"},  // exact case
        {u"Components\\C\\D", ComponentDefStruct::ItemComponent, "C\\D"},
        {host + u"\\Components\\X", ComponentDefStruct::ItemComponent, "X"},
        {host + u"\\Protocols\\P", ComponentDefStruct::ItemProtocol, "P"},
        {u"jsmith\\Folder\\Item", ComponentDefStruct::ItemOther, "Folder\\Item"},
        {host + u"\\jsmith\\F", ComponentDefStruct::ItemOther, "F"},
        {u"Other\\Item", ComponentDefStruct::ItemOther, "Other\\Item"},
    };
    for (const Case& c : cases) {
        ComponentDefStruct record;
        record.path = c.path.c_str();
        record.connection = server;
        EXPECT_EQ(record.GetItemKind(), c.kind) << narrow(c.path.c_str());
        // The comparison relies on the numbering: protocol and component are the two kinds below
        // 2, and other is not.
        EXPECT_EQ(record.IsComponentOrProtocol(), c.kind < 2) << narrow(c.path.c_str());
        EXPECT_EQ(narrow(record.GetRelativePath().c_str()), c.relative) << narrow(c.path.c_str());
    }
    // Without a connection the kind cannot be worked out, even for a path that names no server. It
    // ends in an exception, so a caller must set the connection first.
    ComponentDefStruct alone;
    alone.path = u"Other\\Item";
    EXPECT_NE(kestrel::test::raised([&] { alone.GetItemKind(); }).find("Cannot dereference a NULL pointer"),
              std::string::npos);
}

TEST(ComponentDefRecord, OwnersLocksAndTooltips) {
    ComponentDefStruct record;
    record.connection = connection(u"JSmith");
    // The slash makes this a package's name; an owner without one, such as ann, is a person.
    record.owner = u"pkg/Chem";
    EXPECT_TRUE(record.IsPackageOwned());
    EXPECT_FALSE(record.CanChangeOwner()) << "a package's item, whoever asks";
    record.owner = u"jsmith";
    record.ownerAccessOnly = true;
    EXPECT_TRUE(record.CanChangeOwner()) << "the owner, A-Z folded";
    // Now the owner is someone else. With owner-only access the change is refused to JSmith, and
    // once that mark is off it is allowed.
    record.owner = u"ann";
    EXPECT_FALSE(record.CanChangeOwner());
    record.ownerAccessOnly = false;
    EXPECT_TRUE(record.CanChangeOwner());

    struct Lock {
        int publicVersion;
        int latest;
        bool locked;
    };
    // Locked means a value that is not 0 and lies below the limit: 3 of 5 is locked, 5 of 5 is
    // not, and 0 is not whatever the limit.
    for (const Lock& lock : {Lock{3, 5, true}, Lock{5, 5, false}, Lock{0, 5, false}}) {
        record.lockValue = lock.publicVersion;
        record.lockLimit = lock.latest;
        EXPECT_EQ(record.IsLocked(), lock.locked) << lock.publicVersion << "/" << lock.latest;
    }
    record.lockedBy = u"Ann";
    EXPECT_TRUE(record.IsLockedBy(kestrel::WideString(u"ann")));
    // A null user name matches no lock holder.
    EXPECT_FALSE(record.IsLockedBy(kestrel::WideString()));

    record.lockValue = 3;
    record.lockLimit = 5;
    // The blanks and the line break at the end are dropped, so the owner follows after a single
    // space.
    record.comment = u"Reads the table.  \n";
    EXPECT_EQ(narrow(record.GetToolTipText(256).c_str()), "Reads the table. [ann]\nLocked by: Ann");
    record.comment = u"0123456789012345678901234567890123456789";
    // 40 - lock text (15) - owner (3) = 22 of room: cut to 15 characters and "...".
    EXPECT_EQ(narrow(record.GetToolTipText(40).c_str()), "012345678901234... [ann]\nLocked by: Ann");
    // With the value 0 the item is not locked, so the lock line goes although lockedBy still says
    // Ann.
    record.lockValue = 0;
    EXPECT_EQ(narrow(record.GetToolTipText(256).c_str()), "0123456789012345678901234567890123456789 [ann]");
    record.owner = u"";
    EXPECT_EQ(narrow(record.GetToolTipText(256).c_str()), "0123456789012345678901234567890123456789")
        << "no owner, no empty brackets";
}

// Owners and icon names are held once for all records: each record still reads and changes only
// its own, null, empty and text stay apart, and copies read what the original did.
TEST(ComponentDefRecord, OwnersAndIconNamesHeldOnceStayEachRecordsOwn) {
    ComponentDefStruct first;
    ComponentDefStruct second;
    EXPECT_TRUE(first.owner.isNull());
    // A null text gives a null pointer and not an empty string, so code that uses the pointer has
    // to allow for it.
    EXPECT_EQ(first.iconName.c_str(), nullptr);
    first.owner = kestrel::WideString(u"Acme/Tools");
    second.owner = u"Acme/Tools";
    // The addresses are compared, not the letters: the same owner set from a text object and from
    // a literal ends in the same storage.
    EXPECT_EQ(first.owner.c_str(), second.owner.c_str()) << "one copy of the text for both";
    // Setting the second owner must make it point to another text and leave the shared one alone,
    // or the first record would change with it.
    second.owner = u"ann";
    EXPECT_EQ(narrow(first.owner.c_str()), "Acme/Tools");
    EXPECT_TRUE(first.IsPackageOwned());
    EXPECT_FALSE(second.IsPackageOwned());

    struct Case {
        const char16_t* text;
        bool null;
        std::u16string read;
    };
    for (const Case& c : {Case{nullptr, true, u""}, Case{u"", false, u""}, Case{u"Proto.WMF", false, u"Proto.WMF"},
                          Case{u"Gr\u00fc\u00dfe \u263a", false, u"Gr\u00fc\u00dfe \u263a"}}) {
        ComponentDefStruct record;
        // A value is set first, so that assigning null has to clear it; on a new record a null
        // that was ignored would go unnoticed.
        record.iconName = kestrel::WideString(u"before");
        record.iconName = c.text != nullptr ? kestrel::WideString(c.text) : kestrel::WideString();
        const ComponentDefStruct copy = record;
        // The original and its copy go through the same checks, so a copy that turned null into
        // empty would fail.
        for (const ComponentDefStruct* seen : {static_cast<const ComponentDefStruct*>(&record), &copy}) {
            EXPECT_EQ(seen->iconName.isNull(), c.null) << narrow(c.read.c_str());
            EXPECT_EQ(seen->iconName.isEmpty(), c.read.empty()) << narrow(c.read.c_str());
            EXPECT_EQ(kestrel::test::standardText(seen->iconName), c.read);
            EXPECT_EQ(seen->iconName.getLength(), c.read.size());
        }
    }

    // Records filled on several threads at once each get their own text.
    std::vector<ComponentDefStruct> records(4000);
    std::vector<std::thread> threads;
    for (int t = 0; t < 4; ++t) {
        threads.emplace_back([&records, t] {
            // Thread t takes the records t, t + 4, t + 8 and so on. No two threads write the same
            // record, and what they share is the store of owner texts.
            for (std::size_t i = static_cast<std::size_t>(t); i < records.size(); i += 4) {
                kestrel::WideString owner;
                // Only 97 names go to 4000 records, so each recurs about 41 times and across
                // threads: records 0 and 97 both get user0, from threads 0 and 1.
                owner.format(u"user%d", static_cast<int>(i % 97));
                records[i].owner = owner;
            }
        });
    }
    // The records are read only after all the threads have ended.
    for (std::thread& thread : threads) {
        thread.join();
    }
    for (std::size_t i = 0; i < records.size(); ++i) {
        ASSERT_EQ(narrow(records[i].owner.c_str()), "user" + std::to_string(i % 97)) << i;
    }
}

TEST_F(ServerListed, OwnerAccessOnlyItemsAreTheOwnersOrAnUpdatablePackages) {
    ComponentDefStruct record;
    // A connection of its own, not the one in the server list, which is why the last check below
    // finds it is not the primary.
    record.connection = connection(u"JSmith");
    record.owner = u"ann";
    EXPECT_TRUE(record.IsOwnerAccessAllowed(false)) << "not owner-access-only: everyone";
    record.ownerAccessOnly = true;
    // The argument concerns packages only: passing true does not open the item of another person.
    EXPECT_FALSE(record.IsOwnerAccessAllowed(true));
    record.owner = u"jsmith";
    EXPECT_TRUE(record.IsOwnerAccessAllowed(false)) << "the owner, A-Z folded";
    record.owner = u"pkg/Chem";
    EXPECT_FALSE(record.IsOwnerAccessAllowed(false)) << "a package's item without package updaters";
    EXPECT_FALSE(record.IsOwnerAccessAllowed(true)) << "a connection that is not the primary updates no package";
}

// The document layer's lock images and the explorer's scores, as the record asks for them.
struct RecordServices : iComponentDefServices {
    int lockImagesAsked = 0;
    int scoresAsked = 0;
    double score = 0.5;
    int GetLockImageIndex(appframe::ImageList* /*list*/, const ComponentDefStruct& item) override {
        ++lockImagesAsked;
        // The added 100 tells a lock image from the item's own: index 7 comes back as 107.
        return 100 + item.imageIndex;
    }
    double GetHitScore(const ComponentDefStruct& /*item*/, int tableSelector) override {
        ++scoresAsked;
        // Checked inside the service, so a call with any other table fails the test that caused
        // it.
        EXPECT_EQ(tableSelector, 4);
        return score;
    }
};

TEST(ComponentDefRecord, ImagesAndScoresComeFromTheServicesOnceSet) {
    ComponentDefStruct record;
    record.imageIndex = 7;
    record.lockValue = 3;
    record.lockLimit = 5;
    // The record is locked already, so without services a locked item simply shows its own image.
    // The score is then -1, which counts as no hits.
    EXPECT_EQ(record.GetImageIndex(nullptr), 7) << "no lock images yet: the item's own";
    EXPECT_EQ(record.GetHitScore(false), -1.0);
    EXPECT_FALSE(record.HasHits(false));

    RecordServices services;
    // The services are set for all records at once and point to a local object, so they must be
    // taken away again before the test ends.
    ComponentDefStruct::SetServices(&services);
    EXPECT_EQ(record.GetImageIndex(nullptr), 107) << "locked: the overlay";
    // The value now equals the limit, so the item is no longer locked and the count of lock images
    // asked for stays at 1.
    record.lockValue = 5;
    EXPECT_EQ(record.GetImageIndex(nullptr), 7) << "not locked: the item's own, nothing asked";
    EXPECT_EQ(services.lockImagesAsked, 1);

    EXPECT_EQ(record.GetHitScore(false), 0.5);
    // The service would now answer 0.05, but HasHits(false) still goes by the 0.5 kept from the
    // call before. Passing true asks again, which makes two questions in all.
    services.score = 0.05;
    EXPECT_TRUE(record.HasHits(false)) << "the kept score";
    EXPECT_FALSE(record.HasHits(true)) << "asked again: below 0.1";
    EXPECT_EQ(services.scoresAsked, 2);
    ComponentDefStruct::SetServices(nullptr);
}

TEST(ComponentDefRecord, TheWsdlPageOfAFolderOnAnOlderServer) {
    const kestrel::Ptr<CQNServerConnection> server = connection(u"jsmith");
    // Below version 9.6 the address leaves out the root folder, so Protocols\A\B is sent as A/B;
    // from 9.6 on it is Protocols/A/B. Backslashes become slashes in both.
    server->SetServerVersion(u"9.5.2");
    CQNServerList::GetInstance().Append(server.get());
    ComponentDefStruct record;
    record.connection = server;
    record.isFolder = true;
    record.path = u"Protocols\\A\\B";
    EXPECT_EQ(narrow(record.GetWsdlUrl().c_str()), "/auth/wsdl/view.htm?style=doc-lit&protocols=A/B");
    server->SetServerVersion(u"9.6");
    EXPECT_EQ(narrow(record.GetWsdlUrl().c_str()), "/auth/wsdl/view.htm?style=doc-lit&protocols=Protocols/A/B");
    // The record still has its connection after this, yet the address can no longer be made: it
    // needs an entry in the server list as well.
    CQNServerList::GetInstance().Clear();
    EXPECT_NE(kestrel::test::raised([&] { record.GetWsdlUrl(); }), "") << "no servers: an index error";
}

}  // namespace

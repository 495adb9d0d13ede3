// CQNServerList: counted entries in order, entry 0 the primary, index errors outside the list.
#include <gtest/gtest.h>

#include "shell/model/QuillonClasses.h"
#include "connection/model/ServerList.h"
#include "kestrelCore/ExceptionKinds.h"
#include "kestrelCoreTestSupport/TestSupport.h"

namespace {

using kestrel::test::raised;

kestrel::Ptr<CQNServerConnection> newConnection() {
    return kestrel::Ptr<CQNServerConnection>(CQNServerConnection::newInstance());
}

TEST(ServerList, AnEmptyListHasNoPrimary) {
    CQNServerList list;
    EXPECT_EQ(list.GetCount(), 0u);
    EXPECT_EQ(raised([&] { list.GetServerConnection(0); }),
              raised([] { throw kestrel::InvalidIndexException(0, -1); }));
    EXPECT_FALSE(list.IsPrimary(nullptr));
}

TEST(ServerList, EntriesHoldTheirConnectionsAndMoveDownOnRemoval) {
    CQNServerList list;
    const kestrel::Ptr<CQNServerConnection> primary = newConnection();
    const kestrel::Ptr<CQNServerConnection> further = newConnection();
    list.Append(primary.get());
    list.Append(further.get());
    EXPECT_EQ(primary->getRefCount(), 2u);
    EXPECT_TRUE(list.IsPrimary(primary.get()));
    EXPECT_FALSE(list.IsPrimary(further.get()));
    list.RemoveAt(0);
    EXPECT_EQ(primary->getRefCount(), 1u);
    EXPECT_EQ(list.GetServerConnection(0).get(), further.get());
    EXPECT_THROW(list.GetServerConnection(1), kestrel::InvalidIndexException);
    EXPECT_THROW(list.RemoveAt(1), kestrel::InvalidIndexException);
    list.Clear();
    EXPECT_EQ(further->getRefCount(), 1u);
}

TEST(ServerList, TheConnectionIsMadeByItsClassTag) {
    QuillonClasses::Bind();
    kestrel::Object* made = kestrel::newInstance("Veltrane.CQNServerConnection.1");
    const kestrel::Ptr<CQNServerConnection> connection(
        static_cast<CQNServerConnection*>(made->getAs(CQNServerConnection::Tag())));
    ASSERT_NE(connection.get(), nullptr);
    EXPECT_EQ(connection->GetMaxJobsAllowed(), 100);
    EXPECT_TRUE(connection->IsServerWindows());
    EXPECT_EQ(connection->GetApplicationGlobalValues().getSize(), 4u);
}

}  // namespace

// The TLS client socket, made by its tag, against the loopback TLS server: verified connections,
// the send cache, receives and the failures of the handshake.
#include <gtest/gtest.h>
#include <unistd.h>

#include <fstream>

#include <memory>
#include <string>
#include <vector>

#include "kestrel/BaseString.h"
#include "kestrel/Class.h"
#include "kestrel/ObjPtr.h"
#include "kestrel/Ptr.h"
#include "kestrel/iSocket.h"
#include "kestrelCoreTestSupport/TempFolder.h"
#include "kestrelCoreTestSupport/TestSupport.h"
#include "StandIn/TlsMaterial.h"
#include "zqSSLTestSupport/TlsLoopbackServer.h"
#include "zqcore/Settings.h"

namespace {

using zqssltest::TlsLoopbackServer;
using Socket = kestrel::Ptr<kestrel::iSimpleSocket>;

const char* const kConnectPrefix = "Error connecting TLS/SSL object to server: ";

// The certificates of the stand-in, made once: its CA, and server certificates signed by it (for
// 127.0.0.1 and localhost, or for another host) or by an authority nobody trusts.
const standin::TlsMaterial& material() {
    static const standin::TlsMaterial made;
    return made;
}

// Each test has its own settings store and trusts the stand-in's authority.
class SslSocket : public ::testing::Test {
protected:
    SslSocket() { material().writeCaFile(m_caFile); }

    static Socket makeSocket() {
        kestrel::ObjPtr<kestrel::Object> object(kestrel::newInstance(kestrel::kSslSocketClassTag));
        Socket socket(static_cast<kestrel::iSimpleSocket*>(object->getAs(kestrel::iSimpleSocket::Tag())));
        object.release();
        return socket;
    }
    static std::string lastError(const kestrel::iSimpleSocket& socket) {
        kestrel::WideString text;
        socket.getLastError(text);
        return kestrel::test::narrow(text.c_str());
    }
    // A server presenting the certificate (the trusted one unless said otherwise), from PEM files.
    std::unique_ptr<TlsLoopbackServer> server(TlsLoopbackServer::Mode mode,
                                              const standin::Certificate& certificate = material().trusted()) {
        const std::string chain = m_temp.path().string() + "/server" + std::to_string(++m_servers) + ".pem";
        const std::string key = m_temp.path().string() + "/server" + std::to_string(m_servers) + ".key";
        std::ofstream(chain, std::ios::binary) << certificate.certificatePem;
        std::ofstream(key, std::ios::binary) << certificate.keyPem;
        return std::make_unique<TlsLoopbackServer>(mode, chain, key);
    }

    kestrel::test::TempFolder m_temp;
    const std::string m_caFile = m_temp.path().string() + "/ca.pem";
    kestrel::test::ScopedEnv m_config{"XDG_CONFIG_HOME", m_temp.path().c_str()};
    kestrel::test::ScopedEnv m_trust{"SSL_CERT_FILE", m_caFile.c_str()};
    int m_servers = 0;
};

TEST_F(SslSocket, SmallSendsLeaveInOneRecordWhenTheReceiveWaits) {
    const auto peer = server(TlsLoopbackServer::Mode::Records);
    Socket socket = makeSocket();
    ASSERT_TRUE(socket->connectToHost(kestrel::NarrowString("localhost"), peer->port(), 5000)) << lastError(*socket);
    ASSERT_TRUE(socket->sendSocket("0123456789", 10, 1000));
    ASSERT_TRUE(socket->sendSocket("abcdefghij", 10, 1000));
    char reply[64] = {};
    int got = socket->receiveSocket(reply, sizeof reply, 100, nullptr);
    if (got == 0) {  // the answer may take longer than the short wait that flushed the cache
        got = socket->receiveSocket(reply, sizeof reply, 5000, nullptr);
    }
    EXPECT_EQ(std::string(reply, got > 0 ? static_cast<std::size_t>(got) : 0), "pong");
    EXPECT_EQ(kestrel::test::raised([&] { socket->sendSocket("x", -1, 1000); }),
              "Invalid buffer size, buffer size less than zero");
    EXPECT_EQ(kestrel::test::raised([&] { socket->receiveSocket(reply, 0, 100, nullptr); }),
              "Invalid Buffer Length: 0");
    socket->closeSocket();
    EXPECT_EQ(peer->records(), std::vector<std::size_t>{20});
    EXPECT_EQ(peer->received(), "0123456789abcdefghij");
}

TEST_F(SslSocket, AReceiveWithoutWaitingFlushesNothing) {
    const auto peer = server(TlsLoopbackServer::Mode::Records);
    Socket socket = makeSocket();
    ASSERT_TRUE(socket->connectToHost(kestrel::NarrowString("localhost"), peer->port(), 5000)) << lastError(*socket);
    ASSERT_TRUE(socket->sendSocket("0123456789", 10, 1000));
    ASSERT_TRUE(socket->sendSocket("abcdefghij", 10, 1000));
    char reply[64];
    EXPECT_EQ(socket->receiveSocket(reply, sizeof reply, 0, nullptr), 0);
    socket->closeSocket();
    EXPECT_TRUE(peer->records().empty());
    EXPECT_EQ(peer->handshakes(), 1);
}

TEST_F(SslSocket, ASendThatDoesNotFitTheCacheGoesOutDirectlyAfterTheCache) {
    const auto peer = server(TlsLoopbackServer::Mode::Records);
    Socket socket = makeSocket();
    ASSERT_TRUE(socket->connectToHost(kestrel::NarrowString("localhost"), peer->port(), 5000)) << lastError(*socket);
    const std::string big(16384 - 10, 'b');
    ASSERT_TRUE(socket->sendSocket("0123456789", 10, 1000));
    ASSERT_TRUE(socket->sendSocket(big.data(), static_cast<int>(big.size()), 1000));  // exactly the free room
    ASSERT_TRUE(socket->sendSocket("", 0, 1000));  // the flush of an empty cache writes nothing
    socket->closeSocket();
    EXPECT_EQ(peer->records(), (std::vector<std::size_t>{10, big.size()}));
}

TEST_F(SslSocket, HandshakesWithAnUnverifiedPeerFail) {
    // A certificate for another host, and one signed by an authority that is not trusted.
    for (const standin::Certificate* certificate : {&material().otherHost(), &material().untrusted()}) {
        const auto peer = server(TlsLoopbackServer::Mode::Records, *certificate);
        Socket socket = makeSocket();
        EXPECT_FALSE(socket->connectToHost(kestrel::NarrowString("localhost"), peer->port(), 5000));
        const std::string text = lastError(*socket);
        EXPECT_EQ(text.rfind(kConnectPrefix, 0), 0u) << text;
        EXPECT_NE(text.find("certificate verify failed"), std::string::npos) << text;
        EXPECT_EQ(peer->handshakes(), 0);
    }
}

TEST_F(SslSocket, ASilentServerEndsTheHandshakeAtTheBound) {
    zqSettings::SetValue(u"Software\\Veltrane\\zqSSL", u"HandshakeTimeoutMs", zqSettingValue::ofInt32(300));
    const auto peer = server(TlsLoopbackServer::Mode::Silent);
    Socket socket = makeSocket();
    EXPECT_FALSE(socket->connectToHost(kestrel::NarrowString("localhost"), peer->port(), 5000));
    EXPECT_EQ(lastError(*socket), std::string(kConnectPrefix) + "the handshake did not complete within 300 ms");
}

TEST_F(SslSocket, APeersCloseNotificationEndsTheReceiveAndClosesTheSocket) {
    const auto peer = server(TlsLoopbackServer::Mode::CloseNotify);
    Socket socket = makeSocket();
    ASSERT_TRUE(socket->connectToHost(kestrel::NarrowString("localhost"), peer->port(), 5000)) << lastError(*socket);
    char buffer[16];
    int got = 1;
    for (int tries = 0; tries < 50 && socket->isValid(); ++tries) {
        got = socket->receiveSocket(buffer, sizeof buffer, 100, nullptr);
    }
    EXPECT_EQ(got, 0);
    EXPECT_FALSE(socket->isValid());
}

TEST_F(SslSocket, AnAsynchronousHandshakeContinuesWhereItWaited) {
    using Result = kestrel::iSimpleSocket::AsyncResult;
    {
        // A server that does not answer keeps the handshake waiting, call after call.
        const auto silent = server(TlsLoopbackServer::Mode::Silent);
        Socket waiting = makeSocket();
        ASSERT_TRUE(waiting->RawConnectToHost(kestrel::NarrowString("localhost"), silent->port(), 5000));
        EXPECT_EQ(waiting->AttachSSLAsync(true), Result::AsyncResult_pending);
        EXPECT_EQ(waiting->AttachSSLAsync(true), Result::AsyncResult_pending);
    }
    const auto peer = server(TlsLoopbackServer::Mode::Records);
    Socket socket = makeSocket();
    ASSERT_TRUE(socket->RawConnectToHost(kestrel::NarrowString("localhost"), peer->port(), 5000));
    Result result = socket->AttachSSLAsync(true);
    for (int tries = 0; tries < 500 && result == Result::AsyncResult_pending; ++tries) {
        ::usleep(10000);
        result = socket->AttachSSLAsync(true);
    }
    ASSERT_EQ(result, Result::AsyncResult_true) << lastError(*socket);
    EXPECT_EQ(socket->sendSocketAsync(true, "async", 5, 1000), Result::AsyncResult_true);
    EXPECT_EQ(socket->sendSocketAsync(true, nullptr, 0, 1000), Result::AsyncResult_true);
    socket->closeSocket();
    EXPECT_EQ(peer->received(), "async");
}

TEST_F(SslSocket, RawOperationsBypassTls) {
    const auto peer = server(TlsLoopbackServer::Mode::Records);
    Socket socket = makeSocket();
    ASSERT_TRUE(socket->RawConnectToHost(kestrel::NarrowString("localhost"), peer->port(), 5000));
    // An ordinary send attaches and completes the handshake first.
    ASSERT_TRUE(socket->sendSocket("hello", 5, 1000));
    ASSERT_TRUE(socket->sendSocket("", 0, 1000));
    socket->closeSocket();
    EXPECT_EQ(peer->received(), "hello");
}

}  // namespace

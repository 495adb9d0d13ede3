// Tests of stopping the read of a server address from another thread.
#include <arpa/inet.h>
#include <netinet/in.h>
#include <sys/socket.h>
#include <unistd.h>

#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <stdexcept>
#include <string>
#include <thread>

#include "kestrel/Ptr.h"
#include "kestrelCore/Exception.h"
#include "kestrelCoreTestSupport/TestSupport.h"
#include "zqcore/File.h"
#include "zqcore/ProcessContextAdapter.h"

namespace {

// A loopback listener that never accepts: the kernel completes the connection, the request is
// sent, and no answer ever comes.
class SilentListener {
public:
    SilentListener() {
        m_listener = ::socket(AF_INET, SOCK_STREAM, 0);
        sockaddr_in address{};
        address.sin_family = AF_INET;
        address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
        socklen_t length = sizeof address;
        if (::bind(m_listener, reinterpret_cast<sockaddr*>(&address), sizeof address) != 0 ||
            ::listen(m_listener, 4) != 0 ||
            ::getsockname(m_listener, reinterpret_cast<sockaddr*>(&address), &length) != 0) {
            throw std::runtime_error("no loopback listener");
        }
        m_port = ntohs(address.sin_port);
    }
    ~SilentListener() { ::close(m_listener); }
    std::string url(const std::string& path) const { return "http://127.0.0.1:" + std::to_string(m_port) + path; }

private:
    int m_listener = -1;
    int m_port = 0;
};

TEST(FileStop, AServerAddressBeingOpenedStopsOnRequestFromAnotherThread) {
    SilentListener server;
    kestrel::Ptr<ProcessContextAdapter> context(ProcessContextAdapter::newInstance());
    zqFile file;
    file.SetContext(context.get());
    file.requestStop();  // nothing in flight: changes nothing for the open that follows
    std::atomic<bool> done{false};
    bool opened = true;
    std::string failure;
    std::thread reader([&] {
        try {
            opened = file.Open(kestrel::test::widen(server.url("/status")).c_str(), zqFile::ModeRead,
                               zqFile::EncodingUTF8, false);
        } catch (const kestrel::Exception& e) {
            opened = false;
            failure = kestrel::test::narrow(kestrel::test::messageOf(e).c_str());
        }
        done = true;
    });
    // Repeated until the open has ended: a stop that comes before the request is made finds nothing.
    while (!done) {
        file.requestStop();
        std::this_thread::sleep_for(std::chrono::milliseconds(5));
    }
    reader.join();
    EXPECT_FALSE(opened);
    EXPECT_NE(failure.find("was stopped"), std::string::npos) << failure;
    EXPECT_FALSE(file.IsOpen());
}

}  // namespace

// Tests of copying a file from a local path or a server address: the destination replaced only by a
// complete copy, and the extra headers on the request.
#include <arpa/inet.h>
#include <netinet/in.h>
#include <sys/socket.h>
#include <unistd.h>

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <sstream>
#include <stdexcept>
#include <string>
#include <thread>

#include "kestrelCore/Exception.h"
#include "kestrelCoreTestSupport/TempFolder.h"
#include "kestrelCoreTestSupport/TestSupport.h"
#include "zqcore/File.h"

namespace {

using kestrel::test::widen;

// Copies files from disk and from a small HTTP server run inside the test, and then looks at the
// destination. Where a copy fails, the destination already holds "kept" and must hold it
// afterwards, so a partial or empty result would be seen. The server handles one connection on a
// thread of its own, and its recorded request may be read only through head, which waits for that
// thread first.
std::string contentsOf(const std::filesystem::path& path) {
    std::ifstream in(path, std::ios::binary);
    std::ostringstream bytes;
    bytes << in.rdbuf();
    return bytes.str();
}

// The stream is a temporary, so it is flushed and closed at the end of the statement and the bytes
// are on disk when the function returns.
void writeFile(const std::filesystem::path& path, const std::string& bytes) {
    std::ofstream(path, std::ios::binary) << bytes;
}

// A loopback HTTP server that answers one request with a status and a body and keeps the request's
// head for the test to read.
class OneRequestServer {
public:
    // The socket is listening before the thread starts, so a client can connect as soon as the
    // constructor returns: the connection waits in the queue until accept takes it.
    OneRequestServer(int status, std::string body) {
        m_listener = ::socket(AF_INET, SOCK_STREAM, 0);
        // The braces set each field to zero, and port 0 asks the system for any free port.
        // getsockname then writes the chosen one back into the same structure, which is where
        // m_port comes from.
        sockaddr_in address{};
        address.sin_family = AF_INET;
        address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
        socklen_t length = sizeof address;
        if (::bind(m_listener, reinterpret_cast<sockaddr*>(&address), sizeof address) != 0 ||
            ::listen(m_listener, 1) != 0 ||
            ::getsockname(m_listener, reinterpret_cast<sockaddr*>(&address), &length) != 0) {
            throw std::runtime_error("no loopback listener");
        }
        m_port = ntohs(address.sin_port);
        // The body is moved into the thread's own function object, so it does not depend on the
        // constructor's parameter, which is gone by the time a request arrives.
        m_thread = std::thread([this, status, body = std::move(body)] { serve(status, body); });
    }
    // If no client ever came, the thread still waits in accept, and the shutdown makes that call
    // return so that the join can end. The descriptor is closed only after the join, because the
    // thread uses it until then.
    ~OneRequestServer() {
        ::shutdown(m_listener, SHUT_RDWR);
        m_thread.join();
        ::close(m_listener);
    }

    std::string url(const std::string& path) const { return "http://127.0.0.1:" + std::to_string(m_port) + path; }
    // The request line and headers, once the request was served.
    std::string head() {
        // Joining makes it certain that the thread has finished writing m_head. Call this only
        // after a request was made, as otherwise the join waits for one.
        m_thread.join();
        // A joined thread cannot be joined again. The empty thread put in its place gives the
        // destructor, or a second call of head, something to join.
        m_thread = std::thread([] {});
        return m_head;
    }

private:
    void serve(int status, const std::string& body) {
        const int connection = ::accept(m_listener, nullptr, nullptr);
        // This is the way out when the destructor shut the listener down before any client
        // connected.
        if (connection < 0) {
            return;
        }
        char buffer[4096];
        // One recv may bring only part of the head, so the pieces are added up until the blank
        // line that ends the headers. A closed connection or an error also ends the loop.
        while (m_head.find("\r\n\r\n") == std::string::npos) {
            const ssize_t got = ::recv(connection, buffer, sizeof buffer, 0);
            if (got <= 0) {
                break;
            }
            m_head.append(buffer, static_cast<std::size_t>(got));
        }
        // Content-Length is taken from the body itself: "result of the job\n" gives 18. It tells
        // the client when the body is complete.
        const std::string reply = "HTTP/1.1 " + std::to_string(status) + " Status\r\nContent-Length: " +
                                  std::to_string(body.size()) + "\r\nConnection: close\r\n\r\n" + body;
        ::send(connection, reply.data(), reply.size(), MSG_NOSIGNAL);
        ::close(connection);
    }

    int m_listener = -1;
    int m_port = 0;
    std::thread m_thread;
    std::string m_head;
};

// Covers a good copy over an old file and then a failed one whose source does not exist. The
// folder must end up with two entries, source and destination.
TEST(FileCopy, ALocalFileIsCopiedAndAFailedCopyLeavesTheDestination) {
    kestrel::test::TempFolder folder;
    const auto source = folder.path() / "source.bin";
    const auto destination = folder.path() / "destination.bin";
    // The length 6 is given because a plain literal would end at the zero byte after the a. The
    // zero, the carriage return and the line feed show that bytes are not treated as text, and the
    // 200000 that follow make 200006 in all.
    const std::string bytes = std::string("a\0b\r\nc", 6) + std::string(200000, 'x');
    writeFile(source, bytes);
    writeFile(destination, "old");

    zqFile::CopyFileW(widen(source.string()).c_str(), widen(destination.string()).c_str());
    EXPECT_EQ(contentsOf(destination), bytes);

    writeFile(destination, "kept");
    EXPECT_THROW(zqFile::CopyFileW(widen((folder.path() / "missing").string()).c_str(),
                                   widen(destination.string()).c_str()),
                 kestrel::Exception);
    EXPECT_EQ(contentsOf(destination), "kept");
    EXPECT_EQ(std::distance(std::filesystem::directory_iterator(folder.path()), {}), 2);  // no temporary left
}

// Checks both ends of a transfer: the body arrives in the destination, and the request line and
// the extra header were sent as given. The header is searched for with its line end, so
// "session-42" has to be the whole value.
TEST(FileCopy, AServerAddressIsFetchedWithTheExtraHeaders) {
    kestrel::test::TempFolder folder;
    const auto destination = folder.path() / "result.txt";
    OneRequestServer server(200, "result of the job\n");

    zqFile::CopyFileExW(widen(server.url("/jobs/7/result.txt")).c_str(), widen(destination.string()).c_str(),
                        {{kestrel::WideString(u"X-Kestrel-Session"), kestrel::WideString(u"session-42")}});
    EXPECT_EQ(contentsOf(destination), "result of the job\n");
    // Read after the copy has returned, so the request was made and the wait for the server's
    // thread comes to an end.
    const std::string head = server.head();
    EXPECT_NE(head.find("GET /jobs/7/result.txt HTTP/1.1\r\n"), std::string::npos) << head;
    EXPECT_NE(head.find("X-Kestrel-Session: session-42\r\n"), std::string::npos) << head;
}

// The 404 comes with a body, "no such file", which must not reach the destination. A copy that
// wrote the reply before looking at the status would replace "kept" with it.
TEST(FileCopy, AServerThatRefusesLeavesTheDestinationAsItWas) {
    kestrel::test::TempFolder folder;
    const auto destination = folder.path() / "result.txt";
    writeFile(destination, "kept");
    OneRequestServer server(404, "no such file");
    try {
        zqFile::CopyFileExW(widen(server.url("/missing")).c_str(), widen(destination.string()).c_str(), {});
        FAIL() << "the copy did not fail";
    } catch (kestrel::Exception& e) {
        // The status is searched for in the whole block of messages, so other lines around it do
        // not matter.
        EXPECT_NE(std::u16string(e.getErrorMessageBlock(u"\n")).find(u"the server answered 404"), std::u16string::npos);
    }
    EXPECT_EQ(contentsOf(destination), "kept");
}

}  // namespace

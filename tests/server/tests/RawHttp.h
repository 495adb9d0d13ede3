// Bytes sent to the stand-in as they are, and its whole answer read back (it closes after one).
#pragma once

#include <arpa/inet.h>
#include <netinet/in.h>
#include <sys/socket.h>
#include <unistd.h>

#include <cstdint>
#include <string>

namespace standintest {

inline std::string exchangeBytes(int port, const std::string& request) {
    const int connection = ::socket(AF_INET, SOCK_STREAM, 0);
    sockaddr_in address{};
    address.sin_family = AF_INET;
    address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    address.sin_port = htons(static_cast<std::uint16_t>(port));
    if (::connect(connection, reinterpret_cast<sockaddr*>(&address), sizeof address) != 0) {
        ::close(connection);
        return {};
    }
    ::send(connection, request.data(), request.size(), MSG_NOSIGNAL);
    std::string answer;
    char block[4096];
    ssize_t n;
    while ((n = ::recv(connection, block, sizeof block, 0)) > 0) {
        answer.append(block, static_cast<std::size_t>(n));
    }
    ::close(connection);
    return answer;
}

// The status code of an answer, 0 when it has none.
inline int statusOf(const std::string& answer) {
    return answer.rfind("HTTP/1.1 ", 0) == 0 ? std::stoi(answer.substr(9, 3)) : 0;
}

inline std::string bodyOf(const std::string& answer) {
    const std::size_t end = answer.find("\r\n\r\n");
    return end == std::string::npos ? std::string() : answer.substr(end + 4);
}

}  // namespace standintest

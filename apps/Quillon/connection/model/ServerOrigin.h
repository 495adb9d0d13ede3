// CServerOrigin: the scheme, host and port of a server address, to tell the job's own server from
// any other address a request names.
#pragma once

#include <string>

class CServerOrigin {
public:
    // No origin: no address is of it.
    CServerOrigin() = default;
    // The origin of the address ("http://host:port/..."); none when it is not an http or https
    // address with a host.
    explicit CServerOrigin(const char16_t* address);

    bool IsEmpty() const { return m_scheme.empty(); }
    // Whether the address has this origin: the same scheme and host (letter case of A-Z aside) and
    // the same port, a missing port counting as the scheme's own.
    bool IsOriginOf(const char16_t* address) const;

private:
    // Scheme and host in UTF-8 with A-Z lowered.
    std::string m_scheme;
    std::string m_host;
    long m_port = 0;
};

// CServerTestNet: the server test's network on this machine: IPv4 name lookup, an unprivileged ping,
// pages read over HTTP with time-outs, the locator's SOAP questions.
#pragma once

#include "dialogs/model/ServerTestRunner.h"

// Pages are read with certificate verification; each read waits at most the time-outs given. The
// ping needs an ICMP datagram socket, which the kernel grants only to the groups in
// net.ipv4.ping_group_range: elsewhere the ping stage is skipped.
class CServerTestNet : public iServerTestNet {
public:
    explicit CServerTestNet(unsigned connectTimeoutMs = 10000) : m_connectTimeoutMs(connectTimeoutMs) {}

    bool ResolveHostName(const kestrel::NarrowString& host, std::uint32_t& address, kestrel::NarrowString& ip,
                         kestrel::WideString& error) override;
    bool Ping(const kestrel::NarrowString& ip, int timeoutMs, kestrel::WideString& text, bool& skipped) override;
    bool ReadUrl(const kestrel::WideString& url, std::uint32_t lineLimit, std::uint32_t maxLines,
                 std::vector<kestrel::NarrowString>& lines, kestrel::WideString& error) override;
    bool GetListedProperty(const kestrel::NarrowString& document, const kestrel::WideString& name,
                           kestrel::WideString& value) override;
    bool TestLocator(const kestrel::WideString& endpoint, LocatorFacts& facts) override;
    void TestClientCompatibility(const kestrel::WideString& endpoint, const kestrel::WideString& clientVersion,
                                 CompatibilityFacts& facts) override;

private:
    unsigned m_connectTimeoutMs;
};

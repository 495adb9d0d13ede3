// Tests of the server-status schedule: the status page asked for in the first and later cycles.
#include <gtest/gtest.h>

#include "connection/model/ServerStatusSchedule.h"

// The address and the mask belong together. Later cycles drop sysinfo=1 from the address and the
// bits 0x28 from the mask, so 0x1FF becomes 0x1D7. A mask that kept them would wait for lines the
// page was not asked to send.
TEST(ServerStatusSchedule, TheFirstCycleAlsoAsksForTheInstalledMemory) {
    struct Case {
        bool singleSignOn;
        bool first;
        const char* address;
        unsigned mask;
    };
    const Case cases[] = {
        {false, true, "https://h:9943/veltrane/serverstatus?format=text&availability_gui=1&sysstatus=1&sysinfo=1", 0x1FF},
        {false, false, "https://h:9943/veltrane/serverstatus?format=text&availability_gui=1&sysstatus=1", 0x1D7},
        // after a log-on by single sign-on the page is under /auth
        {true, true, "https://h:9943/auth/serverstatus?format=text&availability_gui=1&sysstatus=1&sysinfo=1", 0x1FF},
        {true, false, "https://h:9943/auth/serverstatus?format=text&availability_gui=1&sysstatus=1", 0x1D7},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(ServerStatusSchedule::StatusPageAddress("https://h:9943", c.singleSignOn, c.first), c.address);
        EXPECT_EQ(ServerStatusSchedule::ExpectedLineMask(c.first), c.mask);
    }
}

TEST(ServerStatusSchedule, TheServerIsNamedByHostAndPortOfItsRoot) {
    struct Case {
        const char16_t* root;
        const char16_t* name;
    };
    // A port in the address is kept. Without one, the scheme supplies it: 443 for https and 80 for
    // http. The path is cut off.
    const Case cases[] = {
        {u"https://h.example:9943/veltrane", u"h.example:9943"},
        {u"https://h.example", u"h.example:443"},
        {u"http://h.example/x", u"h.example:80"},
        {u"h.example:9943", u""},  // no scheme: not an address
        {u"", u""},
    };
    for (const Case& c : cases) {
        const kestrel::WideString name = ServerStatusSchedule::ServerNameOfRoot(c.root);
        // An empty name may have a null c_str(), and building a std::u16string from null is
        // undefined, so null is read as empty text.
        EXPECT_EQ(std::u16string(name.c_str() != nullptr ? name.c_str() : u""), c.name);
    }
}

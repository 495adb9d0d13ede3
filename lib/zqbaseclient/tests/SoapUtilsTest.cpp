// Tests of zqSoapUtils: the remembered server endpoint and the choice between HTTP and in-process calls.
#include "zqbaseclient/SoapUtils.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <string>

#include "kestrel/HostInfo.h"
#include "kestrelCoreTestSupport/TempFolder.h"
#include "kestrelCoreTestSupport/TestSupport.h"
#include "zqcore/ServerConfig.h"
#include "zqcore/Settings.h"

namespace {

using kestrel::test::narrow;

// The tests store the endpoint under this key directly, so it must equal the key that zqSoapUtils
// reads. If the two differ, the stored endpoint is not found and the default comes back.
const char16_t* const kSettingKey = u"Software\\Veltrane\\Quillon_20_1_0";

// Points the settings store at a folder of the test's own.
class SoapUtils : public testing::Test {
protected:
    // XDG_CONFIG_HOME is the base folder for a user's configuration files, so redirecting it keeps
    // the tests away from the real settings of whoever runs them.
    SoapUtils() : m_config("XDG_CONFIG_HOME", m_temp.path().c_str()) {}

    static void setParameter(const char16_t* value) {
        zqSettings::SetValue(zqServerConfig::KeyPath, u"VLTDEVNOHTTP", zqSettingValue::ofText(value));
    }

    // Must stay declared before m_config, whose initialiser uses its path. Destruction runs the
    // other way round, so the environment variable is released while the folder still exists.
    kestrel::test::TempFolder m_temp;
    kestrel::test::ScopedEnv m_config;
};

TEST_F(SoapUtils, ServerEndpointSettingComesFromTheVersionKeyOrFallsBackToTheDefault) {
    EXPECT_EQ(narrow(zqSoapUtils::GetDefaultLocatorEndpoint()), "https://localhost:9943/veltrane/locator");

    kestrel::WideString endpoint;
    // False means that neither the caller nor the settings gave an endpoint. The argument is
    // filled with the default all the same, so it can be used whatever the result.
    EXPECT_FALSE(zqSoapUtils::GetServerEndpointSetting(endpoint)) << "nothing stored";
    EXPECT_EQ(narrow(endpoint.c_str()), "https://localhost:9943/veltrane/locator");

    zqSettings::SetValue(kSettingKey, u"SERVERENDPOINT", zqSettingValue::ofText(u""));
    // The argument is input as well as output, and a text already in it wins. Without this reset,
    // the default left by the previous call would count as a given endpoint and the setting would
    // not be looked at.
    endpoint = u"";
    EXPECT_FALSE(zqSoapUtils::GetServerEndpointSetting(endpoint)) << "an empty value";

    zqSettings::SetValue(kSettingKey, u"SERVERENDPOINT", zqSettingValue::ofText(u"https://srv:9943/veltrane/locator"));
    endpoint = u"";
    EXPECT_TRUE(zqSoapUtils::GetServerEndpointSetting(endpoint));
    EXPECT_EQ(narrow(endpoint.c_str()), "https://srv:9943/veltrane/locator");

    endpoint = u"https://given/veltrane/locator";
    EXPECT_TRUE(zqSoapUtils::GetServerEndpointSetting(endpoint));
    EXPECT_EQ(narrow(endpoint.c_str()), "https://given/veltrane/locator") << "a given endpoint stays";
}

TEST_F(SoapUtils, AnUnreadableSettingGivesTheDefault) {
    std::filesystem::create_directories(m_temp.pathOf("Veltrane"));
    // Writes the file directly, past zqSettings, because the store would not produce such content
    // itself.
    std::ofstream(m_temp.pathOf("Veltrane/settings.txt")) << "damaged\n";
    kestrel::WideString endpoint(u"https://given/veltrane/locator");
    EXPECT_TRUE(zqSoapUtils::GetServerEndpointSetting(endpoint));
    EXPECT_TRUE(std::filesystem::exists(m_temp.pathOf("Veltrane/settings.txt"))) << "a given endpoint reads nothing";

    endpoint = u"";
    EXPECT_FALSE(zqSoapUtils::GetServerEndpointSetting(endpoint));
    EXPECT_EQ(narrow(endpoint.c_str()), "https://localhost:9943/veltrane/locator");
    // The damaged file is laid down afresh, so that UseHttp meets it too, whatever the previous
    // read did with it.
    std::ofstream(m_temp.pathOf("Veltrane/settings.txt")) << "damaged\n";
    // A developer parameter that cannot be read counts as not set, so even localhost is called
    // over HTTP.
    EXPECT_TRUE(zqSoapUtils::UseHttp("https://localhost/veltrane/locator"));
}

TEST_F(SoapUtils, WithoutTheDeveloperParameterEveryServerIsCalledOverHttp) {
    // The null entry stands for a parameter that was never stored and has to come first, since a
    // value set in one round stays for the next. The cast gives the list a single element type; a
    // bare nullptr would not compile here.
    for (const char16_t* value : {static_cast<const char16_t*>(nullptr), u"0", u"false", u"no"}) {
        if (value != nullptr) {
            setParameter(value);
        }
        for (const char* endpoint : {"https://localhost:9943/veltrane/locator", "https://127.0.0.1/", "not a url", ""}) {
            EXPECT_TRUE(zqSoapUtils::UseHttp(endpoint)) << endpoint;
        }
        EXPECT_TRUE(zqSoapUtils::UseHttp(nullptr));
    }
}

TEST_F(SoapUtils, WithTheDeveloperParameterOnlyThisMachineIsCalledInProcess) {
    // Lets UseHttp choose in-process calls. The setting lasts for the whole test, so the checks
    // after the table depend on it as well.
    setParameter(u"1");
    kestrel::WideString machine;
    // The machine's name is known only at run time, so the rows that use it are put together from
    // this value.
    kestrel::util::getHostName(machine, false);
    const std::string ownName = narrow(machine.c_str());

    struct Case {
        std::string endpoint;
        bool useHttp;
        const char* proves;
    };
    // The host is compared as a whole and without regard to case, once user information, port and
    // path are set aside. With localhost as the user name and another server after the @, the host
    // is that server and HTTP is used. If the machine has no name, the row for it has an empty
    // host, which is not this machine, so HTTP is expected there.
    const Case cases[] = {
        {"https://LOCALHOST:9943/veltrane/locator", false, "localhost in capitals"},
        {"https://127.0.0.1:9943/veltrane/locator", false, "the loopback address"},
        {"http://localhost", false, "plain HTTP, no port or path"},
        {"https://user@localhost/veltrane/locator", false, "user information is not the host"},
        {"srv:9943", false, "no HTTP scheme"},
        {"https://localhost.example.com/veltrane/locator", true, "a host that only begins with localhost"},
        {"https://my-localhost:9943/veltrane/locator", true, "a host that only ends with localhost"},
        {"https://127.0.0.10/veltrane/locator", true, "another address"},
        {"https://localhost@srv.example.com/veltrane/locator", true, "localhost as a user name"},
        {"https://srv.example.com/veltrane/localhost", true, "localhost in the path"},
        {"https://" + ownName + ":9943/veltrane/locator", ownName.empty(), "this machine's name"},
        {"https://" + ownName + "x.example.com/veltrane/locator", true, "a name that contains this machine's"},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(zqSoapUtils::UseHttp(c.endpoint.c_str()), c.useHttp) << c.proves << ": " << c.endpoint;
    }

    // An empty endpoint is resolved like a missing one: first the stored setting, then the
    // default. The default names localhost, so the call stays in process until the next line
    // stores another server.
    EXPECT_FALSE(zqSoapUtils::UseHttp("")) << "no endpoint: the default, on localhost";
    zqSettings::SetValue(kSettingKey, u"SERVERENDPOINT", zqSettingValue::ofText(u"https://srv:9943/veltrane/locator"));
    EXPECT_TRUE(zqSoapUtils::UseHttp(nullptr)) << "no endpoint: the remembered one";
}

}  // namespace

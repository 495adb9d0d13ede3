// Tests of zqRegistry and zqServerConfig, the two views of the settings store.
#include "zqcore/Registry.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include "kestrelCoreTestSupport/TempFolder.h"
#include "kestrelCoreTestSupport/TestSupport.h"
#include "zqcore/ServerConfig.h"
#include "zqcore/Settings.h"

namespace {

// Gives the exact bytes, and an empty string when the file cannot be opened, so a missing file
// fails a comparison with expected contents.
std::string readFile(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

using kestrel::test::narrow;

// The path is relative to the connected hive and does not name it; the same path serves both
// zqRegistry and zqSettings.
const char16_t* const kProductKey = u"Software\\Veltrane\\Quillon_20_1_0";

class Registry : public testing::Test {
protected:
    // m_config needs the path of m_temp. Members are built in the order of their declaration, so
    // m_temp must stay declared first; they are destroyed in reverse, so the variable's guard ends
    // before the folder does. Googletest builds a new fixture for each test, which gives each one
    // a folder of its own.
    Registry() : m_config("XDG_CONFIG_HOME", m_temp.path().c_str()) {}

    kestrel::test::TempFolder m_temp;
    kestrel::test::ScopedEnv m_config;
};

TEST_F(Registry, OpenFindsOnlyExistingKeysAndCreateMakesThem) {
    zqRegistry registry;
    EXPECT_FALSE(registry.Open(kProductKey, zqRegistry::AccessAll)) << "not connected";
    EXPECT_FALSE(registry.Create(kProductKey, 0, zqRegistry::AccessAll)) << "not connected";
    ASSERT_TRUE(registry.Connect(zqRegistry::keyCurrentUser));
    EXPECT_FALSE(registry.Open(kProductKey, zqRegistry::AccessAll)) << "missing";
    EXPECT_FALSE(zqSettings::KeyExists(kProductKey)) << "Open never creates";
    // The failed Open above left the object connected but without a key, and a value has nowhere
    // to go until Open or Create succeeds.
    EXPECT_FALSE(registry.SetValue(u"Name", u"x")) << "no key open";

    ASSERT_TRUE(registry.Create(kProductKey, 0, zqRegistry::AccessAll));
    EXPECT_TRUE(zqSettings::KeyExists(kProductKey));
    // A second object opens the key under another spelling, which shows that the key lives in the
    // shared store and not in the object that created it.
    zqRegistry other;
    ASSERT_TRUE(other.Connect(zqRegistry::keyCurrentUser));
    EXPECT_TRUE(other.Open(u"software\\veltrane\\QUILLON_20_1_0", zqRegistry::AccessRead)) << "paths fold";
}

TEST_F(Registry, ValuesRoundTripByTypeAndAnotherTypeReadsAsMissing) {
    zqRegistry registry;
    ASSERT_TRUE(registry.Connect(zqRegistry::keyCurrentUser));
    ASSERT_TRUE(registry.Create(kProductKey, 0, zqRegistry::AccessAll));
    ASSERT_TRUE(registry.SetValue(u"SERVERENDPOINT", u"https://srv:9943/veltrane/locator"));
    ASSERT_TRUE(registry.SetValue(u"Version", std::int32_t{-3}));
    // 1 << 40 has no bits in its lower half, so a value cut to 32 bits anywhere on the way would
    // read back as 0.
    ASSERT_TRUE(registry.SetValue(u"Stamp", std::int64_t{1} << 40));
    // The 0 in the middle catches code that would treat the bytes as a terminated text, and 255
    // catches a signed conversion.
    ASSERT_TRUE(registry.SetValue(u"Layout", std::vector<unsigned char>{9, 0, 255}));

    zqRegistry reader;
    ASSERT_TRUE(reader.Connect(zqRegistry::keyCurrentUser));
    ASSERT_TRUE(reader.Open(kProductKey, zqRegistry::AccessRead));
    kestrel::WideString text;
    std::int32_t number32 = 0;
    std::int64_t number64 = 0;
    std::vector<unsigned char> bytes;
    EXPECT_TRUE(reader.GetValue(u"serverendpoint", text));
    EXPECT_EQ(narrow(text.c_str()), "https://srv:9943/veltrane/locator");
    EXPECT_TRUE(reader.GetValue(u"Version", number32));
    EXPECT_EQ(number32, -3);
    EXPECT_TRUE(reader.GetValue(u"Stamp", number64));
    EXPECT_EQ(number64, std::int64_t{1} << 40);
    EXPECT_TRUE(reader.GetValue(u"Layout", bytes));
    EXPECT_EQ(bytes, (std::vector<unsigned char>{9, 0, 255}));

    // A known value goes in first, because a failed read must leave the caller's variable as it
    // was.
    text = u"untouched";
    EXPECT_FALSE(reader.GetValue(u"Version", text)) << "a number is no text";
    EXPECT_FALSE(reader.GetValue(u"Missing", text));
    EXPECT_EQ(narrow(text.c_str()), "untouched");
    EXPECT_FALSE(reader.GetValue(u"SERVERENDPOINT", number32)) << "a text is no number";
    // Nothing is widened: a value stored with 32 bits is missing to a 64-bit read, although the
    // number would fit.
    EXPECT_FALSE(reader.GetValue(u"Version", number64)) << "a DWORD is no QWORD";
    EXPECT_FALSE(reader.SetValue(u"Version", std::int32_t{4})) << "opened for reading only";
    // Read through the object with full access, to show that the refused write changed nothing in
    // the store.
    EXPECT_TRUE(registry.GetValue(u"Version", number32));
    EXPECT_EQ(number32, -3);

    reader.Close();
    EXPECT_FALSE(reader.GetValue(u"Version", number32)) << "closed";
}

TEST_F(Registry, OnlyTheCurrentUsersHiveConnects) {
    zqRegistry registry;
    EXPECT_FALSE(registry.Connect(zqRegistry::keyLocalMachine));
    // A refused Connect leaves the object unconnected, so Open fails here for that reason and not
    // because the key is missing.
    EXPECT_FALSE(registry.Open(u"SOFTWARE\\Microsoft\\Windows\\CurrentVersion\\Uninstall", zqRegistry::AccessRead));
    EXPECT_FALSE(registry.Connect(zqRegistry::keyClassesRoot));
    EXPECT_FALSE(registry.Create(u".qnxml", 0, zqRegistry::AccessAll));
    EXPECT_FALSE(std::ifstream(zqSettings::GetFilePath()).good()) << "nothing was written";
}

TEST_F(Registry, ListsOfTextsRoundTripThroughTheFile) {
    zqRegistry registry;
    ASSERT_TRUE(registry.Connect(zqRegistry::keyCurrentUser));
    ASSERT_TRUE(registry.Create(kProductKey, 0, zqRegistry::AccessAll));
    using kestrel::WideString;
    // The empty text in the middle and the letter outside ASCII are the two entries that a simple
    // joined list would lose or garble.
    const std::vector<WideString> servers{WideString(u"https://a:1/l"), WideString(u""), WideString(u"\u00e9")};
    ASSERT_TRUE(registry.SetValue(u"AdditionalServerEndpoints", servers));
    ASSERT_TRUE(registry.SetValue(u"Empty", std::vector<kestrel::WideString>{}));
    EXPECT_EQ(readFile(zqSettings::GetFilePath()),
              "VeltraneSettings 1\n"
              "key\tSoftware\\Veltrane\\Quillon_20_1_0\n"
              "texts\tAdditionalServerEndpoints\t3\thttps://a:1/l\t\t\xc3\xa9\n"
              "texts\tEmpty\t0\n");

    // Starts with an entry that must disappear: the read replaces the list. Reading "Empty"
    // further down clears the three entries in the same way.
    std::vector<WideString> read{WideString(u"left over")};
    ASSERT_TRUE(registry.GetValue(u"additionalserverendpoints", read));
    ASSERT_EQ(read.size(), 3u);
    EXPECT_TRUE(std::u16string(read[2].c_str()) == u"\u00e9");
    EXPECT_TRUE(read[1].isEmpty());
    ASSERT_TRUE(registry.GetValue(u"Empty", read));
    EXPECT_TRUE(read.empty());
    kestrel::WideString text;
    EXPECT_FALSE(registry.GetValue(u"Empty", text)) << "a list is no text";
    EXPECT_FALSE(registry.GetValue(u"Missing", read));
}

TEST_F(Registry, SubkeysAreEnumeratedByIndexAndDeletedWithWhatIsBelowThem) {
    // The keys are made directly through zqSettings, in the store that the registry objects read.
    // CommandBars gets no value of its own, only the subkey Bar, and must still be listed.
    zqSettings::SetValue(u"Software\\Veltrane\\Quillon_20_1_0\\CommandBars\\Bar", u"L", zqSettingValue::ofInt32(1));
    zqSettings::SetValue(u"Software\\Veltrane\\Quillon_20_1_0\\Options", u"UserMaxJobs", zqSettingValue::ofInt32(3));
    zqSettings::SetValue(kProductKey, u"UserRole", zqSettingValue::ofText(u"dev"));
    zqRegistry registry;
    ASSERT_TRUE(registry.Connect(zqRegistry::keyCurrentUser));
    ASSERT_TRUE(registry.Open(kProductKey, zqRegistry::AccessAll));
    std::vector<std::string> names;
    kestrel::WideString name;
    // The loop ends at the first index that gives no name. Only direct subkeys count, so neither
    // Bar, one level further down, nor the value UserRole may appear.
    for (std::uint32_t index = 0; registry.EnumerateKeys(index, name); ++index) {
        names.push_back(narrow(name.c_str()));
    }
    EXPECT_EQ(names, (std::vector<std::string>{"CommandBars", "Options"}));

    zqRegistry reader;
    ASSERT_TRUE(reader.Connect(zqRegistry::keyCurrentUser));
    ASSERT_TRUE(reader.Open(kProductKey, zqRegistry::AccessRead));
    EXPECT_FALSE(reader.DeleteKey(u"Options")) << "opened for reading only";
    EXPECT_FALSE(reader.DeleteValue(u"UserRole")) << "opened for reading only";

    EXPECT_TRUE(registry.DeleteKey(u"commandbars"));
    EXPECT_FALSE(registry.DeleteKey(u"CommandBars")) << "gone already";
    // An empty name would resolve to the open key, and deleting that would take Options and
    // everything else below it along.
    EXPECT_FALSE(registry.DeleteKey(u"")) << "never the open key itself";
    EXPECT_TRUE(registry.DeleteValue(u"UserRole"));
    EXPECT_FALSE(registry.DeleteValue(u"UserRole"));
    // Bar went with CommandBars, as no line of it is left. The product key keeps its own line
    // although its last value was deleted, so a key does not vanish with its values.
    EXPECT_EQ(readFile(zqSettings::GetFilePath()),
              "VeltraneSettings 1\n"
              "key\tSoftware\\Veltrane\\Quillon_20_1_0\n"
              "key\tSoftware\\Veltrane\\Quillon_20_1_0\\Options\n"
              "int32\tUserMaxJobs\t3\n");
}

TEST_F(Registry, ATreeIsCopiedIntoTheDestinationsOpenKey) {
    zqSettings::SetValue(u"Software\\Veltrane\\Quillon_18_1_0\\Options", u"UserMaxJobs", zqSettingValue::ofInt32(3));
    zqRegistry root;
    ASSERT_TRUE(root.Connect(zqRegistry::keyCurrentUser));
    ASSERT_TRUE(root.Open(u"Software\\Veltrane", zqRegistry::AccessAll));
    zqRegistry destination;
    ASSERT_TRUE(destination.Connect(zqRegistry::keyCurrentUser));
    // Create makes the key even when it asks for read access only, but the access then limits what
    // may be done through this object, here as the target of a copy.
    ASSERT_TRUE(destination.Create(kProductKey, 0, zqRegistry::AccessRead));
    EXPECT_FALSE(root.CopyRegTree(u"Quillon_18_1_0", destination)) << "the destination may not be changed";
    // Create on a key that exists already succeeds and replaces the access this object had.
    ASSERT_TRUE(destination.Create(kProductKey, 0, zqRegistry::AccessAll));
    EXPECT_FALSE(root.CopyRegTree(u"Quillon_9_5_0", destination)) << "no such subkey";
    // The first name is relative to the key open in root. What lies below it lands directly in the
    // destination's key: Options ends up under Quillon_20_1_0, with no Quillon_18_1_0 level in
    // between.
    ASSERT_TRUE(root.CopyRegTree(u"Quillon_18_1_0", destination));
    zqSettingValue value;
    ASSERT_TRUE(zqSettings::GetValue(u"Software\\Veltrane\\Quillon_20_1_0\\Options", u"UserMaxJobs", value));
    EXPECT_EQ(value.number, 3);
}

TEST_F(Registry, ServerConfigParametersLiveInTheirKeyAndReadAsNumberOrText) {
    struct Case {
        zqSettingValue stored;
        bool number;
        std::int32_t value;
        bool text;
        const char* textValue;
        const char* proves;
    };
    // A number is read from a text only if the whole text is a number within 32 bits, so "1 " and
    // "2147483648" stay text. The lowest value is written as -2147483647 - 1 because 2147483648
    // does not fit in an int before the minus sign applies to it.
    const Case cases[] = {
        {zqSettingValue::ofText(u"1"), true, 1, true, "1", "a text holding a number"},
        {zqSettingValue::ofText(u"-2147483648"), true, -2147483647 - 1, true, "-2147483648", "the lowest"},
        {zqSettingValue::ofText(u"true"), false, 0, true, "true", "a word is no number"},
        {zqSettingValue::ofText(u"1 "), false, 0, true, "1 ", "nothing after the digits"},
        {zqSettingValue::ofText(u"2147483648"), false, 0, true, "2147483648", "above 32 bits"},
        {zqSettingValue::ofText(u""), false, 0, true, "", "empty"},
        {zqSettingValue::ofInt32(0), true, 0, true, "0", "a DWORD"},
        {zqSettingValue::ofInt64(-5), true, -5, true, "-5", "a QWORD within 32 bits"},
        {zqSettingValue::ofInt64(std::int64_t{1} << 32), false, 0, true, "4294967296", "a QWORD above"},
        {zqSettingValue::ofBinary({1}), false, 0, false, "", "bytes are neither"},
    };
    for (const Case& c : cases) {
        // Each row overwrites the same value, so a row may change its type as well as its
        // contents.
        zqSettings::SetValue(u"Software\\Veltrane\\ServerConfig", u"Multitenant", c.stored);
        // 77 occurs in no row, so finding it afterwards proves that a failed read left the
        // variable alone. The 9999 passed below is not stored in it either.
        std::int32_t number = 77;
        EXPECT_EQ(zqServerConfig::GetParameter(u"multitenant", number, 9999, false), c.number) << c.proves;
        EXPECT_EQ(number, c.number ? c.value : 77) << c.proves;
        kestrel::WideString text;
        EXPECT_EQ(zqServerConfig::GetParameter(u"Multitenant", text, 0, false), c.text) << c.proves;
        EXPECT_EQ(narrow(text.c_str()), c.textValue) << c.proves;
    }
    std::int32_t number = 0;
    kestrel::WideString text;
    EXPECT_FALSE(zqServerConfig::GetParameter(u"VLTDEVNOHTTP", number, 0, false));
    EXPECT_FALSE(zqServerConfig::GetParameter(u"VLTDEVNOHTTP", text, 0, false));
    // The same name is now stored under the product key, outside ServerConfig, so a lookup that
    // strayed to other keys would find it.
    zqSettings::SetValue(kProductKey, u"VLTDEVNOHTTP", zqSettingValue::ofText(u"1"));
    EXPECT_FALSE(zqServerConfig::GetParameter(u"VLTDEVNOHTTP", text, 0, false)) << "only its own key counts";
}

}  // namespace

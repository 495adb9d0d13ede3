// The documents of a launch: the protocol with the parameter settings, and the launch options.
#include <gtest/gtest.h>

#include <sstream>
#include <string>

#include "CadenceText.h"
#include "CommandLine.h"
#include "ProtocolLoading.h"
#include "Xylem/XMLReaderFunctions.h"
#include "Xylem/XMLWriterFunctions.h"
#include "kestrel/Constants.h"
#include "kestrel/Ptr.h"
#include "kestrel/Value.h"
#include "kestrel/iComponentInfo.h"
#include "kestrel/iProperty.h"
#include "kestrelCore/Exception.h"
#include "kestrelCoreTestSupport/TestSupport.h"

namespace {

using cadence::utf8;

// A database that answers one component.
class OneComponent : public cadence::iComponentSource {
public:
    bool fetch(const char16_t* name, kestrel::Array<unsigned char>& bytes, kestrel::WideString& path) override {
        asked = utf8(name);
        if (xml.empty()) {
            return false;
        }
        bytes.append(reinterpret_cast<const unsigned char*>(xml.data()), static_cast<std::uint32_t>(xml.size()));
        path = u"Protocols/Demo";
        return true;
    }
    std::string xml;
    std::string asked;
};

std::string texts(const kestrel::Value& value) {
    kestrel::Array<kestrel::WideString> items;
    value.getArray(items);
    std::string out;
    for (std::uint32_t i = 0; i < items.getSize(); ++i) {
        out += (i > 0 ? "|" : "") + utf8(items[i]);
    }
    return out;
}

// name=values; of every parameter of the protocol document's top level.
std::string parametersOf(const kestrel::Array<unsigned char>& bytes) {
    kestrel::CXMLReaderFunctions reader;
    reader.SetReferenceResolutionHandling(0, nullptr);
    kestrel::Ptr<kestrel::CountedObject> object;
    try {
        reader.ReadXMLFromBuffer(bytes, object, false, true, nullptr);
    } catch (kestrel::Exception& e) {
        ADD_FAILURE() << utf8(e.getErrorMessageBlock(u"\n"));
        return "";
    }
    EXPECT_NE(object.get(), nullptr);
    if (object.get() == nullptr) {
        return "";
    }
    auto* component = static_cast<kestrel::iComponentInfo*>(object->getAs(kestrel::iComponentInfo::Tag()));
    const kestrel::iPropertyCollection* values = component->getParameterValues();
    std::string out;
    for (std::uint32_t i = 0; i < values->getSize(); ++i) {
        out += utf8(values->get(i)->getName()) + "=" + texts(values->get(i)->getValue()) + ";";
    }
    return out;
}

std::string optionsOf(const kestrel::Array<unsigned char>& bytes) {
    kestrel::CXMLReaderFunctions reader;
    kestrel::Ptr<kestrel::iPropertyCollection> options;
    reader.ReadXMLFromBuffer(bytes, options, false, true);
    std::string out;
    for (std::uint32_t i = 0; options.get() != nullptr && i < options->getSize(); ++i) {
        out += utf8(options->get(i)->getName()) + "=" + texts(options->get(i)->getValue()) + ";";
    }
    return out;
}

cadence::RunSettings fileSettings() {
    cadence::RunSettings settings;
    settings.protocolName = cadence::wide(CADENCE_TEST_DATA "/Demo.xml");
    return settings;
}

TEST(CadenceProtocol, AFileWithoutSettingsIsPassedOnUntouched) {
    kestrel::Array<unsigned char> bytes;
    std::ostringstream out;
    EXPECT_EQ(kestrel::test::raised([&] { cadence::ReadProtocol(nullptr, fileSettings(), bytes, out); }), "");
    EXPECT_EQ(parametersOf(bytes), "a=unset;Label=<& label;");
    EXPECT_EQ(out.str(), "");
}

// -p values replace or declare parameters, -P values after them; the hidden component path is set.
TEST(CadenceProtocol, SettingsChangeAndDeclareParameters) {
    cadence::RunSettings settings = fileSettings();
    settings.paramNames = kestrel::test::wideTexts({u"a", u"New", u"Label"});
    settings.paramValues = kestrel::test::wideTexts({u"b", u"n", u"first"});
    settings.arrayNames = kestrel::test::wideTexts({u"AssayIDs", u"Label"});
    settings.arrayValues = {kestrel::test::wideTexts({u"FR456", u"FR789", u"FS2003"}),
                            kestrel::test::wideTexts({u"x", u"y"})};
    kestrel::Array<unsigned char> bytes;
    std::ostringstream out;
    cadence::ReadProtocol(nullptr, settings, bytes, out);
    const std::string parameters = parametersOf(bytes);
    EXPECT_NE(parameters.find("a=b;"), std::string::npos) << parameters;
    EXPECT_NE(parameters.find("New=n;"), std::string::npos) << parameters;
    EXPECT_NE(parameters.find("Label=x|y;"), std::string::npos) << parameters;
    EXPECT_NE(parameters.find("AssayIDs=FR456|FR789|FS2003;"), std::string::npos) << parameters;
    EXPECT_NE(parameters.find(utf8(VLT_ComponentPath) + "=;"), std::string::npos) << parameters;
}

TEST(CadenceProtocol, DatabaseNamesAskTheDatabase) {
    OneComponent database;
    cadence::RunSettings settings;
    settings.protocolName = u"Demo.XML";  // upper case: not a file name
    settings.paramNames = kestrel::test::wideTexts({u"a"});
    settings.paramValues = kestrel::test::wideTexts({u"z"});
    std::ostringstream unread;
    const std::string missing = kestrel::test::raised([&] {
        kestrel::Array<unsigned char> bytes;
        cadence::ReadProtocol(&database, settings, bytes, unread);
    });
    EXPECT_EQ(missing, "ERROR: Component \"Demo.XML\" not found in system");
    EXPECT_EQ(unread.str(), missing + "\n");
    EXPECT_EQ(database.asked, "Demo.XML");

    // The database hands out the compressed form, as the writer makes it.
    kestrel::CXMLReaderFunctions reader;
    reader.SetReferenceResolutionHandling(0, nullptr);
    kestrel::Ptr<kestrel::CountedObject> demo;
    reader.ReadXMLFromFile(cadence::wide(CADENCE_TEST_DATA "/Demo.xml").c_str(), demo, false);
    kestrel::Array<unsigned char> compressed;
    kestrel::CXMLWriterFunctions().WriteToBuffer(compressed, demo.get(), true, nullptr);
    database.xml.assign(reinterpret_cast<const char*>(&compressed[0]), compressed.getSize());
    kestrel::Array<unsigned char> bytes;
    std::ostringstream out;
    cadence::ReadProtocol(&database, settings, bytes, out);
    const std::string parameters = parametersOf(bytes);
    EXPECT_NE(parameters.find("a=z;"), std::string::npos) << parameters;
    EXPECT_NE(parameters.find(utf8(VLT_ComponentPath) + "=Protocols/Demo;"), std::string::npos) << parameters;

    database.xml = "not xml";
    std::ostringstream broken;
    EXPECT_NE(kestrel::test::raised([&] {
                  kestrel::Array<unsigned char> none;
                  cadence::ReadProtocol(&database, settings, none, broken);
              }),
              "");
}

TEST(CadenceProtocol, AFileThatCannotBeReadFails) {
    cadence::RunSettings settings;
    settings.protocolName = u"/nonexistent/Missing.xml";
    kestrel::Array<unsigned char> bytes;
    std::ostringstream out;
    EXPECT_NE(kestrel::test::raised([&] { cadence::ReadProtocol(nullptr, settings, bytes, out); }), "");
}

TEST(CadenceLaunchOptions, FixedOptionsThenEachGlobalSettingInOrder) {
    const struct {
        bool gui, exitAfterLaunch;
        int releaseDelay;
        const char16_t* folder;
        std::string expected;
    } cases[] = {
        // A plain run: no user interface, no release delay, no temporary folder.
        {false, false, -1, u"/tmp/x", "Application=Cadence;NoUI=true;Verbose=True|False; a = b ;=x;"},
        // A client that can run components gets its temporary folder.
        {true, false, -1, u"/tmp/x", "Application=Cadence;NoUI=false;Verbose=True|False; a = b ;=x;ClientTempDirectory=/tmp/x;"},
        // Leaving after the launch: the server releases the job later.
        {false, true, 10, u"", "Application=Cadence;NoUI=false;__ReleaseJob=10;Verbose=True|False; a = b ;=x;"},
        {false, true, 0, u"", "Application=Cadence;NoUI=false;Verbose=True|False; a = b ;=x;"},
    };
    for (const auto& c : cases) {
        cadence::RunSettings settings;
        settings.gui = c.gui;
        settings.exitAfterLaunch = c.exitAfterLaunch;
        settings.releaseDelay = c.releaseDelay;
        settings.globalNames = kestrel::test::wideTexts({u"Verbose", u"Verbose", u" a ", u""});
        settings.globalValues = kestrel::test::wideTexts({u"True", u"False", u" b ", u"x"});
        kestrel::Array<unsigned char> bytes;
        cadence::BuildLaunchOptions(settings, c.gui && !c.exitAfterLaunch, c.folder, bytes);
        EXPECT_EQ(optionsOf(bytes), c.expected);
    }
}

}  // namespace

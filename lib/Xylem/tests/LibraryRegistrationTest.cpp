// Xylem as a component library: the registration files of its four classes made by tag, written
// and removed by its entry points, and the classes of the readers made by their tags.
#include <dlfcn.h>
#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <string>
#include <vector>

#include "Xylem/EntryPoints.h"
#include "kestrel/Class.h"
#include "kestrel/KcmLibraryUtils.h"
#include "kestrel/ObjPtr.h"
#include "kestrel/RegistryFolders.h"
#include "kestrelCoreTestSupport/TempFolder.h"
#include "kestrelTestSupport/LoadedLibrary.h"

namespace {

namespace fs = std::filesystem;

using kestrel::test::contentOf;
using kestrel::test::EntryPoint;

TEST(XylemLibrary, ReaderClassesAreMadeByTheirTags) {
    EXPECT_EQ(fs::path(Xylem::libraryIdentifier().c_str()).filename().string(), "libXylem.so");
    for (const char16_t* tag : {u"Veltrane.CXMLComponentEventHandler", u"Veltrane.CXMLComponentEventHandler::ArgHandler",
                                u"Veltrane.CXMLComponentEventHandler::MetaDataHandler", u"Veltrane.CXMLHelperComponent",
                                u"Veltrane.CXMLHelperProtocol", u"Veltrane.CXMLHelperPropertyList",
                                u"Veltrane.XMLReaderFunctions.1"}) {
        kestrel::ObjPtr<kestrel::Object> made(kestrel::newInstance(tag));
        EXPECT_NE(made.get(), nullptr);
    }
}

TEST(XylemLibrary, RegisteringWritesFourFilesAndUnregisteringRemovesThem) {
    kestrel::test::TempFolder folder;
    const fs::path classes = folder.path() / "classes";
    kestrel::setClassesFolder(classes.c_str());
    auto files = [&] {
        std::vector<std::string> names;
        std::error_code ignored;
        for (const auto& entry : fs::directory_iterator(classes, ignored)) {
            names.push_back(entry.path().filename().string());
        }
        std::sort(names.begin(), names.end());
        return names;
    };
    kestrel::test::LoadedLibrary library(Xylem::libraryIdentifier().c_str());
    ASSERT_TRUE(library.isOpen()) << ::dlerror();
    const EntryPoint registerServer = library.entryPoint("DllRegisterServer");
    const EntryPoint unregisterServer = library.entryPoint("DllUnregisterServer");
    ASSERT_NE(registerServer, nullptr);
    ASSERT_NE(unregisterServer, nullptr);

    ASSERT_EQ(registerServer(), kestrel::RegistrationSucceeded);
    const std::vector<std::string> expected = {"Veltrane.CXPathParser.xml", "Veltrane.XMLReaderFunctions.1.xml",
                                               "Veltrane.XMLTinyParser.1.xml", "Veltrane.XMLWriterFunctions.1.xml"};
    EXPECT_EQ(files(), expected);
    const std::string text = contentOf(classes / "Veltrane.XMLReaderFunctions.1.xml");
    EXPECT_NE(text.find(std::string("<vlt:server proxy=\"true\">") + Xylem::libraryIdentifier().c_str() +
                        "</vlt:server>"),
              std::string::npos)
        << text;
    EXPECT_NE(text.find("<vlt:description>XMLReaderFunctions</vlt:description>"), std::string::npos) << text;

    EXPECT_EQ(unregisterServer(), kestrel::RegistrationSucceeded);
    EXPECT_TRUE(files().empty());
    kestrel::setClassesFolder(nullptr);
}

}  // namespace

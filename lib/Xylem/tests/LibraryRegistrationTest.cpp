// Xylem as a component library: the registration files of its four classes made by tag, written
// and removed by its entry points, and the classes of the readers made by their tags.
#include <dlfcn.h>
#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "Xylem/EntryPoints.h"
#include "kestrel/Class.h"
#include "kestrel/KcmLibraryUtils.h"
#include "kestrel/ObjPtr.h"
#include "kestrel/RegistryFolders.h"
#include "kestrelCoreTestSupport/TempFolder.h"

namespace {

namespace fs = std::filesystem;

using EntryPoint = std::int32_t (*)();

std::string contentOf(const fs::path& path) {
    std::ifstream in(path, std::ios::binary);
    std::ostringstream text;
    text << in.rdbuf();
    return text.str();
}

// The library opened by its own path. The test program links other component libraries with
// entry points of the same names, so they are looked up through this library's handle.
class LoadedLibrary {
public:
    LoadedLibrary() : m_handle(::dlopen(Xylem::libraryIdentifier().c_str(), RTLD_NOW)) {}
    ~LoadedLibrary() {
        if (m_handle != nullptr) {
            ::dlclose(m_handle);
        }
    }
    LoadedLibrary(const LoadedLibrary&) = delete;
    LoadedLibrary& operator=(const LoadedLibrary&) = delete;

    bool isOpen() const { return m_handle != nullptr; }
    EntryPoint entryPoint(const char* name) const { return reinterpret_cast<EntryPoint>(::dlsym(m_handle, name)); }

private:
    void* m_handle;
};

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
    LoadedLibrary library;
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

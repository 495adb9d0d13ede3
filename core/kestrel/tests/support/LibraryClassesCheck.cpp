// The checks of a library's list of its classes.
#include "kestrelTestSupport/LibraryClassesCheck.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <filesystem>
#include <fstream>
#include <vector>

#include "kestrel/KcmLibraryUtils.h"
#include "kestrel/RegistryFolders.h"
#include "kestrelCore/Exception.h"
#include "kestrelCoreTestSupport/TempFolder.h"
#include "kestrelTestSupport/RegisteredLibrary.h"
#include "kestrelCoreTestSupport/TestSupport.h"
#include "kestrelTestSupport/LoadedLibrary.h"

namespace kestrel::test {

namespace {

namespace fs = std::filesystem;

// Objects handed back to a pool without a limit: more than any limit in use below 1000 keeps.
constexpr std::int32_t kUnlimitedProbe = 51;

std::string poolText(std::int32_t pool) {
    switch (pool) {
    case kAbstract:
        return "abstract";
    case kNoPool:
        return "no pool";
    case -1:
        return "pool";
    default:
        return "pool " + std::to_string(pool);
    }
}

// Empties the class's pool, takes n objects and hands them back; the idle objects it then keeps.
std::uint32_t keptOf(Class& cls, std::int32_t n) {
    cls.ClearPool(false);
    std::vector<Object*> taken;
    for (std::int32_t i = 0; i < n; ++i) {
        taken.push_back(cls.newInstance());
    }
    for (Object* object : taken) {
        object->deleteInstance();
    }
    return cls.ClearPool(false);
}

// The registration file of a proxy registration, as the registry writes it.
std::string registrationText(const char* tag, const char* libraryPath, const char* description) {
    return std::string("<?xml version=\"1.0\" encoding=\"UTF-8\"?>\r\n<vlt:class>\r\n") + "\t<vlt:progid>" + tag +
           "</vlt:progid>\r\n" + "\t<vlt:server proxy=\"true\">" + libraryPath + "</vlt:server>\r\n" +
           "\t<vlt:description>" + description + "</vlt:description>\r\n" + "</vlt:class>\r\n";
}

// Registration files go to a folder of the test's own for one scope, never to the one beside the
// build's libraries.
class ScopedClassesFolder {
public:
    explicit ScopedClassesFolder(const fs::path& folder) { setClassesFolder(folder.c_str()); }
    ~ScopedClassesFolder() { setClassesFolder(nullptr); }
    ScopedClassesFolder(const ScopedClassesFolder&) = delete;
    ScopedClassesFolder& operator=(const ScopedClassesFolder&) = delete;
};

}  // namespace

std::string describeLibraryClasses(LibraryClasses classes) {
    std::string text;
    for (const LibraryClass& row : classes) {
        text += row.tag().getName();
        text += "\t" + poolText(row.pool);
        if (row.description != nullptr) {
            text += std::string("\t") + row.description;
        }
        text += "\n";
    }
    return text;
}

void expectLibraryClassesBound(LibraryClasses classes, Instances instances) {
    ASSERT_FALSE(Object::m_dontUsePools);
    for (const LibraryClass& row : classes) {
        const ClassTag& tag = row.tag();
        SCOPED_TRACE(tag.getName());
        Class& cls = row.classObject();
        EXPECT_EQ(Class::findClass(tag), &cls) << "bound when the library loaded, so creation by tag reaches it";
        EXPECT_TRUE(cls.getClassTag() == tag);
        if (row.pool == kAbstract) {
            EXPECT_THROW(Class::getClassInstance(tag), Exception);
            continue;
        }
        if (instances == Instances::NotMade) {
            continue;
        }
        const std::string failure = raised([&] {
            Object* made = newBoundInstance(tag);
            EXPECT_TRUE(made->getClassTag() == tag);
            EXPECT_TRUE(made->isA(tag));
            made->deleteInstance();
            if (row.pool != kNoPool) {
                const std::int32_t handedBack = row.pool > 0 ? row.pool + 1 : kUnlimitedProbe;
                const std::int32_t kept = row.pool > 0 ? row.pool : handedBack;
                EXPECT_EQ(keptOf(cls, handedBack), static_cast<std::uint32_t>(kept));
            }
        });
        EXPECT_EQ(failure, "");
    }
}

void expectLibraryRegistration(const char* libraryPath, LibraryClasses classes) {
    TempFolder folder;
    const fs::path classesFolder = folder.path() / "classes";
    const ScopedClassesFolder scoped(classesFolder);
    // Every component library exports entry points of the same names, so they are reached through
    // this library's own handle.
    LoadedLibrary library(libraryPath);
    ASSERT_TRUE(library.isOpen()) << libraryPath;
    const EntryPoint registerServer = library.entryPoint("DllRegisterServer");
    const EntryPoint unregisterServer = library.entryPoint("DllUnregisterServer");
    ASSERT_NE(registerServer, nullptr);
    ASSERT_NE(unregisterServer, nullptr);

    std::vector<std::string> expected;
    for (const LibraryClass& row : classes) {
        if (row.description != nullptr) {
            expected.push_back(std::string(row.tag().getName()) + ".xml");
        }
    }
    std::sort(expected.begin(), expected.end());

    for (int pass = 0; pass < 2; ++pass) {
        SCOPED_TRACE(pass == 0 ? "registering" : "registering again");
        ASSERT_EQ(registerServer(), RegistrationSucceeded);
        EXPECT_EQ(filesIn(classesFolder), expected);
        for (const LibraryClass& row : classes) {
            if (row.description != nullptr) {
                EXPECT_EQ(contentOf(classesFolder / (std::string(row.tag().getName()) + ".xml")),
                          registrationText(row.tag().getName(), libraryPath, row.description));
            }
        }
    }
    EXPECT_EQ(unregisterServer(), RegistrationSucceeded);
    EXPECT_TRUE(filesIn(classesFolder).empty());
    EXPECT_EQ(unregisterServer(), RegistrationSucceeded) << "a file that is gone already is no error";

    // A classes folder that would have to lie inside a plain file cannot be written.
    const fs::path blocker = folder.path() / "blocker";
    std::ofstream(blocker) << "x";
    setClassesFolder((blocker / "classes").c_str());
    EXPECT_EQ(registerServer(), expected.empty() ? RegistrationSucceeded : RegistrationFailed);
}

}  // namespace kestrel::test

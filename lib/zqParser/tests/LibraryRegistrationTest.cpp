// Tests of zqParser as a component library: its list of its classes, its classes made by tag once it
// is loaded, the pools of the parameter classes, and the registration files its entry points write
// and remove.
#include <dlfcn.h>
#include <gtest/gtest.h>

#include <filesystem>
#include <vector>

#include "kestrel/ObjPtr.h"
#include "kestrel/Ptr.h"
#include "kestrel/iContext.h"
#include "kestrel/iParameter.h"
#include "kestrelCoreTestSupport/TestSupport.h"
#include "kestrelTestSupport/LibraryClassesCheck.h"
#include "kestrelTestSupport/LoadedLibrary.h"
#include "zqParser/EntryPoints.h"
#include "zqParser/Parameter.h"
#include "zqParser/ParameterCollection.h"

namespace {

namespace fs = std::filesystem;

using kestrel::test::contentOf;

TEST(LibraryRegistration, LoadedLibraryMakesItsClassesByTag) {
    EXPECT_EQ(fs::path(zqParser::libraryIdentifier().c_str()).filename().string(), "libzqParser.so");
    // Declared before the two objects made below, so it is destroyed after them: their pointers
    // let go while the library object still exists.
    kestrel::test::LoadedLibrary library(zqParser::libraryIdentifier().c_str());
    ASSERT_TRUE(library.isOpen()) << ::dlerror();

    kestrel::ObjPtr<kestrel::Object> collection(kestrel::newInstance(kestrel::kParameterCollectionClassTag));
    const auto* parameters = static_cast<const kestrel::iPropertyCollection*>(
        collection->findAs(kestrel::iPropertyCollection::Tag()));
    // A fatal check, because the next line reads through this pointer.
    ASSERT_NE(parameters, nullptr);
    EXPECT_EQ(parameters->getSize(), 0u);
    EXPECT_NE(collection->findAs(kestrel::iParameterCollection::Tag()), nullptr);

    kestrel::ObjPtr<kestrel::Object> context(kestrel::newInstance(kestrel::kValidationContextClassTag));
    EXPECT_NE(context->findAs(kestrel::iContext::Tag()), nullptr);
}

TEST(LibraryRegistration, AParameterBeyondAThousandIdleOnesIsDestroyed) {
    auto& pool = CParameter::m_class();
    // The pool belongs to the class and not to the test, so idle objects left by earlier code are
    // dropped first. Otherwise the count below would include them.
    pool.ClearPool(false);
    std::vector<CParameter*> taken;
    // All 1001 objects are taken before the first is given back. Taking and returning one at a
    // time could hand out the same object again, and the pool would never be offered more than its
    // limit.
    for (int i = 0; i < 1001; ++i) {
        taken.push_back(CParameter::newInstance());
    }
    for (CParameter* parameter : taken) {
        parameter->deleteInstance();
    }
    // 1001 objects came back and 1000 are idle, so the pool did not keep one of them.
    EXPECT_EQ(pool.getIdleCount(), 1000u);
    pool.ClearPool(false);
    EXPECT_EQ(pool.getIdleCount(), 0u);
}

TEST(LibraryRegistration, CollectionsAreAlwaysPooledButNotWhileReferenced) {
    auto& pool = CParameterCollection::m_class();
    pool.ClearPool(false);
    std::vector<CParameterCollection*> taken;
    for (int i = 0; i < 1001; ++i) {
        taken.push_back(CParameterCollection::newInstance());
    }
    for (CParameterCollection* collection : taken) {
        collection->deleteInstance();
    }
    // The same 1001 returns as in the test above, but here the one past a thousand stays idle too:
    // the limit for parameters does not hold for collections.
    EXPECT_EQ(pool.getIdleCount(), 1001u);
    pool.ClearPool(false);

    // The smart pointer holds one reference, which is the 1 in the message. The call must raise
    // instead of putting an object that is still in use back in the pool.
    kestrel::Ptr<CParameterCollection> held(CParameterCollection::newInstance());
    EXPECT_EQ(kestrel::test::raised([&] { held->deleteInstance(); }),
              "Tried to deleteInstance() an object with nonzero ref count: 1\n");
}

TEST(ParserClasses, TheListIsTheLibrarysClassTable) {
    // The expected text is in a data file, so a change to the class table needs the same change in
    // LibraryClasses.txt.
    EXPECT_EQ(kestrel::test::describeLibraryClasses(zqParser::libraryClasses()),
              contentOf(ZQPARSER_TEST_DATA "/LibraryClasses.txt"));
}

TEST(ParserClasses, EveryClassIsBoundAndKeepsItsPool) {
    kestrel::test::expectLibraryClassesBound(zqParser::libraryClasses());
}

TEST(ParserClasses, RegisteringWritesTheFilesOfTheFourClassesMadeByTag) {
    kestrel::test::expectLibraryRegistration(zqParser::libraryIdentifier().c_str(), zqParser::libraryClasses());
}

}  // namespace

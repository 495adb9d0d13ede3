// The load-time registration of the library's classes: every class is bound to its tag before
// anything asks, so that data naming a class finds it without loading anything.
#include <gtest/gtest.h>

#include <string>

#include "LibraryLoad.h"
#include "kestrel/Class.h"
#include "kestrel/ClassTag.h"
#include "kestrel/ObjPtr.h"
#include "kestrel/Object.h"

namespace {

TEST(LibraryLoad, EveryClassIsBoundToItsTagAndMakesItsObjects) {
    ASSERT_TRUE(zqb::isLibraryRegistered());
    const char* const tags[] = {
        "Veltrane.data.BaseNode",           "Veltrane.class.JsonReader",
        "Veltrane.data.MetaData",           "Veltrane.data.ObjectTransportNode",
        "Veltrane.data.Property",           "Veltrane.data.PropertyCollection",
        "Veltrane.data.PropertyCollectionData",
    };
    for (const char* name : tags) {
        const kestrel::ClassTag tag = kestrel::ClassTag::lookup(name);
        ASSERT_TRUE(tag.isRegistered()) << name;
        ASSERT_NE(kestrel::Class::findClass(tag), nullptr) << name;
        kestrel::ObjPtr<kestrel::Object> made(kestrel::newBoundInstance(name));
        EXPECT_EQ(std::string(made->getClassTag().getName()), name);
    }
}

}  // namespace

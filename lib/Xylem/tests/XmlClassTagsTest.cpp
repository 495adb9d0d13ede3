// The XML reader's classes are made by their tags once the library is loaded.
#include <gtest/gtest.h>

#include "kestrel/Class.h"
#include "kestrel/ObjPtr.h"
#include "kestrelCore/Exception.h"

namespace {

// Makes an object from each reader class tag and compares the name in the object's own class tag,
// so a tag that yields another class fails. Each object is released at the end of its pass. The
// data tag Veltrane.data.Molecule must throw here, not return null.
TEST(XmlClassTags, EachReaderClassIsMadeByItsTag) {
    const char* const tags[] = {
        "Veltrane.XMLContext",
        "Veltrane.XMLEventHandlerAdaptor",
        "Veltrane.XMLGenericDataEventHandler",
        "Veltrane.XMLVeltraneDataEventHandler",
        "Veltrane.CXMLHelperPropertyList",
        "Veltrane.CXMLPropListEventHandler",
        "Veltrane.CXMLPropListEventHandler.XMLPropListMultiValueHandler",
        "Veltrane.XMLReaderFunctions.1",
    };
    for (const char* tag : tags) {
        kestrel::ObjPtr<kestrel::Object> made(kestrel::newInstance(tag));
        ASSERT_NE(made.get(), nullptr) << tag;
        EXPECT_STREQ(made->getClassTag().getName(), tag);
    }
    EXPECT_THROW(kestrel::newInstance("Veltrane.data.Molecule"), kestrel::Exception);
}

}  // namespace

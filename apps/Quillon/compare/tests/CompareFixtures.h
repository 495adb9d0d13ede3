// The comparison tests' fixtures read as protocol models.
#pragma once

#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>

#include <gtest/gtest.h>

#include "Xylem/XMLReaderFunctions.h"
#include "kestrel/ObjPtr.h"
#include "kestrel/iComponentInfo.h"
#include "zqParser/ParameterCollection.h"

namespace comparetest {

inline std::string fixturePath(const char* name) {
    return (std::filesystem::path(QUILLON_COMPARE_TEST_DATA) / name).string();
}

// A fixture read by the XML reader without reference resolution.
inline kestrel::Ptr<kestrel::iComponentInfo> readFixture(const char* name) {
    // The parameter collections come from zqParser by tag: naming its class keeps it in the program.
    EXPECT_NE(CParameterCollection::Tag().getName(), nullptr);
    std::ifstream in(fixturePath(name), std::ios::binary);
    const std::string xml((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    EXPECT_FALSE(xml.empty()) << name;
    kestrel::ObjPtr<kestrel::CXMLReaderFunctions> reader(kestrel::CXMLReaderFunctions::newInstance());
    reader->SetReferenceResolutionHandling(0, nullptr);
    kestrel::Array<unsigned char> bytes;
    bytes.append(reinterpret_cast<const unsigned char*>(xml.data()), static_cast<std::uint32_t>(xml.size()));
    kestrel::Ptr<kestrel::CountedObject> object;
    reader->ReadXMLFromBuffer(bytes, object, false, true, nullptr);
    return kestrel::Ptr<kestrel::iComponentInfo>(
        static_cast<kestrel::iComponentInfo*>(object->getAs(kestrel::iComponentInfo::Tag())));
}

}  // namespace comparetest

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

// Protocol XML read by the XML reader without reference resolution.
inline kestrel::Ptr<kestrel::iComponentInfo> readXml(const kestrel::Array<unsigned char>& bytes) {
    // The parameter collections come from zqParser by tag: naming its class keeps it in the program.
    EXPECT_NE(CParameterCollection::Tag().getName(), nullptr);
    kestrel::ObjPtr<kestrel::CXMLReaderFunctions> reader(kestrel::CXMLReaderFunctions::newInstance());
    reader->SetReferenceResolutionHandling(0, nullptr);
    kestrel::Ptr<kestrel::CountedObject> object;
    reader->ReadXMLFromBuffer(bytes, object, false, true, nullptr);
    return kestrel::Ptr<kestrel::iComponentInfo>(
        static_cast<kestrel::iComponentInfo*>(object->getAs(kestrel::iComponentInfo::Tag())));
}

// A fixture read so.
inline kestrel::Ptr<kestrel::iComponentInfo> readFixture(const char* name) {
    std::ifstream in(fixturePath(name), std::ios::binary);
    const std::string xml((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    EXPECT_FALSE(xml.empty()) << name;
    kestrel::Array<unsigned char> bytes;
    bytes.append(reinterpret_cast<const unsigned char*>(xml.data()), static_cast<std::uint32_t>(xml.size()));
    return readXml(bytes);
}

}  // namespace comparetest

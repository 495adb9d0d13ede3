// Helpers of the comparison tests: the fixtures read as protocols, edits of a fixture's text, and a
// comparison's result as item kinds and as text.
#pragma once

#include <gtest/gtest.h>

#include <cstdint>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <utility>
#include <vector>

#include "Xylem/ProtocolInfo.h"
#include "Xylem/XMLReaderFunctions.h"
#include "XylemClient/DiffItemInterfaces.h"
#include "kestrel/ObjPtr.h"
#include "kestrel/Ptr.h"
#include "kestrel/iComponentInfo.h"
#include "kestrelCore/Unicode.h"
#include "zqParser/ParameterCollection.h"

namespace difftest {

using kestrel::iProtocolInfo;
using kestrel::Ptr;
using Items = kestrel::iProtocolDiffItem::ProtocolDiffs;

inline std::string fileText(const std::string& name) {
    std::ifstream in(std::filesystem::path(XYLEMCLIENT_TEST_DATA) / name, std::ios::binary);
    EXPECT_TRUE(in.good()) << "fixture " << name;
    return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

// One edit of a fixture's text: "from" (up to and including "until", when given) becomes "to".
struct Edit {
    std::string from;
    std::string to;
    std::string until = "";
};

// The text with each edit made: every "from" must occur exactly once.
inline std::string edited(std::string text, const std::vector<Edit>& edits) {
    for (const Edit& edit : edits) {
        const std::size_t at = text.find(edit.from);
        EXPECT_NE(at, std::string::npos) << "edit not found: " << edit.from;
        if (at == std::string::npos) {
            continue;
        }
        EXPECT_EQ(text.find(edit.from, at + 1), std::string::npos) << "edit not unique: " << edit.from;
        std::size_t end = at + edit.from.size();
        if (!edit.until.empty()) {
            const std::size_t until = text.find(edit.until, end);
            EXPECT_NE(until, std::string::npos) << "end of edit not found: " << edit.until;
            end = until == std::string::npos ? end : until + edit.until.size();
        }
        text.replace(at, end - at, edit.to);
    }
    return text;
}

// The two protocols of a comparison.
struct Pair {
    Ptr<iProtocolInfo> left;
    Ptr<iProtocolInfo> right;
};

// A protocol document read by the XML reader without reference resolution.
inline Ptr<iProtocolInfo> readProtocol(const std::string& xml) {
    // The parameter collections come from zqParser by tag: naming its class keeps it in the program.
    EXPECT_NE(CParameterCollection::Tag().getName(), nullptr);
    kestrel::ObjPtr<kestrel::CXMLReaderFunctions> reader(kestrel::CXMLReaderFunctions::newInstance());
    reader->SetReferenceResolutionHandling(0, nullptr);
    kestrel::Array<unsigned char> bytes;
    bytes.append(reinterpret_cast<const unsigned char*>(xml.data()), static_cast<std::uint32_t>(xml.size()));
    Ptr<kestrel::CountedObject> object;
    reader->ReadXMLFromBuffer(bytes, object, false, true, nullptr);
    return Ptr<iProtocolInfo>(static_cast<iProtocolInfo*>(object->getAs(iProtocolInfo::Tag())));
}

// UTF-16 as UTF-8 (the golden files are UTF-8).
inline std::string utf8(const char16_t* text) {
    kestrel::NarrowString bytes;
    kestrel::util::ConvertStringtoUTF8(text != nullptr ? text : u"", bytes, -1, false);
    return bytes.c_str() != nullptr ? bytes.c_str() : "";
}

// The texts of the items at depth 0, left side first, one after another.
inline std::string dumped(const Items& items, const iProtocolInfo* left, const iProtocolInfo* right, int flags = 1) {
    std::string out;
    kestrel::WideString text;
    for (std::uint32_t i = 0; i < items.getSize(); ++i) {
        items[i]->DumpMessage(text, left, right, 0, flags);
        out += utf8(text.c_str());
    }
    return out;
}

// "kind:id" of each item, separated by blanks; pipes as "kind:source>destination/port"; ids -1 as -1.
inline std::string kinds(const Items& items) {
    std::string out;
    for (std::uint32_t i = 0; i < items.getSize(); ++i) {
        const kestrel::iProtocolDiffItem& item = *items[i];
        out += (i > 0 ? " " : "") + std::to_string(item.GetType()) + ":" +
               std::to_string(static_cast<int>(item.GetComponentID()));
        if (item.GetType() == kestrel::iProtocolDiffItem::NewPipe ||
            item.GetType() == kestrel::iProtocolDiffItem::DeletedPipe) {
            out += ">" + std::to_string(static_cast<int>(item.GetDestinationComponentID())) + "/" +
                   std::to_string(item.GetPort());
        }
    }
    return out;
}

}  // namespace difftest

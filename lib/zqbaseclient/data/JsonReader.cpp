// CJsonReader: the reader of JSON objects from a file interface into data nodes.
#include "zqbaseclient/JsonReader.h"

#include "JsonCharSource.h"
#include "JsonNodeStream.h"
#include "kestrel/Constants.h"
#include "kestrelCore/CatchProtocol.h"
#include "kestrelCore/Exception.h"
#include "zqbaseclient/JsonParser.h"

namespace {

constexpr const char16_t* kClass = u"CJsonReader";
constexpr const char16_t* kNullFile = u"Cannot read JSON data using a null input file";
// Characters that may stand before the next object.
constexpr int kMaxSkipped = 1024;

// The white space that ResetStream skips: the Unicode space characters, never the locale's idea.
bool isResetSpace(char16_t c) {
    return (c >= 0x0009 && c <= 0x000D) || c == 0x0020 || c == 0x0085 || c == 0x00A0 || c == 0x1680 ||
           c == 0x180E || (c >= 0x2000 && c <= 0x200A) || c == 0x2028 || c == 0x2029 || c == 0x202F ||
           c == 0x205F || c == 0x3000;
}

// The next object of the source into its node, appended to nodes, its JSON errors turned into the
// system's. The node is built as the object is read, with no element tree made first: the tree
// would cost more than the node, and the reader only hands it to a converter.
void readObject(CJsonCharSource& source, kestrel::Array<kestrel::Ptr<kestrel::iNode>>& nodes) {
    try {
        zqb::json::readObjectIntoNodes(source, nodes);
    } catch (const cajun::json::Reader::ParseException& e) {
        throw kestrel::Exception(u"JSON parse error: %ls", e.Message().c_str());
    } catch (const cajun::json::Reader::ScanException& e) {
        throw kestrel::Exception(u"JSON scan error: %ls", e.Message().c_str());
    } catch (const cajun::json::Exception& e) {
        throw kestrel::Exception(u"JSON read error: %ls", e.Message().c_str());
    }
}

}  // namespace

KESTREL_DEFINE_CLASS(CJsonReader, VLT_JSONReaderTag, kestrel::iJsonReader)

CJsonReader::CJsonReader() = default;

CJsonReader::CJsonReader(zqFileInterface* file) {
    kestrel::guarded(kClass, u"CJsonReader", [&] { setFileInterface(file); });
}

CJsonReader::CJsonReader(const CJsonReader& other) : kestrel::CountedObject(other), kestrel::iJsonReader(other) {
    kestrel::guarded(kClass, u"CJsonReader", [] { throw kestrel::Exception(u"Unable to clone CJsonReader"); });
}

CJsonReader& CJsonReader::operator=(const CJsonReader&) {
    return kestrel::guarded(kClass, u"operator=", []() -> CJsonReader& {
        throw kestrel::Exception(u"Unable to assign CJsonReader");
    });
}

CJsonReader::~CJsonReader() = default;

CJsonCharSource& CJsonReader::source() {
    if (m_source == nullptr) {
        throw kestrel::Exception(kNullFile);
    }
    return *m_source;
}

void CJsonReader::setFileInterface(kestrel::iFileInterface* file) {
    kestrel::guarded(kClass, u"setFileInterface", [&] {
        if (file == nullptr) {
            throw kestrel::Exception(kNullFile);
        }
        m_source = std::make_unique<CJsonCharSource>(file);
    });
}

bool CJsonReader::FindNextObject() {
    return kestrel::guarded(kClass, u"FindNextObject", [&] {
        CJsonCharSource& chars = source();
        if (chars.EndOfStream()) {
            return false;
        }
        int skipped = 0;
        while (chars.Peek() != u'{') {
            chars.Get();
            if (chars.EndOfStream()) {
                return false;
            }
            if (++skipped > kMaxSkipped) {
                throw kestrel::Exception(u"Cannot find JSON object in source");
            }
        }
        return true;
    });
}

bool CJsonReader::ReadNextObject(kestrel::Array<kestrel::Ptr<kestrel::iNode>>& nodes) {
    return kestrel::guarded(kClass, u"ReadNextObject", [&] {
        if (!FindNextObject()) {
            return false;
        }
        readObject(source(), nodes);
        return true;
    });
}

void CJsonReader::ResetStream() {
    kestrel::guarded(kClass, u"ResetStream", [&] {
        if (m_source == nullptr) {
            return;
        }
        CJsonCharSource& chars = *m_source;
        chars.ClearSlots();
        while (!chars.EndOfStream() && isResetSpace(chars.Peek())) {
            chars.Get();
        }
        const char16_t next = chars.Peek();
        if (next != u'[' && next != u'{') {
            chars.EncloseInBraces();
        }
    });
}

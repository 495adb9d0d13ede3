// kestrel::CXMLUnknownEncodingHandler: the byte map and the multi-byte conversion of an encoding
// that expat meets in a document's declaration and does not know.
#include "Xylem/XMLUnknownEncodingHandler.h"

#include <expat.h>

#include <cerrno>
#include <cstring>

#include "kestrel/BaseString.h"
#include "kestrelCore/CatchProtocol.h"
#include "kestrelCore/CodePage.h"
#include "kestrelCore/ExceptionKinds.h"
#include "kestrelCore/SystemErrorMessages.h"

namespace kestrel {

namespace {

constexpr const char16_t* kClass = u"CXMLUnknownEncodingHandler";

// The forward and reverse converters of the core runtime name UTF-16 this way.
constexpr const char* kUtf16 = "UTF-16";

// Closes a converter when the build ends, however it ends.
struct ConverterGuard {
    int handle;
    ~ConverterGuard() {
        if (handle != -1) {
            util::iconv_close(handle);
        }
    }
};

// expat's form of the callback.
int onUnknownEncoding(void* data, const char* name, XML_Encoding* info) {
    return CXMLUnknownEncodingHandler::unknownEncodingHandler(data, name, info);
}

}  // namespace

CXMLUnknownEncodingHandler::~CXMLUnknownEncodingHandler() {
    guardedDestructor(kClass, [&] { releaseConversion(); });
}

void CXMLUnknownEncodingHandler::UnknownEncodingHandlerEnable(XML_ParserStruct* parser) {
    XML_SetUnknownEncodingHandler(parser, &onUnknownEncoding, this);
}

void CXMLUnknownEncodingHandler::releaseConversion() {
    guarded(kClass, u"releaseConversion", [&] {
        if (m_forward != -1) {
            util::iconv_close(m_forward);
            m_forward = -1;
        }
        freeBlock(m_map);
        m_map = nullptr;
    });
}

int CXMLUnknownEncodingHandler::unknownEncodingHandler(void* data, const char* name, void* info) {
    int result = 0;
    guardedCatch(kClass, u"unknownEncodingHandler", [&] {
        auto* self = static_cast<CXMLUnknownEncodingHandler*>(data);
        auto* encoding = static_cast<XML_Encoding*>(info);
        if (self == nullptr || encoding == nullptr || self->unknownEncodingHandler(name, encoding->map) == 0) {
            return;
        }
        encoding->data = self;
        encoding->convert = &CXMLUnknownEncodingHandler::convertCharacter;
        encoding->release = &CXMLUnknownEncodingHandler::releaseConversion;
        result = 1;
    });
    return result;
}

int CXMLUnknownEncodingHandler::convertCharacter(void* data, const char* bytes) {
    int result = -1;
    guardedCatch(kClass, u"convertCharacter",
                 [&] { result = static_cast<CXMLUnknownEncodingHandler*>(data)->convertCharacter(bytes); });
    return result;
}

void CXMLUnknownEncodingHandler::releaseConversion(void* data) {
    guardedCatch(kClass, u"releaseConversion", [&] { static_cast<CXMLUnknownEncodingHandler*>(data)->releaseConversion(); });
}

int CXMLUnknownEncodingHandler::unknownEncodingHandler(const char* name, int* map) {
    return guarded(kClass, u"unknownEncodingHandler", [&] {
        if (map == nullptr || m_map != nullptr || m_forward != -1) {
            return 0;
        }
        NarrowString upper(name != nullptr ? name : "");
        for (std::uint32_t i = 0; i < upper.getLength(); ++i) {
            char& c = upper.getBuffer()[i];
            if (c >= 'a' && c <= 'z') {
                c = static_cast<char>(c - 'a' + 'A');
            }
        }
        createEncodingMap(upper.c_str(), map);
        auto* copy = static_cast<int*>(allocBlock(EncodingMapSize * sizeof(int)));
        if (copy == nullptr) {
            throw MemoryException(static_cast<int>(EncodingMapSize), static_cast<int>(sizeof(int)));
        }
        std::memcpy(copy, map, EncodingMapSize * sizeof(int));
        m_map = copy;
        return 1;
    });
}

int CXMLUnknownEncodingHandler::createEncodingMap(const char* name, int* map) {
    return guarded(kClass, u"createEncodingMap", [&] {
        for (std::uint32_t i = 0; i < EncodingMapSize; ++i) {
            map[i] = -1;
        }
        m_forward = util::iconv_open(kUtf16, name);
        if (m_forward == -1) {
            throw Exception(u"Unable to load the code page for %hs", name);
        }
        ConverterGuard reverse{util::iconv_open(name, nullptr)};
        if (reverse.handle == -1) {
            throw Exception(u"Unable to load the reverse code page for %hs", name);
        }
        const bool checkDefault = util::iconv_isCheckDefaultValid(util::iconv_getCodePage(name));
        for (std::uint32_t unit = 1; unit < 0xFFFF; ++unit) {
            const char16_t wide = static_cast<char16_t>(unit);
            char bytes[10];
            bool usedDefault = false;
            util::iconv_reset(reverse.handle);
            const std::size_t count =
                util::iconv_from_wc(reverse.handle, &wide, 1, bytes, sizeof bytes, checkDefault ? &usedDefault : nullptr);
            const int lead = static_cast<unsigned char>(bytes[0]);
            if (count == 1 && !usedDefault) {
                if (map[lead] == -1) {
                    char16_t forward = 0;
                    util::iconv_reset(m_forward);
                    const std::size_t made = util::iconv_to_wc(m_forward, bytes, 1, &forward, 1);
                    map[lead] = made == 1 ? forward : static_cast<int>(unit);
                } else if (map[lead] < -1) {
                    throw Exception(u"Unable to create character map for %hs, duplicate byte mappings found for %i: %i and %i",
                                    name, lead, map[lead], static_cast<int>(unit));
                }
            } else if (count >= 2 && count <= 4) {
                map[lead] = -static_cast<int>(count);
            }
        }
        return 0;
    });
}

int CXMLUnknownEncodingHandler::convertCharacter(const char* bytes) {
    return guarded(kClass, u"convertCharacter", [&] {
        if (m_forward == -1 || m_map == nullptr) {
            throw Exception(u"Character encoding has not been initialized");
        }
        const int length = -m_map[static_cast<unsigned char>(bytes[0])];
        if (length < 2) {
            throw Exception(u"Unable to convert byte sequence, byte count is not valid: %i", length);
        }
        char16_t unit = 0;
        util::iconv_reset(m_forward);
        errno = 0;
        const std::size_t made = util::iconv_to_wc(m_forward, bytes, length, &unit, 1);
        if (made != static_cast<std::size_t>(-1) && made > 0) {
            return static_cast<int>(unit);
        }
        if (errno == EILSEQ) {
            return 63;
        }
        WideString reason;
        util::GetLastErrorMsg(reason);
        throw Exception(u"Unable to convert byte sequence, conversion failed: %ls", reason.c_str());
    });
}

}  // namespace kestrel

// kestrel::CXMLUnknownEncodingHandler: describes to expat an encoding it does not know itself, from
// the code pages of the core runtime.
#pragma once

#include <cstdint>

struct XML_ParserStruct;

namespace kestrel {

// One encoding at a time: the byte map and its forward converter are kept until releaseConversion,
// and a second encoding is refused before that. Byte sequences of up to four bytes per character are
// described; each decodes to one UTF-16 unit.
class CXMLUnknownEncodingHandler {
public:
    static constexpr std::uint32_t EncodingMapSize = 256;

    CXMLUnknownEncodingHandler() = default;
    CXMLUnknownEncodingHandler(const CXMLUnknownEncodingHandler&) = delete;
    CXMLUnknownEncodingHandler& operator=(const CXMLUnknownEncodingHandler&) = delete;
    virtual ~CXMLUnknownEncodingHandler();

    // expat's callbacks; data is the handler, info expat's XML_Encoding record. None lets an error
    // reach expat: a failure is logged and answered as expat expects (0, -1, or nothing).
    static int unknownEncodingHandler(void* data, const char* name, void* info);
    static int convertCharacter(void* data, const char* bytes);
    static void releaseConversion(void* data);

protected:
    void UnknownEncodingHandlerEnable(XML_ParserStruct* parser);
    void releaseConversion();

private:
    int unknownEncodingHandler(const char* name, int* map);
    int convertCharacter(const char* bytes);
    int createEncodingMap(const char* name, int* map);

    int m_forward = -1;
    int* m_map = nullptr;
};

}  // namespace kestrel

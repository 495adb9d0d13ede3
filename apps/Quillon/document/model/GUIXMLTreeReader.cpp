// GUIXMLTreeReader: the folder XML of the protocol database read on expat into tree items.
#include "document/model/GUIXMLTreeReader.h"

#include <cstring>
#include <limits>
#include <utility>

#include "document/model/GUIXMLTreeHandlers.h"
#include "Xylem/XMLStream.h"
#include "kestrelCore/CatchProtocol.h"
#include "kestrelCore/Unicode.h"

namespace {

constexpr const char16_t* kClass = u"GUIXMLTreeReader";

// Pieces longer than this go to the decoder, which takes them in steps, and so do texts grown
// beyond the second bound.
constexpr std::size_t kLargestInPlace = 1 << 20;
constexpr std::uint32_t kLargestText = 1U << 30;

// The bytes widened unit for unit at `at`, as the decoder gives ASCII; false when any byte is not
// ASCII, and the units written then are the decoder's to overwrite. One pass without an early way
// out, so that the compiler widens many bytes a step. (The parser hands no zero byte.)
bool widenAscii(const char* text, std::size_t length, char16_t* at) {
    unsigned char seen = 0;
    for (std::size_t i = 0; i < length; ++i) {
        const auto byte = static_cast<unsigned char>(text[i]);
        seen |= byte;
        at[i] = byte;
    }
    return seen < 0x80;
}

// Names, attribute values and texts are ASCII nearly always: widened in one pass into the string's
// own buffer, without the decoder's set-up, which cost as much as the parse of a name. Anything
// else (and an empty text) is the decoder's.
void treeTextFromUtf8(const char* text, kestrel::WideString& wide) {
    const std::size_t length = text != nullptr ? std::strlen(text) : 0;
    if (length > 0 && length < kLargestInPlace) {
        const auto units = static_cast<std::uint32_t>(length);
        wide.reserve(units, true);
        if (widenAscii(text, length, wide.getBuffer())) {
            wide.setLengthInRoom(units);
            return;
        }
    }
    kestrel::util::ConvertUTF8toString(wide, text, -1, true, false);
}

void appendTreeText(kestrel::WideString& wide, const char* data, int length) {
    const std::uint32_t kept = wide.getLength();
    if (data != nullptr && length > 0 && static_cast<std::size_t>(length) < kLargestInPlace &&
        kept < kLargestText) {
        const std::uint32_t total = kept + static_cast<std::uint32_t>(length);
        wide.reserve(total);
        if (widenAscii(data, static_cast<std::size_t>(length), wide.getBuffer() + kept)) {
            wide.setLengthInRoom(total);
            return;
        }
        // The terminator back after the kept text for the decoder to append to.
        wide.setLength(kept);
    }
    kestrel::util::ConvertUTF8toString(wide, data, length, true, true);
}

}  // namespace

GUIXMLTreeReader::GUIXMLTreeReader(iExplorerItemLookups& lookups) {
    kestrel::guarded(kClass, u"GUIXMLTreeReader", [&] { m_rootHandler = std::make_unique<GUIXMLTabHandler>(lookups); });
}

GUIXMLTreeReader::~GUIXMLTreeReader() {
    kestrel::guardedDestructor(kClass, [this] { FreeParser(); });
}

bool GUIXMLTreeReader::BuildTreeFromXML(const GUIXMLTreeBuildContext& context,
                                        const kestrel::Array<unsigned char>& bytes) {
    bool read = false;
    kestrel::guardedCatch(kClass, u"BuildTreeFromXML", [&] {
        read = ParseBytes(context, bytes);
    });
    FreeParser();
    return read;
}

bool GUIXMLTreeReader::Parse(const GUIXMLTreeBuildContext& context, CXMLRead& input) {
    return kestrel::guarded(kClass, u"Parse", [&] {
        CreateParser();
        m_context = context;
        // expat is fed blocks straight into its own buffer.
        kestrel::ExpatBlocks blocks;
        for (;;) {
            const int size = blocks.next();
            void* buffer = GetBuffer(size);
            if (buffer == nullptr) {
                if (m_failure) {
                    std::rethrow_exception(std::exchange(m_failure, nullptr));
                }
                throw kestrel::Exception(u"XML_GetBuffer is NULL");
            }
            const int count = input.Read(static_cast<unsigned char*>(buffer), size);
            if (!ParseBlock(blocks, count, count == 0)) {
                raiseParseFailure(input.GetSourceName());
            }
            if (count == 0) {
                break;
            }
        }
        FreeParser();
        return true;
    });
}

bool GUIXMLTreeReader::ParseBytes(const GUIXMLTreeBuildContext& context, const kestrel::Array<unsigned char>& bytes) {
    // The parser counts bytes in int: a larger document goes in pieces.
    if (bytes.getSize() > static_cast<std::uint32_t>(std::numeric_limits<int>::max())) {
        CXMLByteArrayReadAdaptor input(bytes);
        return Parse(context, input);
    }
    return kestrel::guarded(kClass, u"ParseBytes", [&] {
        CreateParser();
        m_context = context;
        const char* data = bytes.getSize() > 0 ? reinterpret_cast<const char*>(&bytes[0]) : nullptr;
        if (!kestrel::CExpatImpl::Parse(data, static_cast<int>(bytes.getSize()), true)) {
            raiseParseFailure(nullptr);
        }
        FreeParser();
        return true;
    });
}

void GUIXMLTreeReader::raiseParseFailure(const char16_t* sourceName) {
    if (m_failure) {
        // The handler's own failure is what stopped the parse.
        std::rethrow_exception(std::exchange(m_failure, nullptr));
    }
    kestrel::WideString reason;
    treeTextFromUtf8(GetErrorString(), reason);
    const int line = GetCurrentLineNumber();
    const int column = GetCurrentColumnNumber();
    if (sourceName == nullptr || sourceName[0] == 0) {
        throw kestrel::Exception(u"XML Parse error line %d, character %d: %ls", line, column, reason.c_str());
    }
    throw kestrel::Exception(u"XML Parse error line %d, character %d in '%ls': %ls", line, column, sourceName,
                             reason.c_str());
}

void GUIXMLTreeReader::CreateParser() {
    FreeParser();
    if (!Create()) {
        throw kestrel::Exception(u"Could not create parser.");
    }
}

void GUIXMLTreeReader::FreeParser() {
    Destroy();
    m_handlers.resize(0);
    m_textPending = false;
    m_nameOfOpenElement = false;
    emptyTreeText(m_text);
    m_failure = nullptr;
}

void GUIXMLTreeReader::OnPostCreate() {
    EnableElementHandler();
    EnableCharacterDataHandler();
}

template <class Body>
void GUIXMLTreeReader::inCallback(Body&& body) {
    if (m_failure) {
        return;
    }
    try {
        body();
    } catch (...) {
        m_failure = std::current_exception();
        Stop();
    }
}

void GUIXMLTreeReader::OnStartElement(const char* name, const char** attributes) {
    inCallback([&] { kestrel::guarded(kClass, u"OnStartElement", [&] { startElement(name, attributes); }); });
}

void GUIXMLTreeReader::OnEndElement(const char* name) {
    inCallback([&] { kestrel::guarded(kClass, u"OnEndElement", [&] { endElement(name); }); });
}

void GUIXMLTreeReader::OnCharacterData(const char* data, int length) {
    inCallback([&] {
        kestrel::guarded(kClass, u"OnCharacterData", [&] {
            m_textPending = true;
            appendTreeText(m_text, data, length);
        });
    });
}

void GUIXMLTreeReader::startElement(const char* name, const char** attributes) {
    m_nameOfOpenElement = false;
    treeTextFromUtf8(name, m_elementName);
    const bool root = m_handlers.getSize() == 0;
    if (root && !m_elementName.equalsNoCase(u"Tab")) {
        throw kestrel::Exception(u"Invalid data");
    }
    // Converted into the slots of the last element's attributes, whose buffers the arrays keep.
    std::uint32_t count = 0;
    for (const char** attribute = attributes; attribute != nullptr && attribute[0] != nullptr; attribute += 2) {
        ++count;
    }
    m_attributeNames.resize(count);
    m_attributeValues.resize(count);
    for (std::uint32_t i = 0; i < count; ++i) {
        treeTextFromUtf8(attributes[2 * i], m_attributeNames[i]);
        treeTextFromUtf8(attributes[2 * i + 1], m_attributeValues[i]);
    }
    GUIXMLTreeHandler* handler = nullptr;
    if (root) {
        handler = m_rootHandler->OnStart(m_context, m_attributeNames, m_attributeValues);
    } else if (GUIXMLTreeHandler* parent = m_handlers[m_handlers.getSize() - 1]) {
        if (m_textPending) {
            parent->OnText(m_text);
        }
        handler = parent->OnChild(m_context, m_elementName, m_attributeNames, m_attributeValues);
    }
    m_handlers.add(handler);
    m_textPending = false;
    emptyTreeText(m_text);
    m_nameOfOpenElement = true;
}

// The parser ends only the element started last and by the same name.
void GUIXMLTreeReader::endElement(const char* name) {
    if (!m_nameOfOpenElement) {
        treeTextFromUtf8(name, m_elementName);
    }
    m_nameOfOpenElement = false;
    if (m_handlers.getSize() > 0) {
        const std::uint32_t top = m_handlers.getSize() - 1;
        GUIXMLTreeHandler* handler = m_handlers[top];
        m_handlers.remove(top);
        if (handler != nullptr) {
            if (m_textPending) {
                handler->OnText(m_text);
            }
            handler->OnEnd(m_context, m_elementName);
        }
    }
    m_textPending = false;
    emptyTreeText(m_text);
}

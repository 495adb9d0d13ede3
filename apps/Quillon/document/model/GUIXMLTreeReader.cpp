// GUIXMLTreeReader: the folder XML of the protocol database read on expat into tree items.
#include "document/model/GUIXMLTreeReader.h"

#include "document/model/GUIXMLTreeHandlers.h"
#include "Xylem/XMLStream.h"
#include "kestrelCore/CatchProtocol.h"
#include "kestrelCore/Unicode.h"

namespace {

constexpr const char16_t* kClass = u"GUIXMLTreeReader";

void treeTextFromUtf8(const char* text, kestrel::WideString& wide) {
    kestrel::util::ConvertUTF8toString(wide, text, -1, true, false);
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
        CXMLByteArrayReadAdaptor input(bytes);
        read = Parse(context, input);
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
                if (m_failure) {
                    // The handler's own failure is what stopped the parse.
                    std::rethrow_exception(std::exchange(m_failure, nullptr));
                }
                kestrel::WideString reason;
                treeTextFromUtf8(GetErrorString(), reason);
                const int line = GetCurrentLineNumber();
                const int column = GetCurrentColumnNumber();
                const char16_t* name = input.GetSourceName();
                if (name == nullptr || name[0] == 0) {
                    throw kestrel::Exception(u"XML Parse error line %d, character %d: %ls", line, column, reason.c_str());
                }
                throw kestrel::Exception(u"XML Parse error line %d, character %d in '%ls': %ls", line, column, name,
                                         reason.c_str());
            }
            if (count == 0) {
                break;
            }
        }
        FreeParser();
        return true;
    });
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
    m_text = u"";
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
            kestrel::util::ConvertUTF8toString(m_text, data, length, true, true);
        });
    });
}

void GUIXMLTreeReader::startElement(const char* name, const char** attributes) {
    treeTextFromUtf8(name, m_elementName);
    const bool root = m_handlers.getSize() == 0;
    if (root && !m_elementName.equalsNoCase(u"Tab")) {
        throw kestrel::Exception(u"Invalid data");
    }
    m_attributeNames.resize(0);
    m_attributeValues.resize(0);
    for (const char** attribute = attributes; attribute != nullptr && attribute[0] != nullptr; attribute += 2) {
        kestrel::WideString text;
        treeTextFromUtf8(attribute[0], text);
        m_attributeNames.add(text);
        treeTextFromUtf8(attribute[1], text);
        m_attributeValues.add(text);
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
    m_text = u"";
}

void GUIXMLTreeReader::endElement(const char* name) {
    treeTextFromUtf8(name, m_elementName);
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
    m_text = u"";
}

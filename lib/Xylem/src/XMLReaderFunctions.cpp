// kestrel::CXMLReaderFunctions: driving expat over a byte source and routing its events to the
// element handlers.
#include "Xylem/XMLReaderFunctions.h"

#include <expat.h>

#include <cstring>
#include <type_traits>

#include "Xylem/XMLGenericDataEventHandler.h"
#include "Xylem/XMLVeltraneDataEventHandler.h"
#include "Xylem/XmlVocabulary.h"
#include "kestrelCore/CatchProtocol.h"
#include "kestrelCore/ExceptionKinds.h"
#include "kestrelCore/Unicode.h"
#include "zqcore/File.h"

namespace kestrel {

KESTREL_DEFINE_CLASS(CXMLReaderFunctions, "Veltrane.XMLReaderFunctions.1", iXMLReaderFunctions)

namespace {

static_assert(std::is_same_v<XML_Char, char>, "the reader reads expat's UTF-8 text");

constexpr const char16_t* kClass = u"CXMLReaderFunctions";

// Object class name -> document helper, in the order they are defined.
constexpr const char16_t* kHelperMap[][2] = {
    {u"Default", u"Veltrane.Component.XMLHelper"},
    {u"Veltrane.PropertyList", u"Veltrane.PropertyList.XMLHelper"},
    {u"Veltrane.PropertyList.1", u"Veltrane.PropertyList.XMLHelper"},
    {u"Veltrane.ScriptPropertyListBuilder", u"Veltrane.PropertyList.XMLHelper"},
    {u"Veltrane.ScriptPropertyListBuilder.1", u"Veltrane.PropertyList.XMLHelper"},
    {u"Veltrane.ScopedPropertyList", u"Veltrane.PropertyList.XMLHelper"},
    {u"Veltrane.ScopedPropertyList.1", u"Veltrane.PropertyList.XMLHelper"},
    {u"Veltrane.Protocol", u"Veltrane.Protocol.XMLHelper"},
    {u"Veltrane.Protocol.1", u"Veltrane.Protocol.XMLHelper"},
    {u"Veltrane.Molecule", u"Veltrane.Molecule.XMLHelper"},
    {u"Veltrane.Molecule.1", u"Veltrane.Molecule.XMLHelper"},
    {u"Veltrane.Plugin.1", u"Veltrane.Component.XMLHelper"},
};

void toWide(const char* text, WideString& out) { util::ConvertUTF8toString(out, text, -1, true, false); }

iPropertyCollection* collectionOf(CountedObject* object) {
    if (object == nullptr) {
        throwNullDereference();
    }
    return static_cast<iPropertyCollection*>(object->getAs(iPropertyCollection::Tag()));
}

}  // namespace

CXMLReaderFunctions::CXMLReaderFunctions() {
    AddToLeakDetector();
    InitializeHelperMap();
}

CXMLReaderFunctions::CXMLReaderFunctions(const CXMLReaderFunctions& other)
    : Object(other), iXMLReaderFunctions(other), CXMLUnknownEncodingHandler() {
    throw Exception(u"Unable to clone CXMLReaderFunctions");
}

CXMLReaderFunctions::~CXMLReaderFunctions() {
    guardedDestructor(kClass, [&] {
        Clear();
        RemoveFromLeakDetector();
    });
}

void CXMLReaderFunctions::InitializeHelperMap() {
    guarded(kClass, u"InitializeHelperMap", [&] {
        if (m_helperMap.get() != nullptr) {
            return;
        }
        ObjPtr<Object> made(::kestrel::newInstance(u"Veltrane.data.PropertyCollection"));
        Ptr<iPropertyCollection> map(static_cast<iPropertyCollection*>(made->getAs(iPropertyCollection::Tag())));
        made.release();
        for (const auto& entry : kHelperMap) {
            map->define(entry[0], entry[1], 0);
        }
        m_helperMap = map;
    });
}

// ---- Settings

void CXMLReaderFunctions::SetEncryptionSecret(const char* secret) {
    guarded(kClass, u"SetEncryptionSecret", [&] { m_context.SetEncryptionSecret(secret); });
}

void CXMLReaderFunctions::SetEncryptionSecretW(const char16_t* secret) {
    guarded(kClass, u"SetEncryptionSecretW", [&] {
        NarrowString narrow;
        util::ConvertStringtoUTF8(secret, narrow, -1, false);
        static_cast<iXMLReaderFunctions*>(this)->SetEncryptionSecret(narrow.c_str());
    });
}

void CXMLReaderFunctions::SetReferenceResolutionHandling(int mode, iComponentInfoProvider* provider) {
    m_context.SetReferenceResolutionHandling(mode, provider);
}

void CXMLReaderFunctions::SetFlatteningMode(bool flatten, const char16_t* missingValueText, bool padAttributes) {
    guarded(kClass, u"SetFlatteningMode", [&] {
        m_flatten = flatten;
        m_missingValueText = missingValueText != nullptr ? missingValueText : u"";
        m_padAttributes = padAttributes;
    });
}

// ---- State

void CXMLReaderFunctions::Reset() {
    guarded(kClass, u"Reset", [&] {
        m_repeatDepth = 0;
        m_depth = 0;
        m_failure = nullptr;
        if (m_parser != nullptr) {
            if (XML_ParserReset(m_parser, nullptr) != XML_TRUE) {
                XML_ParserFree(m_parser);
                m_parser = nullptr;
            }
        }
        if (m_parser == nullptr) {
            m_parser = XML_ParserCreate(nullptr);
            if (m_parser == nullptr) {
                throw MemoryException(1, static_cast<int>(sizeof(void*)));
            }
        }
        XML_SetUserData(m_parser, this);
        XML_SetElementHandler(m_parser, &CXMLReaderFunctions::startElementCallback,
                              &CXMLReaderFunctions::endElementCallback);
        XML_SetCharacterDataHandler(m_parser, &CXMLReaderFunctions::characterDataCallback);
        UnknownEncodingHandlerEnable(m_parser);
        m_textPending = false;
        m_text = u"";
        m_context.Clear();
        m_handlers.resize(0);
        releaseConversion();
        m_documentHandler = nullptr;
        m_errorMessage = u"";
    });
}

void CXMLReaderFunctions::Clear() {
    guardedCatch(kClass, u"Clear", [&] {
        m_repeatTag = u"";
        m_repeatDepth = 0;
        m_depth = 0;
        if (m_parser != nullptr) {
            XML_ParserFree(m_parser);
            m_parser = nullptr;
        }
        m_context.Clear();
        m_handlers.resize(0);
        m_documentHandler = nullptr;
        releaseConversion();
    });
}

void CXMLReaderFunctions::GetObjectForReturn(Ptr<CountedObject>& object) {
    guarded(kClass, u"GetObjectForReturn", [&] {
        if (m_results.getSize() > 0) {
            object = m_results[0];
            m_results.resize(0);
        } else {
            object = m_context.GetCountedObject();
            m_context.SetCountedObject(nullptr);
        }
    });
}

// ---- Parsing

void CXMLReaderFunctions::ReadXML(const ByteSource& source, const char16_t* sourceName, bool final) {
    guarded(kClass, u"ReadXML", [&] {
        if (m_resetPerCall || m_parser == nullptr) {
            static_cast<iXMLReaderFunctions*>(this)->Reset();
        }
        m_context.SetObjectMap(m_helperMap.get());
        m_context.SetFlatteningMode(m_flatten, m_missingValueText.c_str());
        m_context.SetPadAttributes(m_padAttributes);
        for (;;) {
            void* buffer = XML_GetBuffer(m_parser, kReadSize);
            int count = 0;
            bool parsed = false;
            if (buffer != nullptr) {
                count = source(static_cast<unsigned char*>(buffer), kReadSize);
                parsed = XML_ParseBuffer(m_parser, count, final && count == 0 ? XML_TRUE : XML_FALSE) == XML_STATUS_OK;
            }
            if (!parsed) {
                const int line = static_cast<int>(XML_GetCurrentLineNumber(m_parser));
                const int column = static_cast<int>(XML_GetCurrentColumnNumber(m_parser));
                const std::exception_ptr failure = m_failure;
                m_failure = nullptr;
                WideString reason;
                const char* text = XML_ErrorString(XML_GetErrorCode(m_parser));
                toWide(text != nullptr ? text : "unknown error", reason);
                const WideString name(sourceName != nullptr ? sourceName : u"");
                Clear();
                if (failure) {
                    // The handler's own failure is the cause the caller needs to see.
                    try {
                        std::rethrow_exception(failure);
                    } catch (Exception& e) {
                        e.appendMessage(u"XML read stopped at line %d, character %d", line, column);
                        throw;
                    }
                }
                if (name.isEmpty()) {
                    throw Exception(u"XML Parse error line %d, character %d: %ls", line, column, reason.c_str());
                }
                throw Exception(u"XML Parse error line %d, character %d in '%ls': %ls", line, column, name.c_str(),
                                reason.c_str());
            }
            if (count == 0) {
                break;
            }
        }
    });
}

template <class Body>
void CXMLReaderFunctions::inCallback(Body&& body) {
    if (m_failure) {
        return;
    }
    try {
        body();
    } catch (...) {
        m_failure = std::current_exception();
        XML_StopParser(m_parser, XML_FALSE);
    }
}

void CXMLReaderFunctions::startElementCallback(void* self, const char* name, const char** attributes) {
    auto* reader = static_cast<CXMLReaderFunctions*>(self);
    reader->inCallback([&] {
        guarded(kClass, u"startElement", [&] { reader->startElement(name, attributes); });
    });
}

void CXMLReaderFunctions::endElementCallback(void* self, const char* name) {
    auto* reader = static_cast<CXMLReaderFunctions*>(self);
    reader->inCallback([&] { guarded(kClass, u"endElement", [&] { reader->endElement(name); }); });
}

void CXMLReaderFunctions::characterDataCallback(void* self, const char* data, int length) {
    auto* reader = static_cast<CXMLReaderFunctions*>(self);
    reader->inCallback([&] {
        guarded(kClass, u"characterData", [&] {
            // Decoded apart and then appended, so that the pending text keeps its counted length
            // and a long run of text costs linear time.
            WideString piece;
            util::ConvertUTF8toString(piece, data, length, true, false);
            reader->m_text += piece;
            reader->m_textPending = true;
        });
    });
}

void CXMLReaderFunctions::deliverPendingText(CXMLEventHandler* handler) {
    if (m_textPending && handler != nullptr) {
        handler->characters(&m_context, m_text.c_str() != nullptr ? m_text.c_str() : u"");
    }
}

void CXMLReaderFunctions::startElement(const char* name, const char** attributes) {
    if (++m_depth > kMaxNestingDepth) {
        throw Exception(u"XML elements nested deeper than %d levels are refused", static_cast<int>(kMaxNestingDepth));
    }
    toWide(name, m_elementName);
    const bool itemRoot = m_handlers.getSize() == 0;
    CXMLEventHandler* handler = nullptr;
    if (!itemRoot) {
        handler = m_handlers.top();
        if (!m_repeatTag.isEmpty() && m_elementName == m_repeatTag) {
            ++m_repeatDepth;
        }
    } else {
        bool skip = false;
        if (m_elementName == ZQDATATAG) {
            if (m_documentHandler.get() == nullptr) {
                m_documentHandler = XMLVeltraneDataEventHandler::newInstance();
            }
            m_repeatTag = ZQDATATAG;
        } else if (m_elementName == ZQDATADOCTAG) {
            skip = true;
        } else {
            if (m_documentHandler.get() == nullptr) {
                m_documentHandler = XMLGenericDataEventHandler::newInstance();
            }
            m_documentHandler->Reset();
        }
        if (!skip && !m_repeatTag.isEmpty()) {
            if (m_elementName == m_repeatTag) {
                ++m_repeatDepth;
            } else {
                skip = true;
            }
        }
        if (skip) {
            // Its children are item roots in turn; its end tag meets an empty stack.
            m_textPending = false;
            m_text = u"";
            return;
        }
        handler = m_documentHandler.get();
    }
    CXMLEventHandler* next = nullptr;
    if (handler != nullptr) {
        m_attributeNames.resize(0);
        m_attributeValues.resize(0);
        for (const char** attribute = attributes; attribute != nullptr && attribute[0] != nullptr; attribute += 2) {
            toWide(attribute[0], m_attributeNames.add(WideString()));
            toWide(attribute[1], m_attributeValues.add(WideString()));
        }
        if (itemRoot) {
            next = handler->start(&m_context, m_elementName.c_str(), m_attributeNames, m_attributeValues);
        } else {
            deliverPendingText(handler);
            next = handler->startElement(&m_context, m_elementName.c_str(), m_attributeNames, m_attributeValues);
        }
    }
    m_handlers.push(next);
    m_textPending = false;
    m_text = u"";
}

void CXMLReaderFunctions::endElement(const char* name) {
    if (m_depth > 0) {
        --m_depth;
    }
    toWide(name, m_elementName);
    if (m_handlers.getSize() > 0) {
        if (CXMLEventHandler* handler = m_handlers.pop()) {
            deliverPendingText(handler);
            handler->endElement(&m_context, m_elementName.c_str());
        }
        if (m_repeatDepth > 0 && m_elementName == m_repeatTag && --m_repeatDepth == 0) {
            if (CountedObject* object = m_context.GetCountedObject()) {
                m_results.add(Ptr<CountedObject>(object));
            }
            m_context.SetCountedObject(nullptr);
            if (m_documentHandler.get() != nullptr) {
                m_documentHandler->ResetForNewRepeatTag();
            }
        }
    }
    m_textPending = false;
    m_text = u"";
}

// ---- Reads

void CXMLReaderFunctions::refuseCompressed(bool compressed, const char16_t* secret) {
    if (compressed || (secret != nullptr && *secret != 0)) {
        throw NotImplementedException(u"Reading compressed or encrypted XML documents");
    }
}

void CXMLReaderFunctions::readBuffer(const Array<unsigned char>& buffer, bool final) {
    std::uint32_t position = 0;
    const std::uint32_t size = buffer.getSize();
    ReadXML(
        [&](unsigned char* target, int count) {
            const std::uint32_t left = size - position;
            const std::uint32_t n = left < static_cast<std::uint32_t>(count) ? left : static_cast<std::uint32_t>(count);
            if (n > 0) {
                std::memcpy(target, &buffer[position], n);
            }
            position += n;
            return static_cast<int>(n);
        },
        nullptr, final);
}

void CXMLReaderFunctions::readFile(const char16_t* path) {
    zqFile file;
    file.Open(path, 1, 2, true);
    ReadXML([&](unsigned char* target, int count) { return static_cast<int>(file.Read(target, static_cast<std::uint32_t>(count))); },
            nullptr, true);
}

bool CXMLReaderFunctions::ReadXMLFromFile(const char16_t* path, Ptr<CountedObject>& object, bool compressed) {
    try {
        refuseCompressed(compressed, nullptr);
        m_repeatTag = u"";
        readFile(path);
        GetObjectForReturn(object);
    } catch (Exception& e) {
        WideString operation;
        operation.format(u"ReadXMLFromFile(Object): failed reading %ls", path);
        e.appendCaughtAndThrownClass(kClass, operation.c_str());
        throw;
    } catch (...) {
        Exception::throwSevereClass(kClass, u"ReadXMLFromFile(Object)");
    }
    return true;
}

bool CXMLReaderFunctions::ReadXMLFromFile(const char16_t* path, Ptr<iPropertyCollection>& collection, bool compressed) {
    Ptr<CountedObject> object;
    ReadXMLFromFile(path, object, compressed);
    guarded(kClass, u"ReadXMLFromFile(Collection)", [&] {
        if (object.get() != nullptr) {
            collection = collectionOf(object.get());
        }
    });
    return true;
}

void CXMLReaderFunctions::ReadXMLFromBuffer(const Array<unsigned char>& buffer, Ptr<CountedObject>& object,
                                            bool compressed, bool final, const char16_t* secret) {
    guarded(kClass, u"ReadXMLFromBuffer(Object)", [&] {
        refuseCompressed(compressed, compressed ? secret : nullptr);
        m_repeatTag = u"";
        readBuffer(buffer, final);
        if (final) {
            GetObjectForReturn(object);
        } else {
            object = nullptr;
        }
    });
}

void CXMLReaderFunctions::ReadXMLFromBuffer(const Array<unsigned char>& buffer, Ptr<iPropertyCollection>& collection,
                                            bool compressed, bool final) {
    guarded(kClass, u"ReadXMLFromBuffer(Collection)", [&] {
        Ptr<CountedObject> object;
        ReadXMLFromBuffer(buffer, object, compressed, final, nullptr);
        if (final) {
            collection = collectionOf(object.get());
        } else {
            collection = nullptr;
        }
    });
}

void CXMLReaderFunctions::ReadXMLFromFile(const char16_t* path, Array<Ptr<iPropertyCollection>>& collections,
                                          const char16_t* secret) {
    guarded(kClass, u"ReadXMLFromFile(Collection Array)", [&] {
        refuseCompressed(false, secret);
        m_repeatTag = u"";
        readFile(path);
        collections.resize(0);
        for (std::uint32_t i = 0; i < m_results.getSize(); ++i) {
            collections.add(Ptr<iPropertyCollection>(collectionOf(m_results[i].get())));
        }
        m_results.resize(0);
    });
}

void CXMLReaderFunctions::ReadXMLFromBuffer(const Array<unsigned char>& buffer,
                                            Array<Ptr<iPropertyCollection>>& collections, const char16_t* secret) {
    guarded(kClass, u"ReadXMLFromBuffer(Collection Array)", [&] {
        refuseCompressed(false, secret);
        m_repeatTag = u"";
        readBuffer(buffer, true);
        collections.resize(0);
        for (std::uint32_t i = 0; i < m_results.getSize(); ++i) {
            collections.add(Ptr<iPropertyCollection>(collectionOf(m_results[i].get())));
        }
        m_results.resize(0);
    });
}

void CXMLReaderFunctions::ReadXMLFromBufferWithRepeatTag(const Array<unsigned char>& buffer, const char16_t* repeatTag,
                                                         Array<Ptr<CountedObject>>& objects, bool compressed,
                                                         bool final) {
    guarded(kClass, u"ReadXMLFromBufferWithRepeatTag", [&] {
        refuseCompressed(compressed, nullptr);
        m_results.resize(0);
        if ((repeatTag != nullptr && *repeatTag != 0) || m_repeatTag.isEmpty()) {
            m_repeatTag = repeatTag != nullptr ? repeatTag : u"";
        }
        readBuffer(buffer, final);
        if (m_results.getSize() > 0) {
            objects = m_results;
            m_results.resize(0);
        } else if (final && m_repeatTag.isEmpty()) {
            objects.resize(0);
            objects.add(Ptr<CountedObject>(m_context.GetCountedObject()));
            m_context.SetCountedObject(nullptr);
        }
    });
}

void CXMLReaderFunctions::ReadTopLevelXMLFromBuffer(const Array<unsigned char>&, Array<unsigned char>&, bool) {
    throw NotImplementedException(u"CXMLReaderFunctions::ReadTopLevelXMLFromBuffer");
}

void CXMLReaderFunctions::ReadTopLevelXMLFromFile(const char16_t*, Array<unsigned char>&) {
    throw NotImplementedException(u"CXMLReaderFunctions::ReadTopLevelXMLFromFile");
}

void CXMLReaderFunctions::ReadTopLevelParameters(const Array<unsigned char>&, Ptr<iPropertyCollection>&, bool) {
    throw NotImplementedException(u"CXMLReaderFunctions::ReadTopLevelParameters");
}

}  // namespace kestrel

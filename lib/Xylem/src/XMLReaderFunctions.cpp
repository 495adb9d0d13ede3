// kestrel::CXMLReaderFunctions: driving expat over a byte source and routing its events to the
// element handlers.
#include "Xylem/XMLReaderFunctions.h"
#include "XylemCommon.h"

#include <expat.h>

#include <cstdint>
#include <cstring>
#include <memory>
#include <string_view>
#include <type_traits>

#if defined(__SSE2__)
#include <emmintrin.h>
#endif

#include "Xylem/XMLCompressedStream.h"
#include "Xylem/XMLStream.h"
#include "Xylem/XMLGenericDataEventHandler.h"
#include "Xylem/XMLVeltraneDataEventHandler.h"
#include "Xylem/XmlVocabulary.h"
#include "kestrel/Constants.h"
#include "kestrel/ExpatBlocks.h"
#include "kestrel/ExpatImpl.h"
#include "kestrel/iComponentInfo.h"
#include "kestrelCore/CatchProtocol.h"
#include "kestrelCore/ExceptionKinds.h"
#include "kestrelCore/PageReads.h"
#include "kestrelCore/Unicode.h"
#include "zqcore/File.h"

namespace kestrel {

KESTREL_DEFINE_CLASS(CXMLReaderFunctions, VLT_XMLReaderFunctionsTag, iXMLReaderFunctions)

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

#if defined(__SSE2__)
// The sixteen bytes widened to sixteen units at units.
void storeWidened(char16_t* units, __m128i bytes) {
    const __m128i zero = _mm_setzero_si128();
    _mm_storeu_si128(reinterpret_cast<__m128i*>(units), _mm_unpacklo_epi8(bytes, zero));
    _mm_storeu_si128(reinterpret_cast<__m128i*>(units + 8), _mm_unpackhi_epi8(bytes, zero));
}
#endif

// Widens the bytes of text up to the first one beyond ASCII into units and says how many that
// was. Sixteen bytes are tested and widened at a time where the processor has the instructions, then
// four: most names and attribute texts are shorter than sixteen bytes, and a byte-by-byte tail would
// cost more than the rest of the widening.
std::size_t widenAsciiPrefix(char16_t* units, const char* text, std::size_t length) {
    std::size_t i = 0;
#if defined(__SSE2__)
    const __m128i zero = _mm_setzero_si128();
    for (; i + 16 <= length; i += 16) {
        const __m128i bytes = _mm_loadu_si128(reinterpret_cast<const __m128i*>(text + i));
        if (_mm_movemask_epi8(bytes) != 0) {
            break;
        }
        storeWidened(units + i, bytes);
    }
    for (; i + 4 <= length; i += 4) {
        std::int32_t word = 0;
        std::memcpy(&word, text + i, sizeof(word));
        const __m128i bytes = _mm_cvtsi32_si128(word);
        if (_mm_movemask_epi8(bytes) != 0) {
            break;
        }
        _mm_storel_epi64(reinterpret_cast<__m128i*>(units + i), _mm_unpacklo_epi8(bytes, zero));
    }
#endif
    for (; i < length; ++i) {
        const auto byte = static_cast<unsigned char>(text[i]);
        if (byte >= 0x80) {
            break;
        }
        units[i] = static_cast<char16_t>(byte);
    }
    return i;
}

bool isAscii(const char* text, std::size_t length) {
    std::size_t i = 0;
    for (; i + 8 <= length; i += 8) {
        std::uint64_t block = 0;
        std::memcpy(&block, text + i, sizeof(block));
        if ((block & 0x8080808080808080u) != 0) {
            return false;
        }
    }
    for (; i < length; ++i) {
        if (static_cast<unsigned char>(text[i]) >= 0x80) {
            return false;
        }
    }
    return true;
}

// The units of ASCII text widened into out after its first kept units, out then holding kept +
// length units; false, with out's text as it was, when a byte is not ASCII. Element and attribute
// names and most texts are short ASCII: they need none of the decoder's work. A buffer with room,
// as the reader's slots have after their first element, is checked and filled in one pass.
bool widenAscii(WideString& out, std::uint32_t kept, const char* text, std::size_t length) {
    const auto total = static_cast<std::uint32_t>(kept + length);
    if (total == 0) {
        out = u"";
        return true;
    }
    if (out.getBuffer() == nullptr || out.getCapacity() <= total) {
        if (!isAscii(text, length)) {
            return false;
        }
        out.reserve(total, kept == 0);
    }
    if (widenAsciiPrefix(out.getBuffer() + kept, text, length) != length) {
        out.setLength(kept);
        return false;
    }
    out.setLength(total);
    return true;
}


// The short texts below are widened from one load of sixteen bytes, which may pass the text's end:
// they are loaded only where they lie in the text's page, so the bytes after its end (never used)
// cannot fault, and the address checker is told not to look at them.
#if defined(__SSE2__)
// Whether the bytes below length have none beyond ASCII.
bool asciiBelow(__m128i bytes, unsigned length) {
    const unsigned below = length >= 16 ? 0xFFFFu : (1u << length) - 1;
    return (static_cast<unsigned>(_mm_movemask_epi8(bytes)) & below) == 0;
}
#endif

// Widens a terminated ASCII text of at most fifteen bytes into out's buffer, and says whether it
// did: most element names, attribute names and attribute texts are that short, and one load both
// finds the terminator and tests for bytes beyond ASCII, where a count of the length and then a
// widening would each walk the bytes. The sixteen units stored, the widened terminator among them,
// need a buffer of sixteen: every buffer but a null string's has that many.
__attribute__((no_sanitize_address)) inline bool widenShortAscii(const char* text, WideString& out) {
#if defined(__SSE2__)
    if (out.getCapacity() < 16 || !readStaysInPage(text, 16)) {
        return false;
    }
    const __m128i bytes = _mm_loadu_si128(reinterpret_cast<const __m128i*>(text));
    const auto ends = static_cast<unsigned>(_mm_movemask_epi8(_mm_cmpeq_epi8(bytes, _mm_setzero_si128())));
    if (ends == 0) {
        return false;
    }
    const auto length = static_cast<unsigned>(__builtin_ctz(ends));
    if (!asciiBelow(bytes, length)) {
        return false;
    }
    storeWidened(out.getBuffer(), bytes);
    out.setTerminatedLength(length);
    return true;
#else
    (void)text;
    (void)out;
    return false;
#endif
}

// Appends a piece of ASCII text of at most sixteen bytes to out's text of kept units, where its
// buffer has room for sixteen more, and says whether it did: most texts between tags are short.
__attribute__((no_sanitize_address)) bool appendShortAscii(WideString& out, std::uint32_t kept, const char* data,
                                                           std::size_t length) {
#if defined(__SSE2__)
    if (length > 16 || kept + 16 >= out.getCapacity() || !readStaysInPage(data, 16)) {
        return false;
    }
    const __m128i bytes = _mm_loadu_si128(reinterpret_cast<const __m128i*>(data));
    if (!asciiBelow(bytes, static_cast<unsigned>(length))) {
        return false;
    }
    storeWidened(out.getBuffer() + kept, bytes);
    out.setLengthInRoom(kept + static_cast<std::uint32_t>(length));
    return true;
#else
    (void)out;
    (void)kept;
    (void)data;
    (void)length;
    return false;
#endif
}

// The texts too long for one load, or beyond ASCII.
[[gnu::noinline]] void toWideLonger(const char* text, WideString& out) {
    if (text == nullptr || !widenAscii(out, 0, text, std::strlen(text))) {
        util::ConvertUTF8toString(out, text, -1, true, false);
    }
}

// Inlined where the reader widens each element's name and attributes: the short texts that most
// of them are then cost no call.
[[gnu::always_inline]] inline void toWide(const char* text, WideString& out) {
    if (text != nullptr && widenShortAscii(text, out)) {
        return;
    }
    toWideLonger(text, out);
}

// Appends a piece of expat's text, keeping the text's counted length.
void appendWide(WideString& out, const char* data, int length, WideString& scratch) {
    if (length > 0 && appendShortAscii(out, out.getLength(), data, static_cast<std::size_t>(length))) {
        return;
    }
    if (length <= 0 || !widenAscii(out, out.getLength(), data, static_cast<std::size_t>(length))) {
        // Decoded apart and then appended, so that a long run of text costs linear time.
        util::ConvertUTF8toString(scratch, data, length, true, false);
        out += scratch;
    }
}

// The attributes widened into the level's slots, each written whole into its slot, whose buffer the
// last element at this depth left for reuse: only the slots beyond this element's attributes are
// emptied.
void widenAttributes(const char** attributes, XMLAttributes& names, XMLAttributes& values) {
    std::uint32_t count = 0;
    for (const char** attribute = attributes; attribute != nullptr && attribute[0] != nullptr; attribute += 2) {
        ++count;
    }
    names.resize(count);
    values.resize(count);
    for (std::uint32_t at = 0; at < count; ++at) {
        toWide(attributes[2 * at], names[at]);
        toWide(attributes[2 * at + 1], values[at]);
    }
}

iPropertyCollection* collectionOf(CountedObject* object) {
    if (object == nullptr) {
        throwNullDereference();
    }
    return static_cast<iPropertyCollection*>(object->getAs(iPropertyCollection::Tag()));
}

}  // namespace

void xylem_common::widenXmlText(const char* text, WideString& out) { toWide(text, out); }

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

// The map is the same for every reader and nothing changes it once made: one is made for the
// process, on first need, and its name index is built before any reader has it, so that readers on
// several threads only read it. A reader is made for every small document read (each job's
// information, say), where making the map cost more than the parse. It is never let go: readers
// may still read during exit.
void CXMLReaderFunctions::InitializeHelperMap() {
    guarded(kClass, u"InitializeHelperMap", [&] {
        if (m_helperMap.get() != nullptr) {
            return;
        }
        static iPropertyCollection* const shared = [] {
            ObjPtr<Object> made(::kestrel::newInstance(VLT_PropertyCollectionClassTag));
            Ptr<iPropertyCollection> map(static_cast<iPropertyCollection*>(made->getAs(iPropertyCollection::Tag())));
            made.release();
            for (const auto& entry : kHelperMap) {
                map->define(entry[0], entry[1], 0);
            }
            map->find(kHelperMap[0][0]);
            map->addRef();
            return map.get();
        }();
        m_helperMap = shared;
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
        m_bytesHanded = 0;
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
        XML_SetHashSalt(m_parser, expatHashSalt());
        XML_SetUserData(m_parser, this);
        XML_SetElementHandler(m_parser, &CXMLReaderFunctions::startElementCallback,
                              &CXMLReaderFunctions::endElementCallback);
        XML_SetCharacterDataHandler(m_parser, &CXMLReaderFunctions::characterDataCallback);
        UnknownEncodingHandlerEnable(m_parser);
        m_textPending = false;
        m_textIgnored = false;
        m_text = u"";
        m_context.Clear();
        m_handlers.resize(0);
        releaseConversion();
        if (m_documentEnded && m_dataDocumentHandler != nullptr) {
            // Every item of the document ended, so its helpers stand between items, as the next
            // item of one document would find them; only what the item left is let go.
            m_dataDocumentHandler->ReadyForNextDocument();
            m_keptDataHandler = m_dataDocumentHandler;
            m_documentHandler.release();
        }
        m_documentEnded = false;
        m_documentHandler = nullptr;
        m_dataDocumentHandler = nullptr;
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
        m_dataDocumentHandler = nullptr;
        m_keptDataHandler = nullptr;
        m_documentEnded = false;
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

void CXMLReaderFunctions::ReadXML(const ByteSource& source, const char16_t* sourceName, bool final,
                                  std::uint32_t wholeSize, const bool* sourceEnded) {
    guarded(kClass, u"ReadXML", [&] {
        if (m_resetPerCall || m_parser == nullptr) {
            static_cast<iXMLReaderFunctions*>(this)->Reset();
        }
        m_context.SetObjectMap(m_helperMap.get());
        m_context.SetFlatteningMode(m_flatten, m_missingValueText.c_str());
        m_context.SetPadAttributes(m_padAttributes);
        m_documentEnded = false;
        // Expat counts lines and columns over all the bytes of every step but the last, in a pass
        // as long as the parse's own; after the last it counts only as far as a failure's place,
        // when asked. A final read of known size is therefore one step, its last.
        if (final && wholeSize > 0 && wholeSize <= kWholeStepLimit) {
            m_bytesHanded += parseStep(source, static_cast<int>(wholeSize), true, sourceName);
            m_documentEnded = true;
            return;
        }
        // Until the source is exhausted; a final read's last step is the empty one that finds that,
        // or the one that took the last bytes of a source that says when it has ended.
        ExpatBlocks blocks(m_bytesHanded);
        for (;;) {
            const int count = parseStep(source, blocks.next(), false, sourceName, final, sourceEnded);
            m_bytesHanded += count;
            if (count == 0 || (final && sourceEnded != nullptr && *sourceEnded)) {
                break;
            }
            blocks.stepped(count, XML_GetCurrentByteIndex(m_parser));
        }
        m_documentEnded = final;
    });
}

int CXMLReaderFunctions::parseStep(const ByteSource& source, int size, bool last, const char16_t* sourceName,
                                   bool lastWhenEmpty, const bool* sourceEnded) {
    void* buffer = XML_GetBuffer(m_parser, size);
    int count = 0;
    bool parsed = false;
    if (buffer != nullptr) {
        count = source(static_cast<unsigned char*>(buffer), size);
        const bool isFinal = last || (lastWhenEmpty && (count == 0 || (sourceEnded != nullptr && *sourceEnded)));
        parsed = XML_ParseBuffer(m_parser, count, isFinal ? XML_TRUE : XML_FALSE) == XML_STATUS_OK;
    }
    if (!parsed) {
        failParse(sourceName);
    }
    return count;
}

void CXMLReaderFunctions::failParse(const char16_t* sourceName) {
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
            reader->m_textPending = true;
            appendWide(reader->m_text, data, length, reader->m_textPiece);
        });
    });
}

bool CXMLReaderFunctions::textIgnoredNow() const {
    if (m_handlers.getSize() == 0 || m_handlers.top().handler == nullptr) {
        return true;
    }
    return m_dataDocumentHandler != nullptr && m_handlers.top().handler->IgnoresText();
}

void CXMLReaderFunctions::endTextRun() {
    if (m_textPending) {
        m_textPending = false;
        // Emptied in place: its buffer serves the next run.
        m_text.setLength(0);
    }
    // The gaps between elements, which no handler reads, are most runs: the parser does not even
    // report a run that the handler on top would ignore.
    const bool ignored = textIgnoredNow();
    if (ignored != m_textIgnored) {
        m_textIgnored = ignored;
        XML_SetCharacterDataHandler(m_parser, ignored ? nullptr : &CXMLReaderFunctions::characterDataCallback);
    }
}

void CXMLReaderFunctions::deliverPendingText(CXMLEventHandler* handler) {
    if (m_textPending && handler != nullptr) {
        handler->TakeCharacters(&m_context, m_text);
    }
}

void CXMLReaderFunctions::startElement(const char* name, const char** attributes) {
    if (++m_depth > kMaxNestingDepth) {
        throw Exception(u"XML elements nested deeper than %d levels are refused", static_cast<int>(kMaxNestingDepth));
    }
    if (m_openLevels.getSize() < m_depth) {
        m_openLevels.resize(m_depth);
    }
    OpenLevel& level = m_openLevels[m_depth - 1];
    WideString& elementName = level.name;
    toWide(name, elementName);
    const bool itemRoot = m_handlers.getSize() == 0;
    OpenElement parent{nullptr, nullptr};
    if (!itemRoot) {
        parent = m_handlers.top();
        if (isRepeatTag(elementName)) {
            ++m_repeatDepth;
        }
    } else {
        bool skip = false;
        if (elementName == ZQDATATAG) {
            if (m_documentHandler.get() == nullptr) {
                XMLVeltraneDataEventHandler* made = m_keptDataHandler.get() != nullptr
                                                        ? m_keptDataHandler.release()
                                                        : XMLVeltraneDataEventHandler::newInstance();
                m_documentHandler = made;
                m_dataDocumentHandler = made;
            }
            m_repeatTag = ZQDATATAG;
        } else if (elementName == ZQDATADOCTAG) {
            skip = true;
        } else {
            if (m_documentHandler.get() == nullptr) {
                m_documentHandler = XMLGenericDataEventHandler::newInstance();
            }
            m_documentHandler->Reset();
        }
        if (!skip && !m_repeatTag.isEmpty()) {
            if (elementName == m_repeatTag) {
                ++m_repeatDepth;
            } else {
                skip = true;
            }
        }
        if (skip) {
            // Its children are item roots in turn; its end tag meets an empty stack.
            endTextRun();
            return;
        }
        parent.handler = m_documentHandler.get();
    }
    OpenElement opened{nullptr, parent.owner};
    if (parent.handler != nullptr) {
        XMLAttributes& names = level.attributeNames;
        XMLAttributes& values = level.attributeValues;
        if (itemRoot) {
            widenAttributes(attributes, names, values);
            opened.handler = parent.handler->start(&m_context, elementName.c_str(), names, values);
        } else {
            deliverPendingText(parent.handler);
            // The element goes straight to the handler that takes it, whose starts get the context
            // that the adaptor above them would have made for them.
            XMLContext* context = parent.owner != nullptr ? parent.owner->RoutingContext() : &m_context;
            // Its attributes are widened unless that handler reads them as they stand.
            bool taken = false;
            if (parent.handler->RoutesRawElements()) {
                opened.handler = parent.handler->RouteRawElement(context, elementName.c_str(), attributes, taken);
            }
            if (!taken) {
                widenAttributes(attributes, names, values);
                opened.handler = parent.handler->RouteElement(context, elementName.c_str(), names, values, opened.owner);
            }
            if (parent.owner != nullptr) {
                parent.owner->SettleRoutingContext();
            }
        }
    }
    m_handlers.push(opened);
    endTextRun();
}

void CXMLReaderFunctions::endElement(const char* name) {
    // The end tag repeats its start's name (expat refuses a mismatch before calling), so the name
    // widened at the start serves; only an end without a start seen by this parse is widened.
    const WideString* elementName = &m_elementName;
    if (m_depth > 0 && m_depth <= m_openLevels.getSize()) {
        elementName = &m_openLevels[m_depth - 1].name;
    } else {
        toWide(name, m_elementName);
    }
    if (m_depth > 0) {
        --m_depth;
    }
    if (m_handlers.getSize() > 0) {
        if (CXMLEventHandler* handler = m_handlers.pop().handler) {
            deliverPendingText(handler);
            handler->endElement(&m_context, elementName->c_str());
        }
        if (m_repeatDepth > 0 && isRepeatTag(*elementName) && --m_repeatDepth == 0) {
            if (CountedObject* object = m_context.GetCountedObject()) {
                m_results.add(Ptr<CountedObject>(object));
            }
            m_context.SetCountedObject(nullptr);
            if (m_documentHandler.get() != nullptr) {
                m_documentHandler->ResetForNewRepeatTag();
            }
        }
    }
    endTextRun();
}

// ---- Reads

namespace {

using kestrel::xylem_common::hasText;

// A source with its decompressing or decrypting layer, as the caller asked.
class LayeredSource {
public:
    LayeredSource(CXMLRead& base, bool compressed, const char16_t* secret) : m_base(base) {
        if (compressed && hasText(secret)) {
            m_decrypt = std::make_unique<CXMLDecryptAdapter>(&base, secret);
        } else if (compressed) {
            m_decompress = std::make_unique<CXMLDecompressAdaptor>(&base);
        }
    }
    CXMLRead& source() {
        return m_decrypt ? static_cast<CXMLRead&>(*m_decrypt)
                         : m_decompress ? static_cast<CXMLRead&>(*m_decompress) : m_base;
    }

private:
    CXMLRead& m_base;
    std::unique_ptr<CXMLDecryptAdapter> m_decrypt;
    std::unique_ptr<CXMLDecompressAdaptor> m_decompress;
};

constexpr unsigned char kProtocolTag[] = "<vlt:protocol>";
constexpr std::uint32_t kProtocolTagLength = sizeof(kProtocolTag) - 1;
constexpr char kDatabaseItemStart[] = "<vlt:dbitem";
constexpr char kComponentStart[] = "<vlt:component";
constexpr char kCloseDatabaseItem[] = "</vlt:dbitem>\n";
constexpr char kCloseData[] = "</vlt:data>\n";

void appendText(Array<unsigned char>& out, unsigned int& written, const void* data, std::uint32_t count) {
    if (count == 0) {
        return;
    }
    if (out.getSize() < written + count) {
        out.resize(written + count);
    }
    std::memcpy(&out[written], data, count);
    written += count;
}

void appendText(Array<unsigned char>& out, unsigned int& written, const char* text) {
    appendText(out, written, text, static_cast<std::uint32_t>(std::strlen(text)));
}

// Whether the text starts with the tag, letters A-Z in any case.
bool startsWithNoCase(const char* text, const char* tag) {
    for (; *tag != 0; ++text, ++tag) {
        const char a = (*text >= 'A' && *text <= 'Z') ? static_cast<char>(*text - 'A' + 'a') : *text;
        if (a != *tag) {
            return false;
        }
    }
    return true;
}

}  // namespace

void CXMLReaderFunctions::readSource(CXMLRead& source, bool final, std::uint32_t wholeSize) {
    ReadXML([&](unsigned char* target, int count) { return source.Read(target, count); }, nullptr, final,
            wholeSize);
}

void CXMLReaderFunctions::readBuffer(const Array<unsigned char>& buffer, bool final, bool compressed,
                                     const char16_t* secret) {
    if (compressed && !hasText(secret)) {
        readCompressedBuffer(buffer, final);
        return;
    }
    CXMLByteArrayReadAdaptor bytes(buffer);
    LayeredSource layered(bytes, compressed, secret);
    // Plain bytes in memory are as many as the buffer holds; what a layer makes of them is not known.
    readSource(layered.source(), final, compressed ? 0 : buffer.getSize());
}

// What the decompressing layer makes of the buffer, with no layer: the whole buffer is the input,
// and each step of the parse decompresses into the parser's own buffer. A small document (a job's
// statistics, read at every poll) so costs neither the layer's two buffers and copies nor a new
// zlib stream. The decompressor is kept only after a read that ended well with its stream complete;
// any other starts the next buffer on a fresh one.
void CXMLReaderFunctions::readCompressedBuffer(const Array<unsigned char>& buffer, bool final) {
    std::unique_ptr<zqCompress> inflater = std::move(m_inflater);
    if (!inflater) {
        inflater = std::make_unique<zqCompress>(1, true, false);
    }
    const unsigned char* input = buffer.getSize() > 0 ? &buffer[0] : nullptr;
    const std::uint32_t inputLength = buffer.getSize();
    bool inputGiven = false;
    int status = zqCompress::StatusInputUsed;
    // The stream is complete and nothing of it waits: the step that took its last bytes ends the
    // document, and expat neither counts lines over them nor needs an empty step after them.
    bool ended = false;
    ReadXML(
        [&](unsigned char* target, int count) {
            std::uint32_t produced = 0;
            while (produced == 0) {
                // The same input again while the decompressor has more of it to give.
                if (status != zqCompress::StatusOutputFull) {
                    if (inputGiven || inputLength == 0) {
                        if (!inflater->IsStreamComplete()) {
                            throw Exception(u"%ls", u"The compressed stream ends early");
                        }
                        return 0;
                    }
                    inputGiven = true;
                }
                status = inflater->DecompressStream(input, inputLength, target, static_cast<std::uint32_t>(count),
                                                    produced);
            }
            ended = status != zqCompress::StatusOutputFull && inflater->IsStreamComplete();
            return static_cast<int>(produced);
        },
        nullptr, final, 0, &ended);
    if (inflater->IsStreamComplete()) {
        m_inflater = std::move(inflater);
    }
}

void CXMLReaderFunctions::readFile(const char16_t* path, bool compressed, const char16_t* secret) {
    CXMLFileReadAdaptor file;
    file.SetContext(m_fileContext.get());
    file.Open(path, compressed);
    LayeredSource layered(file, compressed, secret);
    readSource(layered.source(), true);
}

void CXMLReaderFunctions::collectionsFromResults(Array<Ptr<iPropertyCollection>>& collections) {
    collections.resize(0);
    for (std::uint32_t i = 0; i < m_results.getSize(); ++i) {
        collections.add(Ptr<iPropertyCollection>(collectionOf(m_results[i].get())));
    }
    m_results.resize(0);
}

namespace {

// Runs a read of the file; a failure gains the line "<kind>: failed reading <path>" of the reader.
template <class Body>
void readingFile(const char16_t* kind, const char16_t* path, Body&& body) {
    try {
        body();
    } catch (Exception& e) {
        WideString operation;
        operation.format(u"ReadXMLFromFile(%ls): failed reading %ls", kind, path);
        e.appendCaughtAndThrownClass(kClass, operation.c_str());
        throw;
    } catch (...) {
        WideString operation;
        operation.format(u"ReadXMLFromFile(%ls)", kind);
        Exception::throwSevereClass(kClass, operation.c_str());
    }
}

}  // namespace

bool CXMLReaderFunctions::ReadXMLFromFile(const char16_t* path, Ptr<CountedObject>& object, bool compressed) {
    readingFile(u"Object", path, [&] {
        m_repeatTag = u"";
        readFile(path, compressed, nullptr);
        GetObjectForReturn(object);
    });
    return true;
}

bool CXMLReaderFunctions::ReadXMLFromFile(const char16_t* path, Ptr<iPropertyCollection>& collection, bool compressed) {
    readingFile(u"Collection", path, [&] {
        Ptr<CountedObject> object;
        ReadXMLFromFile(path, object, compressed);
        if (object.get() != nullptr) {
            collection = collectionOf(object.get());
        }
    });
    return true;
}

void CXMLReaderFunctions::SetContext(iFileContext* context) {
    guarded(kClass, u"SetContext", [&] { m_fileContext = context; });
}

void CXMLReaderFunctions::ReadXMLFromBuffer(const Array<unsigned char>& buffer, Ptr<CountedObject>& object,
                                            bool compressed, bool final, const char16_t* secret) {
    guarded(kClass, u"ReadXMLFromBuffer(Object)", [&] {
        m_repeatTag = u"";
        readBuffer(buffer, final, compressed, secret);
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
        m_repeatTag = u"";
        readFile(path, hasText(secret), secret);
        collectionsFromResults(collections);
    });
}

void CXMLReaderFunctions::ReadXMLFromBuffer(const Array<unsigned char>& buffer,
                                            Array<Ptr<iPropertyCollection>>& collections, const char16_t* secret) {
    guarded(kClass, u"ReadXMLFromBuffer(Collection Array)", [&] {
        m_repeatTag = u"";
        readBuffer(buffer, true, hasText(secret), secret);
        collectionsFromResults(collections);
    });
}

void CXMLReaderFunctions::ReadXMLFromBufferWithRepeatTag(const Array<unsigned char>& buffer, const char16_t* repeatTag,
                                                         Array<Ptr<CountedObject>>& objects, bool compressed,
                                                         bool final) {
    guarded(kClass, u"ReadXMLFromBufferWithRepeatTag", [&] {
        m_results.resize(0);
        if (hasText(repeatTag) || m_repeatTag.isEmpty()) {
            m_repeatTag = repeatTag != nullptr ? repeatTag : u"";
        }
        readBuffer(buffer, final, compressed, nullptr);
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

// ---- The top level of protocol documents

bool CXMLReaderFunctions::CopyTopLevelBuffer(const unsigned char* data, std::uint64_t length,
                                             Array<unsigned char>& topLevel, unsigned int& written,
                                             Array<unsigned char>& pending) {
    return guarded(kClass, u"CopyTopLevelBuffer", [&] {
        for (std::uint64_t i = 0; i < length; ++i) {
            const unsigned char byte = data[i];
            if (byte == kProtocolTag[pending.getSize()]) {
                pending.add(byte);
            } else {
                // The bytes matched so far are text after all; the byte that broke the match may
                // begin a new one.
                appendText(topLevel, written, pending.getSize() > 0 ? &pending[0] : nullptr, pending.getSize());
                pending.resize(0);
                if (byte == kProtocolTag[0]) {
                    pending.add(byte);
                } else {
                    appendText(topLevel, written, &byte, 1);
                }
            }
            if (pending.getSize() == kProtocolTagLength) {
                pending.resize(0);
                const std::string_view copied(written > 0 ? reinterpret_cast<const char*>(&topLevel[0]) : "", written);
                const std::size_t item = copied.find(kDatabaseItemStart);
                const std::size_t component = copied.find(kComponentStart);
                if (item != std::string_view::npos && (component == std::string_view::npos || item < component)) {
                    appendText(topLevel, written, kCloseDatabaseItem);
                }
                appendText(topLevel, written, kCloseData);
                return true;
            }
        }
        return false;
    });
}

void CXMLReaderFunctions::ReadTopLevelXMLFromBuffer(const Array<unsigned char>& buffer, Array<unsigned char>& topLevel,
                                                    bool compressed) {
    guarded(kClass, u"ReadTopLevelXMLFromBuffer", [&] {
        topLevel.resize(10000);
        unsigned int written = 0;
        Array<unsigned char> pending;
        CXMLByteArrayReadAdaptor bytes(buffer);
        LayeredSource layered(bytes, compressed, nullptr);
        unsigned char piece[4096];
        bool found = false;
        // Reading stops at the tag: the rest is neither read nor inflated.
        while (!found) {
            const int count = layered.source().Read(piece, static_cast<int>(sizeof(piece)));
            if (count <= 0) {
                break;
            }
            found = CopyTopLevelBuffer(piece, static_cast<std::uint64_t>(count), topLevel, written, pending);
        }
        if (!found) {
            appendText(topLevel, written, pending.getSize() > 0 ? &pending[0] : nullptr, pending.getSize());
        }
        topLevel.resize(written);
    });
}

void CXMLReaderFunctions::readTopLevelText(const char16_t* path, Array<unsigned char>& topLevel) {
    zqFile file;
    file.Open(path, 1, 2, true);
    unsigned int written = 0;
    bool databaseItem = false;
    char line[2048];
    int length = 0;
    while (file.ReadString(line, static_cast<int>(sizeof(line)), length) != nullptr) {
        const char* first = line;
        while (*first == '\t' || *first == '\n' || *first == '\v' || *first == '\f' || *first == '\r' ||
               *first == ' ') {
            ++first;
        }
        if (*first == '<') {
            if (startsWithNoCase(first, "<vlt:protocol>")) {
                if (databaseItem) {
                    appendText(topLevel, written, kCloseDatabaseItem);
                }
                appendText(topLevel, written, kCloseData);
                break;
            }
            databaseItem = databaseItem || startsWithNoCase(first, kDatabaseItemStart);
        }
        appendText(topLevel, written, line, static_cast<std::uint32_t>(length));
    }
    topLevel.resize(written);
}

void CXMLReaderFunctions::ReadTopLevelXMLFromFile(const char16_t* path, Array<unsigned char>& topLevel) {
    guarded(kClass, u"ReadTopLevelXMLFromFile", [&] {
        topLevel.resize(0);
        const WideString name(path);
        const bool encrypted =
            name.find(VLT_Ext_EncryptedXML) != WideString::npos || name.find(VLT_New_Ext_EncryptedXML) != WideString::npos;
        const bool compressed = name.find(VLT_Ext_CompressedXML) != WideString::npos;
        if (!encrypted && !compressed) {
            readTopLevelText(path, topLevel);
            return;
        }
        CXMLFileReadAdaptor file;
        file.SetContext(m_fileContext.get());
        file.Open(path, true);
        WideString secret;
        util::ConvertUTF8toString(secret, GetEncryptionSecret(), -1, true, false);
        LayeredSource layered(file, true, encrypted ? secret.c_str() : nullptr);
        unsigned int written = 0;
        Array<unsigned char> pending;
        unsigned char block[2048];
        bool found = false;
        while (!found) {
            const int count = layered.source().Read(block, static_cast<int>(sizeof(block)));
            if (count <= 0) {
                break;
            }
            found = CopyTopLevelBuffer(block, static_cast<std::uint64_t>(count), topLevel, written, pending);
        }
        if (!found) {
            appendText(topLevel, written, pending.getSize() > 0 ? &pending[0] : nullptr, pending.getSize());
        }
        topLevel.resize(written);
    });
}

void CXMLReaderFunctions::ReadTopLevelParameters(const Array<unsigned char>& buffer,
                                                 Ptr<iPropertyCollection>& parameters, bool compressed) {
    guarded(kClass, u"ReadTopLevelParameters", [&] {
        Array<unsigned char> topLevel;
        static_cast<iXMLReaderFunctions*>(this)->ReadTopLevelXMLFromBuffer(buffer, topLevel, compressed);
        Ptr<CountedObject> object;
        static_cast<iXMLReaderFunctions*>(this)->ReadXMLFromBuffer(topLevel, object, false, true, nullptr);
        if (object.get() != nullptr) {
            auto* component = static_cast<iComponentInfo*>(object->getAs(iComponentInfo::Tag()));
            parameters = component->getParameterValues();
        }
    });
}

}  // namespace kestrel

// kestrel::CXMLWriterFunctions: the element primitives, the text conventions and the buffered UTF-8
// output of the "vlt:" documents, and the whole-document writes.
#include "Xylem/XMLWriterFunctions.h"
#include "XylemCommon.h"

#include <cstring>
#include <memory>

#include "Xylem/ExportVersion.h"
#include "Xylem/XMLCompressedStream.h"
#include "Xylem/XMLDataWriter.h"
#include "Xylem/XMLStream.h"
#include "Xylem/XmlVocabulary.h"
#include "kestrel/Class.h"
#include "kestrel/Constants.h"
#include "kestrel/OnFailure.h"
#include "kestrelCore/CatchProtocol.h"
#include "kestrelCore/Exception.h"
#include "kestrelCore/ExceptionKinds.h"
#include "kestrelCore/Unicode.h"
#include "zqcore/SanitizePath.h"

namespace kestrel {

KESTREL_DEFINE_CLASS(CXMLWriterFunctions, VLT_XMLWriterFunctionsTag, iXMLWriterFunctions)

namespace {

constexpr const char16_t* kClass = u"CXMLWriterFunctions";
// The buffer goes to the sink once this many bytes wait, so that the next character always fits.
constexpr std::uint32_t kFlushThreshold = CXMLWriterFunctions::MaxBufSize - 10;

using kestrel::xylem_common::isHighSurrogate;
using kestrel::xylem_common::isLowSurrogate;

// The code point at text[i], advancing i past it. A surrogate that is not half of a pair, and the
// two non-characters U+FFFE and U+FFFF, become "?": XML cannot carry them, and a document holding
// them could not be read back.
std::uint32_t nextCodePoint(const char16_t* text, std::size_t& i) {
    const char16_t unit = text[i++];
    if (isHighSurrogate(unit)) {
        if (isLowSurrogate(text[i])) {
            const char16_t low = text[i++];
            return 0x10000u + ((static_cast<std::uint32_t>(unit) - 0xD800u) << 10) + (low - 0xDC00u);
        }
        return u'?';
    }
    if (isLowSurrogate(unit) || unit == 0xFFFE || unit == 0xFFFF) {
        return u'?';
    }
    return unit;
}

// The control characters that XML 1.0 cannot carry, written as a blank.
constexpr bool isIllegalControl(std::uint32_t c) { return c < 0x20 && c != 0x09 && c != 0x0A && c != 0x0D; }

// For each unit below 0x80, whether it is written as its own byte: in raw text every unit but the
// terminator and the line feed (CR LF), in escaped text also none of the entities' characters and
// none of the controls written as a blank. A run of such units is copied in one loop.
struct AsciiPlain {
    bool raw[0x80];
    bool escaped[0x80];
};

constexpr AsciiPlain makeAsciiPlain() {
    AsciiPlain plain{};
    for (std::uint32_t c = 0; c < 0x80; ++c) {
        plain.raw[c] = c != 0 && c != u'\n';
        plain.escaped[c] = plain.raw[c] && c != u'&' && c != u'<' && c != u'>' && c != u'"' && c != u'\'' &&
                           c != u'\r' && !isIllegalControl(c);
    }
    return plain;
}

constexpr AsciiPlain kAsciiPlain = makeAsciiPlain();

}  // namespace

CXMLWriterFunctions::CXMLWriterFunctions() : CXMLWriterFunctions(true) {}

CXMLWriterFunctions::CXMLWriterFunctions(bool writeMolAsCTab)
    : m_writeMolAsCTab(writeMolAsCTab), m_exportVersion(ExportVersion::CurrentVersionNumber()) {
    m_dataWriter = CXMLDataWriter::newInstance();
    AddToLeakDetector();
}

CXMLWriterFunctions::CXMLWriterFunctions(const CXMLWriterFunctions& other)
    : Object(other), iXMLWriterFunctions(other) {
    throw Exception(u"%ls", u"Unable to clone CXMLWriterFunctions");
}

CXMLWriterFunctions::~CXMLWriterFunctions() {
    guardedDestructor(kClass, [&] {
        m_documentEncrypt = nullptr;
        m_documentSink.reset();
        RemoveFromLeakDetector();
    });
}

void CXMLWriterFunctions::SetEncryptionSecret(const char* secret) {
    m_encryptionSecret = NarrowString(secret);
}

void CXMLWriterFunctions::SetEncryptionSecret(const char16_t* secret) {
    guarded(kClass, u"SetEncryptionSecret", [&] {
        if (secret == nullptr) {
            m_encryptionSecret = NarrowString();
            return;
        }
        util::ConvertStringtoUTF8(secret, m_encryptionSecret, -1, false);
    });
}

// ---- Whole documents

template <class Body>
void CXMLWriterFunctions::WriteDocument(CXMLWrite& sink, bool compressed, const char16_t* key, Body&& body) {
    std::unique_ptr<CXMLCompressAdaptor> compressing;
    std::unique_ptr<CXMLEncryptAdaptor> encrypting;
    CXMLWrite* target = &sink;
    if (compressed && key != nullptr && key[0] != 0) {
        encrypting = std::make_unique<CXMLEncryptAdaptor>(&sink, false, key);
        target = encrypting.get();
    } else if (compressed) {
        compressing = std::make_unique<CXMLCompressAdaptor>(&sink, false);
        target = compressing.get();
    }
    // A failed document leaves nothing behind for the next one: neither buffered bytes nor an
    // open element that would misplace its tags.
    OnFailure reset([&] { ResetDocument(); });
    m_sink = target;
    StartFile();
    body();
    EndFile();
    if (encrypting) {
        encrypting->Finish();
    }
    if (compressing) {
        compressing->Finish();
    }
    m_sink = nullptr;
}

void CXMLWriterFunctions::ResetDocument() {
    m_sink = nullptr;
    m_bufferLength = 0;
    m_depth = -1;
    m_startTagOpen = false;
    m_hasContent = false;
    m_namespacePending = false;
    m_dataDocOpen = false;
}

void CXMLWriterFunctions::WriteToFile(const char16_t* path, const CountedObject* object, bool compressed,
                                      const char16_t* key) {
    guarded(kClass, u"WriteToFile(countedobj)", [&] {
        CXMLFileWriteAdaptor file(path, compressed);
        file.SetSyncOnClose(m_syncOnClose);
        WriteDocument(file, compressed, key, [&] { m_dataWriter->WriteData(this, object); });
        file.Commit();
    });
}

void CXMLWriterFunctions::WriteToFile(const char16_t* path, const iPropertyCollection* collection, bool compressed,
                                      const char16_t* key) {
    guarded(kClass, u"WriteToFile(proplist)", [&] {
        CXMLFileWriteAdaptor file(path, compressed);
        file.SetSyncOnClose(m_syncOnClose);
        WriteDocument(file, compressed, key, [&] { m_dataWriter->WritePropertyCollection(this, collection); });
        file.Commit();
    });
}

void CXMLWriterFunctions::WriteToBuffer(Array<unsigned char>& buffer, const CountedObject* object, bool compressed,
                                        const char16_t* key) {
    guarded(kClass, u"WriteToBuffer(countedobj)", [&] {
        CXMLByteArrayWriteAdaptor bytes(buffer);
        WriteDocument(bytes, compressed, key, [&] { m_dataWriter->WriteData(this, object); });
    });
}

void CXMLWriterFunctions::WriteToBuffer(Array<unsigned char>& buffer, const iPropertyCollection* collection,
                                        bool compressed, const char16_t* key) {
    guarded(kClass, u"WriteToBuffer(proplist)", [&] {
        CXMLByteArrayWriteAdaptor bytes(buffer);
        WriteDocument(bytes, compressed, key, [&] { m_dataWriter->WritePropertyCollection(this, collection); });
    });
}

// ---- Documents written over several calls

void CXMLWriterFunctions::BeginDocument(std::unique_ptr<CXMLWrite> base, const char16_t* key, bool dataDocument) {
    FlushBuffer();
    m_sink = nullptr;
    m_documentEncrypt = nullptr;
    m_documentSink.reset();
    if (key != nullptr && key[0] != 0) {
        auto encrypting = std::make_unique<CXMLEncryptAdaptor>(base.get(), true, key);
        base.release();
        m_documentEncrypt = encrypting.get();
        m_documentSink = std::move(encrypting);
    } else {
        m_documentSink = std::move(base);
    }
    OnFailure reset([&] {
        ResetDocument();
        m_documentEncrypt = nullptr;
        m_documentSink.reset();
    });
    m_sink = m_documentSink.get();
    StartFile();
    if (dataDocument) {
        WriteDataDocHeader();
    }
}

void CXMLWriterFunctions::EndDocument(bool closeDataDocument) {
    if (m_sink == nullptr) {
        return;
    }
    OnFailure reset([&] {
        ResetDocument();
        m_documentEncrypt = nullptr;
        m_documentSink.reset();
    });
    if (closeDataDocument) {
        WriteDataDocClosing();
    }
    FlushBuffer();
    if (m_documentEncrypt != nullptr) {
        m_documentEncrypt->Finish();
    }
    m_documentEncrypt = nullptr;
    m_documentSink.reset();
    m_sink = nullptr;
}

void CXMLWriterFunctions::StartBuffer(Array<unsigned char>& buffer, const char16_t* key, bool dataDocument) {
    guarded(kClass, u"StartBuffer", [&] { BeginDocument(std::make_unique<CXMLByteArrayWriteAdaptor>(buffer), key, dataDocument); });
}

void CXMLWriterFunctions::AppendToBuffer(const CountedObject* object) {
    guarded(kClass, u"AppendToBuffer", [&] {
        if (m_sink != nullptr) {
            m_dataWriter->WriteData(this, object);
        }
    });
}

void CXMLWriterFunctions::StopBuffer(bool closeDataDocument) {
    guarded(kClass, u"StopBuffer", [&] { EndDocument(closeDataDocument); });
}

void CXMLWriterFunctions::StartFile(zqFile& file, const char16_t* key, bool dataDocument) {
    guarded(kClass, u"StartFile", [&] { BeginDocument(std::make_unique<CXMLFileWriteAdaptor>(file), key, dataDocument); });
}

void CXMLWriterFunctions::StartFile(Array<unsigned char>&) {
    guarded(kClass, u"StartFile", [] { throw NotImplementedException(u"Implement it yourself"); });
}

void CXMLWriterFunctions::AppendToOpenFile(zqFile& file, const CountedObject* object, bool) {
    guarded(kClass, u"AppendToOpenFile", [&] {
        if (m_sink != nullptr) {
            m_dataWriter->WriteData(this, object);
            return;
        }
        CXMLFileWriteAdaptor direct(file);
        OnFailure reset([&] { ResetDocument(); });
        m_sink = &direct;
        m_dataWriter->WriteData(this, object);
        FlushBuffer();
        m_sink = nullptr;
    });
}

void CXMLWriterFunctions::StopFile(zqFile& file, bool closeDataDocument) {
    guarded(kClass, u"StopFile", [&] {
        if (m_sink != nullptr) {
            EndDocument(closeDataDocument);
            return;
        }
        CXMLFileWriteAdaptor direct(file);
        OnFailure reset([&] { ResetDocument(); });
        m_sink = &direct;
        if (closeDataDocument) {
            WriteDataDocClosing();
        }
        FlushBuffer();
        m_sink = nullptr;
    });
}

// ---- Element primitives

void CXMLWriterFunctions::StartElement(const char16_t* name, const Array<WideString>& names,
                                       const Array<WideString>& values) {
    guarded(kClass, u"StartElement", [&] {
        if (m_startTagOpen) {
            WriteByte('>');
            WriteLineBreak();
        }
        WriteTabs(m_depth + 1);
        const char16_t* encoded = nullptr;
        EncodeElementName(name, encoded);
        WriteByte('<');
        WriteRaw(encoded);
        if (m_namespacePending) {
            m_namespacePending = false;
            WriteRaw(u" xmlns:vlt=\"");
            WriteRaw(ZQVLTNAMESPACEURI);
            WriteByte('"');
            m_shortcutGuids.clear();
        }
        for (std::uint32_t i = 0; i < names.getSize(); ++i) {
            const WideString& value = values[i];
            WriteByte(' ');
            WriteRaw(names[i].c_str());
            WriteByte('=');
            WriteByte('"');
            WriteEscapedXML(value.c_str());
            WriteByte('"');
        }
        m_startTagOpen = true;
        m_hasContent = false;
        ++m_depth;
    });
}

void CXMLWriterFunctions::StartEmptyElement(const char16_t* name) {
    guarded(kClass, u"StartEmptyElement", [&] {
        if (m_startTagOpen) {
            WriteByte('>');
            if (m_indent) {
                WriteLineBreak();
                WriteTabs(m_depth + 1);
            }
        } else if (m_indent) {
            WriteTabs(m_depth + 1);
        }
        const char16_t* encoded = nullptr;
        EncodeElementName(name, encoded);
        WriteByte('<');
        WriteRaw(encoded);
        m_startTagOpen = true;
        m_hasContent = false;
        ++m_depth;
    });
}

void CXMLWriterFunctions::WriteAttribute(const char16_t* name, const char16_t* value) {
    guarded(kClass, u"WriteAttribute", [&] {
        const char16_t* encoded = nullptr;
        EncodeElementName(name, encoded);
        WriteByte(' ');
        WriteRaw(encoded);
        WriteByte('=');
        WriteByte('"');
        WriteEscapedXML(value);
        WriteByte('"');
    });
}

void CXMLWriterFunctions::EndElement(const char16_t* name) {
    guarded(kClass, u"EndElement", [&] {
        --m_depth;
        if (m_startTagOpen) {
            WriteByte('/');
            WriteByte('>');
            if (m_indent) {
                WriteLineBreak();
            }
        } else {
            if (!m_hasContent && m_indent) {
                WriteTabs(m_depth + 1);
            }
            WriteByte('<');
            WriteByte('/');
            if (name != nullptr) {
                const char16_t* encoded = nullptr;
                EncodeElementName(name, encoded);
                WriteRaw(encoded);
            }
            WriteByte('>');
            if (m_indent) {
                WriteLineBreak();
            }
        }
        m_startTagOpen = false;
        m_hasContent = false;
    });
}

void CXMLWriterFunctions::SetFilePathSanitization(const char16_t* folder) {
    m_filePathSanitization = folder;
    SetWriterFlag(SanitizeFilePaths);
}

void CXMLWriterFunctions::Characters(const char16_t* text, bool escape) {
    guarded(kClass, u"Characters", [&] {
        if (text == nullptr || text[0] == 0) {
            return;
        }
        CloseStartTag();
        m_hasContent = true;
        if (IsWriterFlagSet(SanitizeFilePaths)) {
            WideString cleaned(text);
            zqSanitizePath::CleanTextString(cleaned, m_filePathSanitization.c_str(), nullptr);
            WriteText(cleaned.isNull() ? u"" : cleaned.c_str(), escape);
            return;
        }
        WriteText(text, escape);
    });
}

void CXMLWriterFunctions::WriteText(const char16_t* text, bool escape) {
    if (escape) {
        WriteEscapedXML(text);
    } else {
        WriteRaw(text);
    }
}

void CXMLWriterFunctions::CCharacters(const Array<char>& bytes) {
    guarded(kClass, u"CCharacters", [&] {
        if (bytes.getSize() == 0) {
            return;
        }
        CloseStartTag();
        m_hasContent = true;
        WriteEscapedXML(&bytes[0], bytes.getSize());
    });
}

void CXMLWriterFunctions::CDataSection(const char16_t* text) {
    guarded(kClass, u"Characters", [&] {
        if (text == nullptr || text[0] == 0) {
            return;
        }
        CloseStartTag();
        m_hasContent = true;
        WriteRaw(u"<![CDATA[");
        // "]]>" would end the section: it is split into two sections between "]]" and ">".
        for (std::size_t i = 0; text[i] != 0;) {
            if (text[i] == u']' && text[i + 1] == u']' && text[i + 2] == u'>') {
                WriteRaw(u"]]]]><![CDATA[>");
                i += 3;
                continue;
            }
            const std::uint32_t c = nextCodePoint(text, i);
            if (c == u'\n') {
                WriteLineBreak();
            } else {
                WriteBuffer(c);
            }
        }
        WriteRaw(u"]]>");
    });
}

bool CXMLWriterFunctions::EncodeElementName(const char16_t* name, const char16_t*& encoded) {
    return guarded(kClass, u"EncodeElementName", [&] {
        if (m_elementEncoding == EncodeNone) {
            encoded = name;
            return false;
        }
        m_encodedName = u"";
        bool changed = false;
        bool expectFirst = true;
        bool prefixSeen = false;
        // An illegal character: replaced by "_" or dropped.
        auto illegal = [&] {
            if (m_elementEncoding == EncodeUnderscore) {
                m_encodedName += u'_';
                return true;
            }
            if (m_elementEncoding == EncodeRemove) {
                return false;
            }
            throw Exception(u"%ls", u"Unrecognized encoding");
        };
        for (const char16_t* p = name != nullptr ? name : u""; *p != 0; ++p) {
            const char16_t c = *p;
            if (expectFirst) {
                if (LegalElementFirstChar(c)) {
                    m_encodedName += c;
                    expectFirst = false;
                } else {
                    changed = true;
                    if (illegal()) {
                        expectFirst = false;
                    }
                }
            } else if (c == u':' && !prefixSeen) {
                m_encodedName += c;
                prefixSeen = true;
                expectFirst = true;
            } else if (LegalElementChar(c)) {
                m_encodedName += c;
            } else {
                changed = true;
                illegal();
            }
        }
        if (expectFirst) {
            throw Exception(u"Invalid element name: %ls", name != nullptr ? name : u"");
        }
        encoded = m_encodedName.c_str();
        return changed;
    });
}

bool CXMLWriterFunctions::EncodeElementName(const char16_t* name, WideString& encoded) {
    const char16_t* text = nullptr;
    const bool changed = EncodeElementName(name, text);
    encoded = WideString(text);
    return changed;
}

bool CXMLWriterFunctions::AddShortcutGuid(const char16_t* guid) {
    return guarded(kClass, u"AddShortcutGuid", [&] {
        const WideString key(guid);
        if (m_shortcutGuids.find(key) != m_shortcutGuids.end()) {
            return false;
        }
        m_shortcutGuids.put(key, 1);
        return true;
    });
}

bool CXMLWriterFunctions::HasShortcutGuid(const char16_t* guid) const {
    return guarded(kClass, u"HasShortcutGuid", [&] {
        if (guid == nullptr || guid[0] == 0) {
            return false;
        }
        return m_shortcutGuids.find(WideString(guid)) != m_shortcutGuids.end();
    });
}

// ---- Document steps

void CXMLWriterFunctions::StartFile() {
    FlushBuffer();
    if (m_xmlHeader) {
        WriteRaw(u"<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n");
    }
    m_namespacePending = true;
}

void CXMLWriterFunctions::EndFile() {
    guarded(kClass, u"EndFile", [&] { FlushBuffer(); });
}

void CXMLWriterFunctions::FlushBuffer() {
    if (m_sink != nullptr && m_bufferLength > 0) {
        const std::uint32_t length = m_bufferLength;
        m_bufferLength = 0;
        m_sink->Write(m_buffer, static_cast<int>(length));
    }
}

// The sink takes the buffer once it holds the threshold; without a sink nothing can take it.
void CXMLWriterFunctions::BufferFull() {
    if (m_sink == nullptr) {
        // Nowhere to put the output: the elements are written only while a document is.
        m_bufferLength = 0;
        throw Exception(u"%ls", u"No XML document is being written");
    }
    FlushBuffer();
}

// Inline: it is the step of nearly every byte, and only this file's members call it.
inline void CXMLWriterFunctions::WriteByte(unsigned char c) {
    m_buffer[m_bufferLength++] = c;
    if (m_bufferLength >= kFlushThreshold) {
        BufferFull();
    }
}

// The bytes go out at the same points as one WriteByte per unit would send them: the copy stops
// where the buffer reaches the threshold.
inline std::size_t CXMLWriterFunctions::CopyPlainRun(const char16_t* text, const bool* plain) {
    unsigned char* out = m_buffer + m_bufferLength;
    const std::uint32_t room = kFlushThreshold - m_bufferLength;
    std::uint32_t n = 0;
    for (; n < room; ++n) {
        const char16_t unit = text[n];
        if (unit >= 0x80 || !plain[unit]) {
            break;
        }
        out[n] = static_cast<unsigned char>(unit);
    }
    m_bufferLength += n;
    if (m_bufferLength >= kFlushThreshold) {
        BufferFull();
    }
    return n;
}

void CXMLWriterFunctions::WriteBuffer(std::uint32_t c) {
    if (c < 0x80) {
        WriteByte(static_cast<unsigned char>(c));
        return;
    }
    unsigned char* out = m_buffer + m_bufferLength;
    if (c < 0x800) {
        out[0] = static_cast<unsigned char>(0xC0 | (c >> 6));
        out[1] = static_cast<unsigned char>(0x80 | (c & 0x3F));
        m_bufferLength += 2;
    } else if (c < 0x10000) {
        out[0] = static_cast<unsigned char>(0xE0 | (c >> 12));
        out[1] = static_cast<unsigned char>(0x80 | ((c >> 6) & 0x3F));
        out[2] = static_cast<unsigned char>(0x80 | (c & 0x3F));
        m_bufferLength += 3;
    } else {
        out[0] = static_cast<unsigned char>(0xF0 | (c >> 18));
        out[1] = static_cast<unsigned char>(0x80 | ((c >> 12) & 0x3F));
        out[2] = static_cast<unsigned char>(0x80 | ((c >> 6) & 0x3F));
        out[3] = static_cast<unsigned char>(0x80 | (c & 0x3F));
        m_bufferLength += 4;
    }
    if (m_bufferLength >= kFlushThreshold) {
        BufferFull();
    }
}

void CXMLWriterFunctions::WriteTabs(int count) {
    for (int i = 0; i < count; ++i) {
        WriteByte('\t');
    }
}

void CXMLWriterFunctions::WriteLineBreak() {
    WriteByte('\r');
    WriteByte('\n');
}

void CXMLWriterFunctions::CloseStartTag() {
    if (m_startTagOpen) {
        WriteByte('>');
        m_startTagOpen = false;
    }
}

void CXMLWriterFunctions::WriteRaw(const char16_t* text) {
    if (text == nullptr) {
        return;
    }
    for (std::size_t i = 0; text[i] != 0;) {
        i += CopyPlainRun(text + i, kAsciiPlain.raw);
        if (text[i] == 0) {
            break;
        }
        const std::uint32_t c = nextCodePoint(text, i);
        if (c == u'\n') {
            WriteLineBreak();
        } else {
            WriteBuffer(c);
        }
    }
}

void CXMLWriterFunctions::WriteEscapedXML(const char16_t* text) {
    guarded(kClass, u"WriteEscapedXML", [&] {
        if (text == nullptr) {
            return;
        }
        for (std::size_t i = 0; text[i] != 0;) {
            i += CopyPlainRun(text + i, kAsciiPlain.escaped);
            if (text[i] == 0) {
                break;
            }
            const std::uint32_t c = nextCodePoint(text, i);
            switch (c) {
            case u'&': WriteRaw(u"&amp;"); break;
            case u'<': WriteRaw(u"&lt;"); break;
            case u'>': WriteRaw(u"&gt;"); break;
            case u'"': WriteRaw(u"&quot;"); break;
            case u'\'': WriteRaw(u"&apos;"); break;
            case u'\r': WriteRaw(u"&#xd;"); break;
            case u'\n': WriteLineBreak(); break;
            default: WriteBuffer(isIllegalControl(c) ? u' ' : c); break;
            }
        }
    });
}

void CXMLWriterFunctions::WriteEscapedXML(const char* bytes, std::uint32_t length) {
    guarded(kClass, u"WriteEscapedXML", [&] {
        for (std::uint32_t i = 0; i < length && bytes[i] != 0; ++i) {
            const auto c = static_cast<unsigned char>(bytes[i]);
            switch (c) {
            case '&': WriteRaw(u"&amp;"); break;
            case '<': WriteRaw(u"&lt;"); break;
            case '>': WriteRaw(u"&gt;"); break;
            case '"': WriteRaw(u"&quot;"); break;
            case '\'': WriteRaw(u"&apos;"); break;
            case '\r': WriteRaw(u"&#xd;"); break;
            case '\n': WriteLineBreak(); break;
            default: WriteBuffer(c >= 0x80 || isIllegalControl(c) ? u' ' : c); break;
            }
        }
    });
}

void CXMLWriterFunctions::WriteDataDocHeader() {
    guarded(kClass, u"WriteDataDocHeader", [&] {
        StartElement(ZQDATADOCTAG, Array<WideString>(), Array<WideString>());
        m_dataDocOpen = true;
    });
}

void CXMLWriterFunctions::WriteDataDocClosing() {
    guarded(kClass, u"WriteDataDocClosing", [&] {
        if (m_dataDocOpen) {
            EndElement(ZQDATADOCTAG);
            m_dataDocOpen = false;
        }
    });
}

bool CXMLWriterFunctions::LegalElementFirstChar(char16_t c) {
    return (c >= u'A' && c <= u'Z') || c == u'_' || (c >= u'a' && c <= u'z') || (c >= 0xC0 && c <= 0xD6) ||
           (c >= 0xD8 && c <= 0xF6) || (c >= 0xF8 && c <= 0x2FF) || (c >= 0x370 && c <= 0x37D) ||
           (c >= 0x37F && c <= 0x1FFF) || (c >= 0x200C && c <= 0x200D) || (c >= 0x2070 && c <= 0x218F) ||
           (c >= 0x2C00 && c <= 0x2FEF) || (c >= 0x3001 && c <= 0xD7FF) || (c >= 0xF900 && c <= 0xFDCF) ||
           (c >= 0xFDF0 && c <= 0xFFFD);
}

bool CXMLWriterFunctions::LegalElementChar(char16_t c) {
    return LegalElementFirstChar(c) || c == u'-' || c == u'.' || (c >= u'0' && c <= u'9') || c == 0xB7 ||
           (c >= 0x300 && c <= 0x36F) || (c >= 0x203F && c <= 0x2040);
}

}  // namespace kestrel

// CWsdlParser::XMLParser and the document entry points of CWsdlParser: documents read into node
// trees, and the compressed form of the WSDL file kept with a component.
#include <sys/stat.h>

#include <cstring>
#include <exception>
#include <utility>

#include "WsdlText.h"
#include "kestrel/Throw.h"
#include "kestrelCore/CatchProtocol.h"
#include "kestrelCore/Exception.h"
#include "kestrelCore/ExceptionKinds.h"
#include "kestrelCore/Unicode.h"
#include "zqbaseclient/BaseNode.h"
#include "zqbaseclient/WsdlParser.h"
#include "zqcore/Compress.h"
#include "zqcore/File.h"

using kestrel::guarded;
using wsdl::kWsdlClass;

namespace {

constexpr const char16_t* kParserClass = u"CWsdlParser::XMLParser";
// The compressor's settings for the kept WSDL: fast, gzip-framed.
constexpr int kZipLevel = 1;
// The most decompressAll takes from the decompressor per turn, and so the most by which a text can
// pass MaxDocumentBytes before it is refused.
constexpr std::uint32_t kZipPiece = 16384;

// The size of a regular file, -1 for anything else: a FIFO or a device would block the reader or
// never end, so only regular files are documents.
std::int64_t regularFileSize(const char16_t* path) {
    // An empty regular file gives 0, not -1, so it passes the size tests in parse and is refused
    // later, when expat finds no root element.
    kestrel::NarrowString narrow;
    kestrel::util::ConvertStringtoUTF8(path, narrow, -1, false);
    struct stat status {};
    if (narrow.c_str() == nullptr || ::stat(narrow.c_str(), &status) != 0 || !S_ISREG(status.st_mode)) {
        return -1;
    }
    return static_cast<std::int64_t>(status.st_size);
}

[[noreturn]] void tooLarge(const char16_t* path) {
    throw kestrel::Exception(u"The file %ls is larger than the %u bytes a document may have", path,
                             CWsdlParser::MaxDocumentBytes);
}

void appendBytes(CWsdlParser::Bytes& out, const void* data, std::uint32_t count) {
    if (count > 0) {
        out.append(static_cast<const unsigned char*>(data), count);
    }
}

// The result is built in a local and moved at the end, so out keeps its old content if Compress
// throws.
void compressAll(const CWsdlParser::Bytes& input, CWsdlParser::Bytes& out) {
    CWsdlParser::Bytes result;
    zqCompress(kZipLevel, true, false).Compress(result, input);
    out = std::move(result);
}

// Inflates at most MaxDocumentBytes: a small input may stand for an enormous text.
void decompressAll(const CWsdlParser::Bytes& input, CWsdlParser::Bytes& out) {
    out.resize(0);
    // This has to precede the loop, because &input[0] needs at least one byte.
    if (input.getSize() == 0) {
        throw kestrel::Exception(u"The compressed data is damaged: %hs", "no data");
    }
    zqCompress decompressor(kZipLevel, true, false);
    CWsdlParser::Bytes piece;
    piece.resize(kZipPiece);
    int status = zqCompress::StatusOutputFull;
    // Each turn passes the whole input again and takes up to kZipPiece further bytes, so the one
    // decompressor has to carry the stream's state between turns. A text of 40000 bytes arrives as
    // 16384, 16384 and 7232.
    while (status == zqCompress::StatusOutputFull) {
        std::uint32_t produced = 0;
        status = decompressor.DecompressStream(&input[0], input.getSize(), &piece[0], kZipPiece, produced);
        // The test comes before the append, so out never holds more than MaxDocumentBytes; a text
        // of exactly that size is accepted. The sum is 64 bits wide so that it cannot wrap.
        if (static_cast<std::uint64_t>(out.getSize()) + produced > CWsdlParser::MaxDocumentBytes) {
            throw kestrel::Exception(u"The decompressed WSDL would exceed %u bytes", CWsdlParser::MaxDocumentBytes);
        }
        appendBytes(out, &piece[0], produced);
    }
    // The loop ends on any status but StatusOutputFull, so a cut-off stream is told from a
    // complete one only here.
    if (status != zqCompress::StatusStreamEnd || !decompressor.IsStreamComplete()) {
        throw kestrel::Exception(u"The compressed data is damaged: %hs", "unexpected end of data");
    }
}

}  // namespace

// ---- XMLParser

CWsdlParser::XMLParser::XMLParser() = default;

// The copy takes the tree, the text and the depth, but neither other's expat parser nor an
// exception kept in m_pending. prepare() creates a parser for it if it has none.
CWsdlParser::XMLParser::XMLParser(const XMLParser& other)
    : kestrel::CExpatImpl(),
      root(other.root),
      current(other.current),
      rawText(other.rawText),
      m_depth(other.m_depth) {}

CWsdlParser::XMLParser& CWsdlParser::XMLParser::operator=(const XMLParser& other) {
    return guarded(kParserClass, u"operator=", [&]() -> XMLParser& {
        // Without this test, assigning an object to itself would destroy its own parser.
        if (this != &other) {
            rawText = other.rawText;
            root = other.root;
            current = other.current;
            m_depth = other.m_depth;
            // The copied tree is not the one this expat parser was reading.
            Destroy();
        }
        return *this;
    });
}

CWsdlParser::XMLParser::~XMLParser() = default;

// Runs first in both parse overloads. An existing parser is used again, and m_pending is cleared
// so that an exception from an earlier parse is not rethrown for this one.
void CWsdlParser::XMLParser::prepare() {
    if (!HasParser() && !Create()) {
        throw kestrel::MemoryException(1, 0);
    }
    m_pending = nullptr;
}

// Feeds expat the bytes already placed in the buffer from GetBuffer. A failure can come from a
// handler or from expat itself; the handler's kept exception goes first, because it says more than
// expat's report of a stopped parse.
void CWsdlParser::XMLParser::parsePiece(int length, bool isFinal, kestrel::ExpatBlocks* blocks) {
    if (blocks != nullptr ? ParseBlock(*blocks, length, isFinal) : ParseBuffer(length, isFinal)) {
        return;
    }
    if (m_pending) {
        std::rethrow_exception(std::exchange(m_pending, nullptr));
    }
    throw kestrel::Exception(u"Parse error: %hs", GetErrorString());
}

// Streams the file through expat, whose callbacks build the tree while the pieces are fed. A
// second document needs reset() first: after a complete parse root is still set but current is
// null, so a new root element would have no node to join.
CWsdlParser::NodeRef CWsdlParser::XMLParser::parse(const char16_t* path) {
    return guarded(kParserClass, u"parse", [&] {
        prepare();
        const std::int64_t size = regularFileSize(path);
        if (size < 0) {
            throw kestrel::Exception(u"Unable to open file %ls: not a readable file", wsdl::orEmpty(path));
        }
        if (size > static_cast<std::int64_t>(MaxDocumentBytes)) {
            tooLarge(path);
        }
        zqFile file;
        file.Open(path, zqFile::ModeRead, zqFile::EncodingUTF8, true);
        std::uint64_t total = 0;
        kestrel::ExpatBlocks blocks;
        for (bool isFinal = false; !isFinal;) {
            const int block = blocks.next();
            void* buffer = GetBuffer(block);
            if (buffer == nullptr) {
                // Gives expat the chance to report an error of its own, which parsePiece throws;
                // only if there is none is the missing buffer treated as lack of memory.
                parsePiece(0, false);
                throw kestrel::MemoryException(1, block);
            }
            const std::uint32_t count = file.Read(buffer, static_cast<std::uint32_t>(block));
            // The empty read is still passed on, as a final piece of length 0, so that expat can
            // report elements left open. A 10-byte file read at once takes two turns: 10 bytes not
            // final, then 0 bytes final.
            isFinal = count == 0;
            total += count;
            // The file may grow while it is read.
            if (total > MaxDocumentBytes) {
                tooLarge(path);
            }
            // Copied before parsePiece, since expat may reuse the buffer afterwards. These are the
            // bytes getZippedWsdl compresses.
            appendBytes(rawText, buffer, count);
            parsePiece(static_cast<int>(count), isFinal, &blocks);
        }
        file.Close();
        return root;
    });
}

// Parses the document as one final piece. rawText is not filled here, so after this overload alone
// getZippedWsdl returns false.
CWsdlParser::NodeRef CWsdlParser::XMLParser::parse(const Bytes& bytes) {
    return guarded(kParserClass, u"parse", [&] {
        prepare();
        const std::uint32_t size = bytes.getSize();
        if (size > MaxDocumentBytes) {
            throw kestrel::Exception(u"The document is larger than the %u bytes a document may have",
                                     MaxDocumentBytes);
        }
        // An empty input asks for one byte but passes length 0, so it ends as a parse error and
        // &bytes[0] is never touched.
        void* buffer = GetBuffer(size > 0 ? static_cast<int>(size) : 1);
        if (buffer == nullptr) {
            parsePiece(0, false);
            throw kestrel::MemoryException(1, static_cast<int>(size));
        }
        if (size > 0) {
            std::memcpy(buffer, &bytes[0], size);
        }
        parsePiece(static_cast<int>(size), true);
        return root;
    });
}

// The text is inflated completely before parsing starts, so damaged data throws without adding a
// node.
CWsdlParser::NodeRef CWsdlParser::XMLParser::parseZippedWsdl(const Bytes& bytes) {
    return guarded(kParserClass, u"parseZippedWsdl", [&] {
        Bytes text;
        decompressAll(bytes, text);
        return parse(text);
    });
}

bool CWsdlParser::XMLParser::getZippedWsdl(Bytes& out) const {
    return guarded(kParserClass, u"getZippedWsdl", [&] {
        if (rawText.getSize() == 0) {
            return false;
        }
        compressAll(rawText, out);
        return true;
    });
}

// The parser is dropped because expat cannot take a second document once it has finished one; the
// next prepare() creates another.
void CWsdlParser::XMLParser::reset() {
    guarded(kParserClass, u"reset", [&] {
        Destroy();
        root = nullptr;
        current = nullptr;
        rawText.resize(0);
        m_depth = 0;
        m_pending = nullptr;
    });
}

// The element's node is complete, name and attributes, before it joins the tree.
void CWsdlParser::XMLParser::startElementImpl(const char* name, const char** attributes) {
    guarded(kParserClass, u"startElementImpl", [&] {
        // m_depth counts the elements now open, not those seen. With a limit of 3, elements
        // entered at depth 0, 1 and 2 pass and one nested in the third throws, while siblings add
        // nothing.
        if (m_depth >= MaxElementDepth) {
            throw kestrel::Exception(u"The document nests elements more than %u deep", MaxElementDepth);
        }
        const NodeRef node(CBaseNode::newInstance());
        Text text;
        kestrel::util::ConvertUTF8toString(text, name, -1, true, false);
        node->setName(text.c_str());
        if (attributes != nullptr && attributes[0] != nullptr) {
            kestrel::iPropertyCollection* properties = node->getProperties();
            Text value;
            // Names and values alternate up to a closing null: name, A, type, B, null defines two
            // properties in two turns.
            for (const char** pair = attributes; pair[0] != nullptr; pair += 2) {
                kestrel::util::ConvertUTF8toString(text, pair[0], -1, true, false);
                kestrel::util::ConvertUTF8toString(value, pair[1], -1, true, false);
                properties->define(text.c_str(), value.c_str(), 0);
            }
        }
        if (root.get() == nullptr) {
            root = node;
        } else {
            current->appendChild(node.get());
        }
        current = node;
        ++m_depth;
    });
}

void CWsdlParser::XMLParser::endElementImpl() {
    guarded(kParserClass, u"endElementImpl", [&] {
        if (current.get() == nullptr) {
            kestrel::throwNullDereference();
        }
        // Closing the root element leaves current null and m_depth at 0.
        current = current->findParent();
        --m_depth;
    });
}

// An error may not cross expat's frames: it is kept, the parse stopped, and parsePiece passes it
// on unchanged once expat has returned.
void CWsdlParser::XMLParser::OnStartElement(const char* name, const char** attributes) {
    try {
        startElementImpl(name, attributes);
    } catch (...) {
        m_pending = std::current_exception();
        Stop();
    }
}

void CWsdlParser::XMLParser::OnEndElement(const char*) {
    try {
        endElementImpl();
    } catch (...) {
        m_pending = std::current_exception();
        Stop();
    }
}

void CWsdlParser::XMLParser::OnCharacterData(const char*, int) { charHandlerImpl(); }

// ---- CWsdlParser: documents

CWsdlParser::CWsdlParser() = default;

CWsdlParser::~CWsdlParser() = default;

void CWsdlParser::Parse(const char16_t* path) {
    guarded(kWsdlClass, u"Parse", [&] {
        // Set before the parse, so it names the new path even if the parse throws; root and
        // parsedWsdl change only on success.
        wsdlUrl = path;
        root = xmlParser.parse(path);
        parsedWsdl = true;
    });
}

// Unlike the overload for a path, this leaves wsdlUrl and parsedWsdl as they were.
void CWsdlParser::Parse(const Bytes& bytes) {
    guarded(kWsdlClass, u"Parse", [&] { root = xmlParser.parse(bytes); });
}

void CWsdlParser::ParseZippedWsdl(const Bytes& bytes) {
    guarded(kWsdlClass, u"ParseZippedWsdl", [&] { root = xmlParser.parseZippedWsdl(bytes); });
}

bool CWsdlParser::GetZippedWsdl(Bytes& out) const {
    return guarded(kWsdlClass, u"GetZippedWsdl", [&] { return xmlParser.getZippedWsdl(out); });
}

// The prefix tables have to be emptied between documents because GetDefinitionsInfo only adds to
// them. The tree is held both here and in xmlParser, so both references are dropped; wsdlUrl is
// kept.
void CWsdlParser::Reset() {
    guarded(kWsdlClass, u"Reset", [&] {
        root = nullptr;
        wsdlPrefixes.resize(0);
        soapPrefixes.resize(0);
        xsdPrefixes.resize(0);
        soapEncodingPrefix = u"";
        occursText = u"";
        lastAtomicType = u"";
        schemas.resize(0);
        externalSchemas.resize(0);
        schemasBuilt = false;
        parsedWsdl = false;
        xmlParser.reset();
    });
}

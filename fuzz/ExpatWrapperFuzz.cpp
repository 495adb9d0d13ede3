// Fuzz harness: any bytes read by the expat wrapper with every callback switched on: elements,
// text, instructions, comments, CDATA, the default callback, external entities (answered as
// handled or refused), encodings expat does not know (filled in as a single-byte encoding),
// namespace and document type declarations; inside each callback the event's byte count and input
// context are read, and the parse may be reset and run again.
//
// Option byte: bit 0 two pieces; bit 1 a namespace separator; bit 2 the encoding given as
// ISO-8859-1; bit 3 the default callback without expansion; bit 4 external entities refused;
// bit 5 a reset and a second read of the same bytes; bit 6 the callbacks fail at the byte
// position of the second byte. Second byte: where the pieces split, or where the callbacks fail.
#include <algorithm>
#include <cstring>

#include "FuzzSupport.h"
#include "kestrel/ExpatImpl.h"
#include "kestrelCore/Exception.h"

namespace {

class EveryCallback final : public kestrel::CExpatImpl {
public:
    bool expand = true;
    bool entitiesHandled = true;
    int failAt = -1;
    std::size_t seen = 0;

    void OnStartElement(const char* name, const char** attributes) override {
        look(name);
        for (const char** pair = attributes; pair != nullptr && pair[0] != nullptr; pair += 2) {
            look(pair[0]);
            look(pair[1]);
        }
    }
    void OnEndElement(const char* name) override { look(name); }
    void OnCharacterData(const char* data, int length) override { lookAt(data, length); }
    void OnProcessingInstruction(const char* target, const char* data) override {
        look(target);
        look(data);
    }
    void OnComment(const char* data) override { look(data); }
    void OnStartCdataSection() override { look(nullptr); }
    void OnEndCdataSection() override { look(nullptr); }
    void OnDefault(const char* data, int length) override { lookAt(data, length); }
    bool OnExternalEntityRef(const char* context, const char* base, const char* systemID,
                             const char* publicID) override {
        look(context);
        look(base);
        look(systemID);
        look(publicID);
        return entitiesHandled;
    }
    bool OnUnknownEncoding(const char* name, XML_Encoding* info) override {
        look(name);
        for (int i = 0; i < 256; ++i) {
            info->map[i] = i < 0x80 ? i : -1;
        }
        info->data = nullptr;
        info->convert = nullptr;
        info->release = nullptr;
        return true;
    }
    void OnStartNamespaceDecl(const char* prefix, const char* uri) override {
        look(prefix);
        look(uri);
    }
    void OnEndNamespaceDecl(const char* prefix) override { look(prefix); }
    void OnXmlDecl(const char* version, const char* encoding, bool) override {
        look(version);
        look(encoding);
    }
    void OnStartDoctypeDecl(const char* name, const char* systemID, const char* publicID, bool) override {
        look(name);
        look(systemID);
        look(publicID);
    }
    void OnEndDoctypeDecl() override { look(nullptr); }

protected:
    void OnPostCreate() override {
        EnableElementHandler();
        EnableCharacterDataHandler();
        EnableProcessingInstructionHandler();
        EnableCommentHandler();
        EnableCdataSectionHandler();
        EnableDefaultHandler(true, expand);
        EnableExternalEntityRefHandler();
        EnableUnknownEncodingHandler();
        EnableNamespaceDeclHandler();
        EnableXmlDeclHandler();
        EnableDoctypeDeclHandler();
    }

private:
    // Every text is read to its end, and the event's bytes through the input context.
    void look(const char* text) {
        if (text != nullptr) {
            seen += std::strlen(text);
        }
        lookAt(nullptr, 0);
    }
    void lookAt(const char* data, int length) {
        for (int i = 0; i < length; ++i) {
            seen += static_cast<unsigned char>(data[i]) != 0 ? 1 : 0;
        }
        int offset = 0;
        int size = 0;
        const char* context = GetInputContext(&offset, &size);
        const int count = GetCurrentByteCount();
        if (context != nullptr && offset >= 0 && count > 0 && offset + count <= size) {
            seen += static_cast<unsigned char>(context[offset + count - 1]);
        }
        if (failAt >= 0 && GetCurrentByteIndex() >= failAt) {
            throw kestrel::Exception(u"failed at byte %d", failAt);
        }
    }
};

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    vltfuzz::Input input(data, size);
    const unsigned char mode = input.takeByte();
    const unsigned char second = input.takeByte();
    const char* text = reinterpret_cast<const char*>(input.rest());
    const std::size_t length = input.restSize();
    EveryCallback parser;
    parser.expand = (mode & 8) == 0;
    parser.entitiesHandled = (mode & 16) == 0;
    parser.failAt = (mode & 64) != 0 ? second : -1;
    vltfuzz::refusedIsFine([&] {
        if (!parser.Create((mode & 4) != 0 ? "ISO-8859-1" : nullptr, (mode & 2) != 0 ? "|" : nullptr)) {
            return;
        }
        for (int pass = 0; pass < ((mode & 32) != 0 ? 2 : 1); ++pass) {
            if (pass == 1 && !parser.Reset()) {
                return;
            }
            const std::size_t first = (mode & 1) != 0 ? std::min<std::size_t>(second, length) : length;
            if (parser.Parse(text, static_cast<int>(first), first == length) && first < length) {
                parser.Parse(text + first, static_cast<int>(length - first), true);
            }
            // Where the parse stands, also after a failure.
            parser.GetErrorString();
            parser.GetCurrentLineNumber();
            parser.GetCurrentColumnNumber();
        }
    });
    return 0;
}

// Fuzz harness: two protocol documents from outside read by the XML reader and compared, every
// item then written as text. Whatever the documents hold (members and pipes of any shape, missing
// or repeated ids, shortcuts, parameters of any kind), the comparison ends and the texts are made.
//
// Option byte: bit 0 the client option (subprotocols loaded through the provider are prepared for
// display); bit 1 the provider answers every reference with the right document's protocol (else
// there is no provider); bit 2 the texts put the left side first. The rest is the left document up
// to the first 0 byte, then the right document.
#include "FuzzSupport.h"
#include "ParametersLinked.h"
#include "Xylem/XMLReaderFunctions.h"
#include "XylemClient/ProtocolDiffing.h"
#include "kestrel/Array.h"
#include "kestrel/Class.h"
#include "kestrel/ObjPtr.h"
#include "kestrel/Ptr.h"
#include "kestrel/iComponentInfo.h"
#include "kestrel/iComponentInfoProvider.h"

namespace {

// Answers every reference with the same component.
class OneComponentProvider final : public kestrel::iComponentInfoProvider {
    KESTREL_CLASS(OneComponentProvider, kestrel::kNoPool)

    static OneComponentProvider* make(kestrel::iComponentInfo* component) {
        OneComponentProvider* made = newInstance();
        made->m_component = component;
        return made;
    }

    void findComponentInfo(const char16_t*, kestrel::Ptr<kestrel::iComponentInfo>& info, int) override {
        info = m_component;
    }
    void findComponentInfoAndPath(const char16_t*, kestrel::Ptr<kestrel::iComponentInfo>&, kestrel::WideString&,
                                  int) override {
        throw kestrel::Exception(u"Not Implemented");
    }

private:
    OneComponentProvider() = default;
    OneComponentProvider(const OneComponentProvider&) = default;
    ~OneComponentProvider() override = default;

    kestrel::Ptr<kestrel::iComponentInfo> m_component;
};

KESTREL_DEFINE_CLASS(OneComponentProvider, "Fuzz.OneComponentProvider", kestrel::iComponentInfoProvider)

kestrel::Ptr<kestrel::iProtocolInfo> protocolOf(const unsigned char* data, std::size_t size) {
    kestrel::Array<unsigned char> bytes;
    bytes.append(data, static_cast<std::uint32_t>(size));
    kestrel::ObjPtr<kestrel::CXMLReaderFunctions> reader(kestrel::CXMLReaderFunctions::newInstance());
    reader->SetReferenceResolutionHandling(0, nullptr);
    kestrel::Ptr<kestrel::CountedObject> object;
    reader->ReadXMLFromBuffer(bytes, object, false, true, nullptr);
    if (object.get() == nullptr) {
        return kestrel::Ptr<kestrel::iProtocolInfo>();
    }
    return kestrel::Ptr<kestrel::iProtocolInfo>(
        static_cast<kestrel::iProtocolInfo*>(object->findAs(kestrel::iProtocolInfo::Tag())));
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    vltfuzz::keepParameterCollectionsLinked();
    vltfuzz::Input input(data, size);
    const unsigned char mode = input.takeByte();
    const std::string leftDocument = input.takeUntilZero();
    vltfuzz::refusedIsFine([&] {
        const kestrel::Ptr<kestrel::iProtocolInfo> left =
            protocolOf(reinterpret_cast<const unsigned char*>(leftDocument.data()), leftDocument.size());
        const kestrel::Ptr<kestrel::iProtocolInfo> right = protocolOf(input.rest(), input.restSize());
        if (left.get() == nullptr || right.get() == nullptr) {
            return;
        }
        kestrel::Ptr<OneComponentProvider> provider;
        if ((mode & 2) != 0) {
            provider = OneComponentProvider::make(
                static_cast<kestrel::iComponentInfo*>(right->getAs(kestrel::iComponentInfo::Tag())));
        }
        CProtocolDiffing::ProtocolDiffs result;
        CProtocolDiffing::compareProtocols(left.get(), right.get(), result, mode & 1, provider.get());
        kestrel::WideString text;
        for (std::uint32_t i = 0; i < result.getSize(); ++i) {
            result[i]->DumpMessage(text, left.get(), right.get(), 0, (mode & 4) != 0 ? 1 : 0);
        }
    });
    return 0;
}

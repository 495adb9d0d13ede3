// CWsdlDefinitions: a loading job's method definitions read from its folder and cached.
#include "grids/model/WsdlDefinitions.h"

#include "Farwire2/XmldbSoap.h"
#include "Xylem/XMLReaderFunctions.h"
#include "connection/model/RemoteSoapHolder.h"
#include "connection/model/ServerConnection.h"
#include "connection/model/WyvNetUtils.h"
#include "grids/model/WsdlJobRules.h"
#include "kestrel/Array.h"
#include "kestrel/iComponentInfo.h"
#include "kestrel/iAuthentication.h"
#include "zqcore/File.h"

namespace {

// Component references resolved in every way the reader knows, through the given database.
constexpr int kResolveDefinitionReferences = 255;
// Also the test for the end of the file: a read that brings less than this is the last. A file of
// 2500 bytes comes as 1024, 1024 and 452; one of 2048 needs a third read that brings nothing.
constexpr std::uint32_t kDefinitionPiece = 1024;

// Gives the map an ordered key; a null text becomes an empty one, since a standard string cannot
// be built from a null pointer.
std::u16string wsdlDefinitionText(const kestrel::WideString& text) {
    return text.c_str() != nullptr ? std::u16string(text.c_str()) : std::u16string();
}

}  // namespace

kestrel::Ptr<kestrel::iComponentInfo> CWsdlDefinitions::Find(CQNServerConnection* connection, const Text& jobId,
                                                             const Text& service, const Text& port,
                                                             const Text& method) {
    if (port.isEmpty() || method.isEmpty()) {
        return {};
    }
    // The key names neither job nor service, so the cache must be cleared between loads; otherwise
    // a port and method of the same names would get the earlier job's definition.
    const Text key = wsdljob::DefinitionKey(port, method);
    const auto cached = m_cache.find(wsdlDefinitionText(key));
    // Looked up before the job and connection are checked, so a cached definition is answered
    // without either.
    if (cached != m_cache.end()) {
        return cached->second;
    }
    if (jobId.isEmpty() || connection == nullptr) {
        return {};
    }
    const Text path = wsdljob::DefinitionPath(connection->GetRootAddress(), connection->GetUserName(), jobId, service, key);
    kestrel::Ptr<kestrel::iComponentInfo> definition = read(connection, path);
    // A null result is not cached, so a file that could not be opened is tried again at the next
    // call.
    if (definition.get() != nullptr) {
        m_cache[wsdlDefinitionText(key)] = definition;
    }
    return definition;
}

void CWsdlDefinitions::Clear() { m_cache.clear(); }

// Reads the whole file into memory, closes it and then parses the buffer.
kestrel::Ptr<kestrel::iComponentInfo> CWsdlDefinitions::read(CQNServerConnection* connection, const Text& path) {
    kestrel::Ptr<kestrel::iFileContext> context;
    CWyvNetUtils::CreateFileContext(connection, context);
    // The context is prepared for this path before the file gets it and is opened.
    CWyvNetUtils::SetSendSessionToOwnServer(context.get(), connection, path.c_str());
    zqFile file;
    file.SetContext(context.get());
    if (!file.Open(path.c_str(), zqFile::ModeRead | zqFile::ModeBinary, 0, false)) {
        return {};
    }
    kestrel::Array<unsigned char> bytes;
    unsigned char piece[kDefinitionPiece];
    for (;;) {
        const std::uint32_t count = file.Read(piece, kDefinitionPiece);
        for (std::uint32_t i = 0; i < count; ++i) {
            bytes.add(piece[i]);
        }
        if (count < kDefinitionPiece) {
            break;
        }
    }
    file.Close();
    if (bytes.getSize() == 0) {
        return {};
    }
    // Declared before the reader, which is given its address: locals are destroyed in reverse
    // order, so the database outlives the reader.
    const RemoteXmldbHolder database(connection);
    kestrel::ObjPtr<kestrel::CXMLReaderFunctions> reader(kestrel::CXMLReaderFunctions::newInstance());
    reader->SetReferenceResolutionHandling(kResolveDefinitionReferences, &database.get());
    kestrel::Ptr<kestrel::CountedObject> object;
    reader->ReadXMLFromBuffer(bytes, object, false, true, nullptr);
    auto* component = object.get() != nullptr
                          ? static_cast<kestrel::iComponentInfo*>(object->findAs(kestrel::iComponentInfo::Tag()))
                          : nullptr;
    if (component == nullptr) {
        return {};
    }
    // Done once, before the caller caches the component, so cached definitions are already in the
    // displayed form.
    component->ConvertErrorHandlingParamsForUIDisplay();
    return kestrel::Ptr<kestrel::iComponentInfo>(component);
}

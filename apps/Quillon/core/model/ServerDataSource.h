// iServerDataReader: the reads of stored data objects from a server's protocol database for one
// operation; ServerDataSource opens one; CXmldbDataReader reads through a database client; the
// property-list XML of data objects read with the XML library's reader.
#pragma once

#include <functional>
#include <memory>

#include "kestrel/Array.h"
#include "kestrel/Ptr.h"

class CXmldbSoap;
namespace kestrel {
class CountedObject;
struct iPropertyCollection;
}

// A reader holds what its reads need (the lent database client) until it is destroyed, so that one
// build borrows the client once and gives it back on every path.
class iServerDataReader {
public:
    virtual ~iServerDataReader() = default;
    // The data object read as a property collection; a missing or empty object leaves the pointer
    // as it was.
    virtual void LoadData(const char16_t* name, kestrel::Ptr<kestrel::iPropertyCollection>& collection) = 0;
    // The stored bytes (an XML document); an unknown name gives none.
    virtual void GetDataObject(const char16_t* name, kestrel::Array<unsigned char>& xml) = 0;
};

// Opens a reader on the primary server. With no server connected it fails with the server list's
// kestrel::InvalidIndexException (0, -1).
using ServerDataSource = std::function<std::unique_ptr<iServerDataReader>()>;

// The reads passed to a database client that the caller keeps alive while the reader is used.
class CXmldbDataReader : public iServerDataReader {
public:
    explicit CXmldbDataReader(CXmldbSoap& client) : m_client(client) {}
    void LoadData(const char16_t* name, kestrel::Ptr<kestrel::iPropertyCollection>& collection) override;
    void GetDataObject(const char16_t* name, kestrel::Array<unsigned char>& xml) override;

private:
    CXmldbSoap& m_client;
};

namespace serverdata {

// The stored bytes read by the XML reader (made by its class tag) as a property list; failures of
// the reader pass on.
void ReadPropertyList(const kestrel::Array<unsigned char>& xml, kestrel::Ptr<kestrel::iPropertyCollection>& collection);
// The stored bytes read as whatever object the document holds; failures of the reader pass on.
void ReadObject(const kestrel::Array<unsigned char>& xml, kestrel::Ptr<kestrel::CountedObject>& object);

}  // namespace serverdata

// The two documents of a launch: the protocol, read from a file or the protocol database and
// changed by the -p and -P settings, and the launch options carrying the -d settings.
#pragma once

#include <iosfwd>

#include "kestrel/Array.h"
#include "kestrel/BaseString.h"

class CXmldbSoap;

namespace kestrel {
struct iComponentInfoProvider;
}

namespace cadence {

struct RunSettings;

// Where a protocol that is not a file comes from: the component's XML and its path in the
// protocol database; false when the database holds no such component.
class iComponentSource {
public:
    virtual ~iComponentSource() = default;
    virtual bool fetch(const char16_t* name, kestrel::Array<unsigned char>& bytes, kestrel::WideString& path) = 0;
    // What resolves the references of a protocol being read; none reads them unresolved.
    virtual kestrel::iComponentInfoProvider* provider() { return nullptr; }
};

// The server's protocol database as the source: the compressed XML of the newest version.
class DatabaseSource final : public iComponentSource {
public:
    explicit DatabaseSource(CXmldbSoap& database) : m_database(database) {}
    bool fetch(const char16_t* name, kestrel::Array<unsigned char>& bytes, kestrel::WideString& path) override;
    kestrel::iComponentInfoProvider* provider() override;

private:
    CXmldbSoap& m_database;
};

// The protocol's XML with the parameter settings applied. A protocol that cannot be read or found
// prints its "ERROR:" line and throws the same text.
void ReadProtocol(iComponentSource* database, const RunSettings& settings, kestrel::Array<unsigned char>& bytes,
                  std::ostream& out);

// The launch options as property-list XML. gui is false whenever the run leaves after the launch;
// a non-empty temporary folder becomes "ClientTempDirectory".
void BuildLaunchOptions(const RunSettings& settings, bool gui, const char16_t* temporaryFolder,
                        kestrel::Array<unsigned char>& bytes);

}  // namespace cadence

// CSessionSettings: one server's configuration, loaded lazily through the locator's direct read.
#include "Farwire2/SessionSettings.h"
#include "ClientSupport.h"

#include "Farwire2/LocatorSoap.h"
#include "kestrel/CText.h"
#include "kestrel/Constants.h"
#include "kestrelCore/CatchProtocol.h"
#include "kestrelCore/ListParsing.h"
#include "kestrelCore/NumberText.h"
#include "kestrelCore/Unicode.h"

// Keeps the name-to-value table of a server configuration and answers typed questions about it. A
// locator endpoint enters through a constructor or ResetEndpoint, which drops the old state and
// loads the table. GetSetting repeats the load as long as none has succeeded, and the Boolean,
// number and named accessors read through it. A load that fails throws nothing to the caller: the
// lookup goes on with what is there, and the reason waits in m_lastConfigError.
KESTREL_DEFINE_CLASS(CSessionSettingsHashWrapper, "Veltrane.CSessionSettingsHashWrapper.1", kestrel::CountedObject)
KESTREL_DEFINE_CLASS(CSessionSettings, "Veltrane.CSessionSettings.1", kestrel::Object)

namespace {

const char16_t* const kClass = u"CSessionSettings";
using Farwire2::kBuckets;

// Turns empty text into null, so a caller has one test for "nothing to report".
const char16_t* orNone(const kestrel::WideString& text) { return text.isEmpty() ? nullptr : text.c_str(); }

}  // namespace

CSessionSettingsHashWrapper::CSessionSettingsHashWrapper() : m_map(kBuckets) {}

// The counted base is built afresh instead of copied from the other object, so the copy starts
// with its own reference count. The map gets the other's bucket count first and then its entries.
CSessionSettingsHashWrapper::CSessionSettingsHashWrapper(const CSessionSettingsHashWrapper& other)
    : kestrel::CountedObject(), m_map(other.m_map.getBucketCount()) {
    m_map = other.m_map;
}

CSessionSettings::CSessionSettings() = default;

CSessionSettings::CSessionSettings(const CSessionSettings& other)
    : kestrel::Object(other),
      m_table(other.m_table),
      m_lastConfigError(other.m_lastConfigError),
      m_initialized(other.m_initialized),
      m_locatorEndpoint(other.m_locatorEndpoint),
      m_sessionId(other.m_sessionId) {}

// Takes a session text or a bare locator endpoint and drops the part up to the first "||". The
// session id before the bars is not stored here; the caller sets it afterwards.
CSessionSettings::CSessionSettings(const char16_t* locatorEndpoint) {
    kestrel::guarded(kClass, u"CSessionSettings(locator endpoint)", [&] {
        const char16_t* endpoint = locatorEndpoint != nullptr ? locatorEndpoint : u"";
        const std::u16string text(endpoint);
        const std::size_t bars = text.find(u"||");
        const std::u16string locator = bars == std::u16string::npos ? text : text.substr(bars + 2);
        if (!locator.empty()) {
            ResetEndpoint(locator.c_str());
        }
    });
}

CSessionSettings& CSessionSettings::operator=(const CSessionSettings& other) {
    return kestrel::guarded(kClass, u"operator =", [&]() -> CSessionSettings& {
        if (this != &other) {
            m_table = other.m_table;
            m_lastConfigError = other.m_lastConfigError;
            m_initialized = other.m_initialized;
            m_locatorEndpoint = other.m_locatorEndpoint;
            m_sessionId = other.m_sessionId;
        }
        return *this;
    });
}

CSessionSettings::~CSessionSettings() = default;

void CSessionSettings::ResetEndpoint(const char16_t* locatorEndpoint) {
    kestrel::guarded(kClass, u"ResetEndpoint", [&] {
        const char16_t* endpoint = locatorEndpoint != nullptr ? locatorEndpoint : u"";
        // kestrel::compare is true for equal texts, unlike compareNoCase, which gives 0 for them.
        // The same endpoint keeps the table and the session id, and costs no new read from the
        // locator.
        if (kestrel::compare(endpoint, m_locatorEndpoint.c_str() != nullptr ? m_locatorEndpoint.c_str() : u"")) {
            return;
        }
        // Reset has to come before the assignment, because it clears the endpoint too. It also
        // clears m_initialized, without which LoadConfiguration would return at once. The session
        // id is lost here, so callers that need it set it again afterwards.
        Reset();
        m_locatorEndpoint = endpoint;
        LoadConfiguration();
    });
}

void CSessionSettings::Reset() {
    kestrel::guarded(kClass, u"Reset", [&] {
        m_initialized = false;
        m_table = nullptr;
        m_lastConfigError = u"";
        m_locatorEndpoint = u"";
        m_sessionId = u"";
    });
}

// Const because lookups trigger it. It does nothing once a load has succeeded or while there is no
// endpoint; after a failed load the next lookup asks the locator again.
void CSessionSettings::LoadConfiguration() const {
    m_lastConfigError = u"";
    if (m_initialized || m_locatorEndpoint.isEmpty()) {
        return;
    }
    try {
        kestrel::NarrowString endpoint;
        kestrel::util::ConvertStringtoUTF8(m_locatorEndpoint, endpoint);
        // A load fills a new table instead of the old one, so entries that a copy of this object
        // may still point to do not change under it.
        m_table = CSessionSettingsHashWrapper::newInstance();
        CLocatorSoap::GetConfigurationSettingsDirect(m_table->m_map, endpoint.c_str());
        // Both endpoints, this one and the file endpoint below, are required. A reply without
        // either counts as a failed load, although the table it filled stays in place.
        if (m_table->m_map.find(kestrel::WideString(VLT_XMLDBENDPOINT)) == m_table->m_map.end()) {
            throw kestrel::Exception(u"Missing SOAP XMLDBEndPoint setting");
        }
        if (m_table->m_map.find(kestrel::WideString(VLT_FILEENDPOINT)) == m_table->m_map.end()) {
            throw kestrel::Exception(u"Missing SOAP FileEndPoint setting");
        }
        // Set last, after the read and both checks, so that an exception on the way leaves the
        // object open to another attempt.
        m_initialized = true;
    } catch (kestrel::Exception& e) {
        m_lastConfigError = e.getErrorMessageBlock(u"\n");
    } catch (...) {
        m_lastConfigError = u"Error while loading SOAP configuration";
    }
}

// Gives null for a null name, for a setting that is absent and when no table could be made. The
// text belongs to the table: copy it before a reset or another load replaces that table.
const char16_t* CSessionSettings::GetSetting(const char16_t* name) const {
    return kestrel::guarded(kClass, u"GetSetting", [&]() -> const char16_t* {
        LoadConfiguration();
        if (m_table.get() == nullptr || name == nullptr) {
            return nullptr;
        }
        const auto found = m_table->m_map.find(kestrel::WideString(name));
        return found == m_table->m_map.end() ? nullptr : found->getValue().c_str();
    });
}

// A missing setting reaches the conversion as null, so the conversion's answer for null is the
// default of the Boolean accessors below. The integer and double versions work the same way.
bool CSessionSettings::GetBooleanSetting(const char16_t* name) const {
    return kestrel::util::stringToBoolean(GetSetting(name));
}

int CSessionSettings::GetIntegerSetting(const char16_t* name) const { return kestrel::util::stringToInt(GetSetting(name)); }

double CSessionSettings::GetDoubleSetting(const char16_t* name) const {
    return kestrel::util::stringToDouble(GetSetting(name));
}

// A setting that is present but empty counts as not filled, just like a missing one.
bool CSessionSettings::GetStringSettingIsFilled(const char16_t* name) const {
    const char16_t* value = GetSetting(name);
    return value != nullptr && value[0] != 0;
}

// Null means that the last load attempt left no error. A later GetSetting clears or replaces the
// text, so read it right after the lookup that failed.
const char16_t* CSessionSettings::GetLastConfigError() const { return orNone(m_lastConfigError); }

// One of the two entries a successful load guarantees; the other is the file endpoint. The
// remaining accessors can return null even on a loaded configuration.
const char16_t* CSessionSettings::GetXmldbEndPoint() const { return GetSetting(VLT_XMLDBENDPOINT); }
const char16_t* CSessionSettings::GetFileEndPoint() const { return GetSetting(VLT_FILEENDPOINT); }
const char16_t* CSessionSettings::GetLogEndPoint() const { return GetSetting(VLT_LOGENDPOINT); }
const char16_t* CSessionSettings::GetUploadEndpoint() const { return GetSetting(VLT_UPLOADENDPOINT); }
const char16_t* CSessionSettings::GetDownloadEndpoint() const { return GetSetting(VLT_DOWNLOADENDPOINT); }
const char16_t* CSessionSettings::GetExchangeServerHost() { return GetSetting(VLT_EXCHANGESERVERHOST); }
const char16_t* CSessionSettings::GetPublicationServer() const { return GetSetting(VLT_PublicationServer); }
const char16_t* CSessionSettings::GetServerRoot() const { return GetSetting(VLT_ROOT); }
// The two roots are named the other way round from what their accessors say; callers rely on it.
const char16_t* CSessionSettings::GetServerLocalRoot() const { return GetSetting(VLT_SharedPublicDir); }
const char16_t* CSessionSettings::GetServerRemoteUsageRoot() const { return GetSetting(VLT_LOCALROOT); }
const char16_t* CSessionSettings::GetServerOS() const { return GetSetting(VLT_ServerOS); }
const char16_t* CSessionSettings::GetServerVersion() const { return GetSetting(VLT_SERVERVERSION); }
const char16_t* CSessionSettings::GetSSLRoot() const { return GetSetting(VLT_SSLROOT); }
const char16_t* CSessionSettings::GetQueueNames() const { return GetSetting(VLT_GridEngineNames); }
const char16_t* CSessionSettings::GetValidationProtocol() const { return GetSetting(VLT_ValidationProtocol); }
const char16_t* CSessionSettings::GetValidationRulesPath() const { return GetSetting(VLT_ValidationRules); }
const char16_t* CSessionSettings::GetAuthMethod() const { return GetSetting(VLT_AuthMethod); }
int CSessionSettings::GetMaxGridFailures() const { return GetIntegerSetting(VLT_GRIDFAILURELIMIT); }
int CSessionSettings::GetMaxGridJobs() const { return GetIntegerSetting(VLT_GRIDJOBLIMIT); }
int CSessionSettings::GetMaxJobsAllowed() const { return GetIntegerSetting(VLT_MAXJOBSALLOWED); }
int CSessionSettings::GetMaxJobsPerUser() const { return GetIntegerSetting(VLT_MAXJOBSPERUSER); }
int CSessionSettings::GetMaxSubprotocolJobsAllowed() const { return GetIntegerSetting(VLT_SUBPROTOCOLJOBLIMIT); }
bool CSessionSettings::GetAuthenticate() const { return GetBooleanSetting(VLT_USEAUTHENTICATION); }
bool CSessionSettings::GetImpersonate() const { return GetBooleanSetting(VLT_USEIMPERSONATION); }
bool CSessionSettings::AllowSPNEGO() const { return GetBooleanSetting(VLT_Auth_AllowSPNEGO); }
bool CSessionSettings::GetCompressionIsSupported() const { return GetBooleanSetting(VLT_ConfigTokensModDeflate); }
bool CSessionSettings::IsInLoadBalancer() const { return GetBooleanSetting(VLT_LoadBalancedConfig); }
bool CSessionSettings::IsUsingSessionService() const { return GetBooleanSetting(VLT_SEND_SESSION_AS_KEY); }
bool CSessionSettings::IsXMLDBReadOnly() const { return GetBooleanSetting(VLT_ReadOnlyXMLDB); }
// Whatever text is filled in counts as a cluster, the word "NONE" included; IsGrid below treats
// that word as no grid.
bool CSessionSettings::IsInCluster() const { return GetStringSettingIsFilled(VLT_CLUSTERMETHOD); }

bool CSessionSettings::IsGrid() const {
    const char16_t* type = GetSetting(VLT_GridEngineType);
    // compareNoCase gives 0 for equal texts, so "None" and "NONE" both mean no grid, while another
    // filled-in name means there is one.
    return type != nullptr && type[0] != 0 && kestrel::compareNoCase(type, u"NONE") != 0;
}

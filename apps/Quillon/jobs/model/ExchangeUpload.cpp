// CExchangeUpload: the copy of a protocol to the exchange server.
#include "jobs/model/ExchangeUpload.h"

#include <chrono>
#include <random>
#include <string>
#include <utility>

#include "Farwire2/XmldbSoap.h"
#include "connection/model/RemoteSoapHolder.h"
#include "connection/model/ServerConnection.h"
#include "core/model/RegistryKeys.h"
#include "kestrelCore/Exception.h"
#include "kestrelCore/UrlCoding.h"
#include "zqcore/Settings.h"

namespace exchangeupload {

kestrel::WideString ProtocolPath(const kestrel::WideString& path) {
    std::u16string text = path.c_str() != nullptr ? path.c_str() : u"";
    for (char16_t& c : text) {
        if (c == u'\\') {
            c = u'/';
        }
    }
    return kestrel::WideString(text.c_str());
}

kestrel::WideString UploadLocation(const kestrel::WideString& protocolPath, std::uint32_t number) {
    const std::u16string path = protocolPath.c_str() != nullptr ? protocolPath.c_str() : u"";
    const std::size_t slash = path.find_last_of(u"/\\");
    const std::u16string name = slash == std::u16string::npos ? path : path.substr(slash + 1);
    const std::string digits = std::to_string(number);
    std::u16string location = u"uploads/";
    location.append(digits.begin(), digits.end());
    location += u"/" + name + u".qnxml";
    return kestrel::WideString(location.c_str());
}

kestrel::WideString ContributionAddress(const kestrel::WideString& host, const kestrel::WideString& location) {
    std::u16string address = u"https://";
    address += host.c_str() != nullptr ? host.c_str() : u"";
    address += u"/exchange/browse#action:share&filename:";
    address += kestrel::util::urlEncode(location.c_str() != nullptr ? location.c_str() : u"", false, false).c_str();
    return kestrel::WideString(address.c_str());
}

kestrel::WideString UploadCredential() {
    zqSettingValue value;
    const kestrel::WideString key = CQNRegistryKeys::GetInstance().GetSectionKey(u"Options");
    if (!zqSettings::GetValue(key.c_str(), u"ExchangeUploadAuthorization", value)) {
        return kestrel::WideString(u"");
    }
    return kestrel::WideString(value.text.c_str());
}

}  // namespace exchangeupload

CExchangeUpload::CExchangeUpload(CQNServerConnection* connection, kestrel::WideString host,
                                 kestrel::WideString protocolPath, kestrel::WideString credential)
    : m_connection(connection), m_host(std::move(host)), m_path(std::move(protocolPath)),
      m_credential(std::move(credential)) {}

void CExchangeUpload::Detach() { m_attached = false; }

bool CExchangeUpload::DoUpload(kestrel::WideString& location, kestrel::WideString& error) {
    const auto ticks = std::chrono::duration_cast<std::chrono::milliseconds>(
        std::chrono::steady_clock::now().time_since_epoch());
    std::mt19937 random(static_cast<std::mt19937::result_type>(ticks.count()));
    return DoUpload(static_cast<std::uint32_t>(random()), location, error);
}

bool CExchangeUpload::DoUpload(std::uint32_t number, kestrel::WideString& location, kestrel::WideString& error) {
    error = kestrel::WideString(u"");
    location = exchangeupload::UploadLocation(m_path, number);
    try {
        const RemoteXmldbHolder database(m_connection.get());
        CXmldbSoap::TextMap headers(31);
        if (!m_credential.isEmpty()) {
            headers.put(kestrel::WideString(u"Authorization"), m_credential);
        }
        database->UploadComponentToRemoteQNServer(m_path.c_str(), m_host.c_str(), location.c_str(), headers, 3);
    } catch (kestrel::Exception& e) {
        // The client keeps the header values out of its messages.
        error = kestrel::WideString(e.getErrorMessageBlock(u"\r\n"));
        e.catchClass(u"CShareToExchangeDialog", u"DoUpload");
        if (error.isEmpty()) {
            error = kestrel::WideString(u"Unknown error during upload operation");
        }
    } catch (...) {
        error = kestrel::WideString(u"Unknown error during upload operation");
    }
    return error.isEmpty();
}

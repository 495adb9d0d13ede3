#pragma once
// Canned answers of the stand-in in the tests: the configuration settings, messages and faults.
#include <string>
#include <utility>
#include <vector>

namespace Farwire2Test {

using Settings = std::vector<std::pair<std::string, std::string>>;

inline std::string configurationReply(const Settings& settings) {
    std::string items;
    for (const auto& [name, value] : settings) {
        items += "<item><name>" + name + "</name><values SOAP-ENC:arrayType=\"xsd:string[1]\"><item>" + value +
                 "</item></values></item>";
    }
    return "<vlt:GetConfigurationSettingsResponse><settings SOAP-ENC:arrayType=\"vlt:NameValuePair[" +
           std::to_string(settings.size()) + "]\">" + items + "</settings></vlt:GetConfigurationSettingsResponse>";
}

inline std::string messagesReply(const std::string& message) {
    return "<vlt:GetMessagesResponse><messages SOAP-ENC:arrayType=\"xsd:string[1]\"><item>" + message +
           "</item></messages></vlt:GetMessagesResponse>";
}

inline std::string faultReply(const std::string& detail) {
    return "<SOAP-ENV:Fault><faultcode>SOAP-ENV:Server</faultcode><faultstring>Server failed</faultstring><detail>" +
           detail + "</detail></SOAP-ENV:Fault>";
}

}  // namespace Farwire2Test

// CLocatorSoap: the client of the server's locator service. For now its direct configuration read,
// which needs no locator object and no session.
#pragma once

#include "kestrel/BaseString.h"
#include "kestrel/HashMap.h"

class CLocatorSoap {
public:
    // Reads the server's configuration settings from the locator at the endpoint (UTF-8) into the
    // map: each setting's name in upper case with its first value, merged into what the map holds.
    // A dropped connection or end of input is tried again twice, 200 ms apart; then, or on any other
    // failure, SoapException "soap_call_vlt__GetConfigurationSettings() failed".
    static void GetConfigurationSettingsDirect(kestrel::HashMapNoCase<kestrel::WideString, kestrel::WideString>& map,
                                               const char* endpoint);
};

// CLogSoap: the client of the server's log service, which records finished jobs in the server's
// job log.
#pragma once

#include "Farwire2/SoapBase.h"
#include "kestrel/BaseString.h"
#include "zqcore/LckFileHandler.h"

class CLogSoap : public CSoapBase {
    KESTREL_CLASS(CLogSoap, kestrel::kNoPool)

public:
    // At the endpoint; the session id is the session text before any "||"; own settings loaded from
    // the locator endpoint.
    CLogSoap(const char16_t* endpoint, const char16_t* sessionText, const char16_t* locatorEndpoint);
    // At the endpoint, on a copy of the settings.
    CLogSoap(const char16_t* endpoint, const char16_t* sessionId, const CSessionSettings& settings);
    // Refused: "Unable to clone CLogSoap".
    CLogSoap(const CLogSoap& other);

    // Sends the job's lock-file record as the server's 18 named items.
    void LogJob(const zqLckFileHandler::LckContent& record);
    // The server's hardware address; empty when the server cannot be asked.
    void GetHWAddress(kestrel::WideString& address);

protected:
    // On the process-wide settings, at their log endpoint ("LOGENDPOINT"); made by newInstance.
    CLogSoap();

    void ListMethods(MethodMap& methods) const override;
    // Assumes nothing: the map is left as it is.
    void GetDefaultMethods(MethodMap& methods) const override;

private:
    void initializeStructure();
};

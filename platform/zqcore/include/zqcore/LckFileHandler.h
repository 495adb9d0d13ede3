// zqLckFileHandler::LckContent: the record of a job's lock file, as the job log takes it.
#pragma once

#include <cstdint>

#include "kestrel/Array.h"
#include "kestrel/BaseString.h"

class zqLckFileHandler {
public:
    struct LckContent {
        std::uint8_t usesImpersonation = 0;
        std::uint8_t noLog = 0;
        std::int32_t pid = 0;
        std::int32_t protocolVersion = 0;
        std::int32_t runResult = 0;
        std::uint32_t elapsedTime = 0;
        std::int32_t maxCpus = 0;
        kestrel::WideString startDate;
        kestrel::WideString startTime;
        kestrel::WideString runnerEndpoint;
        kestrel::WideString protocolName;
        kestrel::WideString logJobName;
        kestrel::WideString componentPath;
        kestrel::WideString jobId;
        kestrel::WideString serverVersion;
        kestrel::WideString serverName;
        kestrel::WideString authenticationMethod;
        kestrel::Array<kestrel::WideString> packagesUsed;
    };
};

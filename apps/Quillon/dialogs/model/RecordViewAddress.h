// RecordViewAddress: the address of the server's page that shows the data record at which a run failed.
#pragma once

#include "kestrel/BaseString.h"

class RecordViewAddress {
public:
    static constexpr const char16_t* ErrorDataRecordCacheId = u"JobError_DR";

    // "<base>/checkpt/recview.htm?user=<user>&jobid=<job>&cacheid=JobError_DR&compattr=unused;2;0:0;
    // &displayattr=1;2;10;1;;1". The user name and the job id are percent-encoded, so that a name
    // with "&" or "=" cannot add or change a query field.
    static kestrel::WideString Build(const kestrel::WideString& base, const kestrel::WideString& user,
                                     const kestrel::WideString& jobId);
    // UTF-8 percent-encoding of everything but letters, digits and "-._~".
    static kestrel::WideString Encode(const kestrel::WideString& text);
};

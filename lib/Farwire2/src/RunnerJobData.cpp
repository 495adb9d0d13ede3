// CRunnerSoap: the job-data channel: data messages read from and sent to a running job.
#include <cstring>

#include "Farwire2/RunnerSoap.h"
#include "ClientSupport.h"
#include "kestrelCore/CatchProtocol.h"
#include "kestrelCore/Unicode.h"
#include "soapH.h"

namespace {

const char16_t* const kClass = u"CRunnerSoap";

using Farwire2::utf8;

}  // namespace

void CRunnerSoap::GetJobData(const char16_t* jobId, const char16_t* messageFormat,
                             kestrel::Array<unsigned char>& bytes) {
    kestrel::guarded(kClass, u"GetJobData", [&] {
        checkEndpoint();
        const kestrel::NarrowString job = utf8(jobId);
        const kestrel::NarrowString format = utf8(messageFormat);
        xsd__base64Binary reply;
        callService(
            kClass, u"GetJobData", u"soap_call_vlt__GetJobData() failed",
            [&](soap* context, const char* endpoint, char* session) {
                return soap_call_vlt__GetJobData(context, endpoint, nullptr, session, const_cast<char*>(job.c_str()),
                                                 const_cast<char*>(format.c_str()), &reply);
            },
            [&] {
                bytes.resize(0);
                if (reply.__ptr != nullptr && reply.__size > 0) {
                    bytes.assign(reply.__ptr, static_cast<std::uint32_t>(reply.__size));
                }
            });
    });
}

void CRunnerSoap::PutJobData(const char16_t* jobId, const char16_t* messageFormat,
                             const kestrel::Array<unsigned char>& bytes) {
    kestrel::guarded(kClass, u"PutJobData", [&] {
        checkEndpoint();
        const kestrel::NarrowString job = utf8(jobId);
        const kestrel::NarrowString format = utf8(messageFormat);
        CallOptions options;
        options.retryOnEndOfFile = false;
        callService(
            kClass, u"PutJobData", u"soap_call_vlt__PutJobData() failed",
            [&](soap* context, const char* endpoint, char* session) {
                xsd__base64Binary message;
                message.soap = context;
                message.Resize(static_cast<int>(bytes.getSize()));
                if (bytes.getSize() > 0) {
                    std::memcpy(message.__ptr, &bytes[0], bytes.getSize());
                }
                vlt__EmptyResponse reply;
                return soap_call_vlt__PutJobData(context, endpoint, nullptr, session, const_cast<char*>(job.c_str()),
                                                 const_cast<char*>(format.c_str()), &message, reply);
            },
            [] {});
    });
}

// Fuzz harness: a reply of the server read by a call stub of each result kind (text, flag, number,
// object, response structure filled in place, the empty response), on a context with the message
// layer's read limits; the record element of the SQL log-on and the nested job information too.
//
// Option byte: bits 0-3 the stub (below); bit 4 the rest is the whole HTTP answer rather than the
// XML body of a 200 answer.
#include "FuzzSupport.h"
#include "LoopbackTransport.h"
#include "Farwire2/MessageContext.h"
#include "soapH.h"

namespace {

char* text(const char* literal) { return const_cast<char*>(literal); }

void call(soap* s, unsigned stub) {
    switch (stub % 12) {
    case 0: {
        char* sessionID = nullptr;
        soap_call_vlt__Login(s, nullptr, "", text("u"), text("p"), text("{qn4} Cadence"), text("1"), nullptr,
                             sessionID);
        break;
    }
    case 1: {
        bool exists = false;
        soap_call_vlt__DoesFileExist(s, nullptr, "", text("s"), text("a"), exists);
        break;
    }
    case 2: {
        int type = 0;
        soap_call_vlt__GetFileInfo(s, nullptr, "", text("s"), text("a"), type);
        break;
    }
    case 3: {
        NameValuePairArray settings;
        soap_call_vlt__GetConfigurationSettings(s, nullptr, "", &settings);
        break;
    }
    case 4: {
        FileDataArray contents;
        soap_call_vlt__GetFolderContents(s, nullptr, "", text("s"), text("a"), &contents);
        break;
    }
    case 5: {
        xsd__base64Binary data;
        soap_call_vlt__DownloadFile(s, nullptr, "", text("s"), text("a"), &data);
        break;
    }
    case 6: {
        vlt__ServerConfigResponse config;
        soap_call_vlt__GetServerConfig(s, nullptr, "", text("s"), 0, config);
        break;
    }
    case 7: {
        vlt__CheckQuillonClientVersionResponse info;
        soap_call_vlt__CheckQuillonClientVersion(s, nullptr, "", text("1"), info);
        break;
    }
    case 8: {
        vlt__EmptyResponse result;
        soap_call_vlt__DeleteFile(s, nullptr, "", text("s"), text("a"), result);
        break;
    }
    case 9: {
        vlt__SQLLoginResult result;
        soap_call_vlt__TestLogin2(s, nullptr, "", text("s"), nullptr, result);
        break;
    }
    case 10: {
        vlt__GetJobInfoResponse info;
        soap_call_vlt__GetJobInfo(s, nullptr, "", text("s"), text("j"), info);
        break;
    }
    default: {
        JobArray jobs;
        soap_call_vlt__GetAllJobs(s, nullptr, "", text("s"), text("c"), 0, &jobs);
        break;
    }
    }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    vltfuzz::Input input(data, size);
    const unsigned char mode = input.takeByte();
    const std::string reply(reinterpret_cast<const char*>(input.rest()), input.restSize());
    soap context;
    Farwire2::prepareMessageContext(&context);
    Farwire2Test::LoopbackTransport transport(&context);
    if ((mode & 16) != 0) {
        transport.replyRaw(reply);
    } else {
        transport.reply(reply);
    }
    call(&context, mode & 15);
    soap_destroy(&context);
    soap_end(&context);
    return 0;
}

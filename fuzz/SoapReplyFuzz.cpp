// Fuzz harness: a reply of the server read by the call stub of any declared operation (text, flag,
// number, object, array, response structure filled in place, the empty response), on a context with
// the message layer's read limits.
//
// Option byte: bits 0-3 one of the first twelve stubs (below; 12-15 count again from the first);
// bit 4 the rest is the whole HTTP answer rather than the XML body of a 200 answer; bit 5 byte 2
// chooses the operation instead, in the name order of the golden calls.
#include <iterator>
#include <map>
#include <string>

#include "FuzzSupport.h"
#include "GoldenCalls.h"
#include "LoopbackTransport.h"
#include "Farwire2/MessageContext.h"
#include "soapH.h"

namespace {

// One of each result kind; the corpus files without bit 5 were written for these.
const char* const kFirstStubs[] = {
    "Login", "DoesFileExist", "GetFileInfo", "GetConfigurationSettings", "GetFolderContents",
    "DownloadFile", "GetServerConfig", "CheckQuillonClientVersion", "DeleteFile", "TestLogin2",
    "GetJobInfo", "GetAllJobs"};

const std::map<std::string, Farwire2Test::GoldenCall>& calls() {
    static const auto table = Farwire2Test::goldenCalls();
    return table;
}

const Farwire2Test::GoldenCall& chosenCall(unsigned char mode, vltfuzz::Input& input) {
    if ((mode & 32) == 0) {
        return calls().at(kFirstStubs[(mode & 15) % std::size(kFirstStubs)]);
    }
    auto entry = calls().begin();
    std::advance(entry, input.takeByte() % calls().size());
    return entry->second;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    vltfuzz::Input input(data, size);
    const unsigned char mode = input.takeByte();
    const Farwire2Test::GoldenCall& call = chosenCall(mode, input);
    const std::string reply(reinterpret_cast<const char*>(input.rest()), input.restSize());
    soap context;
    Farwire2::prepareMessageContext(&context);
    Farwire2Test::LoopbackTransport transport(&context);
    if ((mode & 16) != 0) {
        transport.replyRaw(reply);
    } else {
        transport.reply(reply);
    }
    call(&context, nullptr);
    soap_destroy(&context);
    soap_end(&context);
    return 0;
}

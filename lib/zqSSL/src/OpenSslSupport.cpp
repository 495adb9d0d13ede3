// The legacy provider's library context and the report of the TLS library's queued errors.
#include "OpenSslSupport.h"

#include <openssl/err.h>
#include <openssl/provider.h>

#include <mutex>
#include <string>

#include "kestrelCore/Exception.h"

namespace zqSSL {

// Builds the legacy library context on first use and turns the TLS library's error queue into one
// exception: throwLibraryFailure hands a Report to the queue walk, which calls appendLine once per
// queued error and empties the queue.
OSSL_LIB_CTX* legacyContext() {
    static OSSL_LIB_CTX* context = nullptr;
    static std::once_flag made;
    std::call_once(made, [] {
        OSSL_LIB_CTX* candidate = OSSL_LIB_CTX_new();
        if (candidate != nullptr && OSSL_PROVIDER_load(candidate, "legacy") != nullptr &&
            OSSL_PROVIDER_load(candidate, "default") != nullptr) {
            context = candidate;
        } else {
            // OSSL_LIB_CTX_free accepts null, so this branch covers a failed creation as well as a
            // failed provider load. call_once then counts as done, so later calls get null without
            // another attempt.
            OSSL_LIB_CTX_free(candidate);
        }
    });
    return context;
}

namespace {

struct Report {
    kestrel::Exception* error;
    const char16_t* cls;
    const char16_t* function;
    bool any;
};

int appendLine(const char* line, std::size_t length, void* context) {
    auto* report = static_cast<Report*>(context);
    std::string text(line, length);
    // The library's lines end in a newline, which would otherwise stay in the message.
    while (!text.empty() && (text.back() == '\n' || text.back() == '\r')) {
        text.pop_back();
    }
    report->error->appendMessage(u"%ls::%ls: %hs", report->cls, report->function, text.c_str());
    report->any = true;
    return 1;
}

}  // namespace

void throwLibraryFailure(const char16_t* cls, const char16_t* function) {
    kestrel::Exception error;
    Report report{&error, cls, function, false};
    ERR_print_errors_cb(appendLine, &report);
    if (!report.any) {
        error.appendMessage(u"%ls::%ls: Unknown error.", cls, function);
    }
    throw error;
}

}  // namespace zqSSL

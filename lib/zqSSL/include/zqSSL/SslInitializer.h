// CSslInitializer: the one start of the TLS library in the process.
#pragma once

#include "kestrel/Class.h"
#include "kestrel/Object.h"

// Made by its tag "Veltrane.SslInitializer.1" by the SOAP transport the first time it needs TLS:
// when the object exists, the TLS library has been started. Loading zqSSL starts it already; every
// later start is a no-op. Copying throws "Cannot clone CSslInitializer".
class CSslInitializer final : public kestrel::CountedObject {
    KESTREL_CLASS(CSslInitializer, kestrel::kNoPool)

    CSslInitializer();
    CSslInitializer(const CSslInitializer& other);
    CSslInitializer& operator=(const CSslInitializer&) = delete;
    ~CSslInitializer() override = default;

    // Starts the TLS library with its error texts, once per process, under a lock that always locks.
    static void Initialize();
    static bool IsInitialized();
};

// CAutoParameters: the parameters the primary server declares once for all components
// ("AutoParametersDecl"), loaded on a worker of its own at the first look-up, and the map from
// component keys to the names of the parameters each component receives ("AutoParameters").
#pragma once

#include <atomic>
#include <cstdint>
#include <functional>
#include <mutex>
#include <memory>
#include <thread>
#include <vector>

#include "core/model/ServerDataSource.h"
#include "kestrel/Array.h"
#include "kestrel/BaseString.h"
#include "kestrel/HashMap.h"
#include "kestrel/Ptr.h"
#include "kestrelCore/CriticalSection.h"

namespace kestrel {
struct iComponentInfoProvider;
struct iParameter;
struct iParameterCollection;
}  // namespace kestrel

class CAutoParameters {
public:
    // What the declared references are resolved against (the primary connection).
    using ProviderSource = std::function<kestrel::Ptr<kestrel::iComponentInfoProvider>()>;
    // The component keys found below a folder of the protocol database, appended to keys.
    using FolderComponents =
        std::function<void(const kestrel::WideString& folder, kestrel::Array<kestrel::WideString>& keys)>;

    // ready is called on the loader's thread once its parameters are published (the main window
    // is told through the UI dispatcher); it may be empty.
    CAutoParameters(ServerDataSource source, ProviderSource provider, std::function<void()> ready);
    // The parameters of the server list's primary server of the moment: with no server connected
    // a loader fails with the list's index error.
    static std::unique_ptr<CAutoParameters> OnPrimaryServer(std::function<void()> ready);
    // Tells a running loader to publish nothing and waits for it: the loader never outlives the
    // parameters it fills.
    ~CAutoParameters();
    CAutoParameters(const CAutoParameters&) = delete;
    CAutoParameters& operator=(const CAutoParameters&) = delete;

    // True when the parameters are loaded, with parameter set when the name is among them; false
    // while they are not, after starting the loader once since the last reset.
    bool GetAutoParam(const char16_t* name, kestrel::Ptr<kestrel::iParameter>& parameter);
    // The collection the look-ups answer from (empty until loaded).
    kestrel::Ptr<kestrel::iParameterCollection> GetAutoParamsCollection();
    // false is the reset at a change of primary: the loaded parameters are dropped and the next
    // look-up loads those of the new primary; a loader still running then publishes nothing.
    void SetAutoParamsInitialized(bool initialized);

    // The names of the key's component (A-Z folded); false and an emptied array when the map
    // does not hold it. UI thread.
    bool FindAutoParams(const char16_t* key, kestrel::Array<kestrel::WideString>& names) const;
    // Rebuilds the map from the primary's "AutoParameters"; folders is empty when there is no
    // components explorer, which leaves the map as it is. Failures pass on. UI thread.
    void UpdateAutoParamsComponents(const FolderComponents& folders);
    // Adds the key with the names, or appends to its entry the names it does not hold yet.
    void AddAutoParamsComponent(const kestrel::WideString& key, const kestrel::Array<kestrel::WideString>& names);

    // Waits until every loader started has ended (tests and shut-down).
    void WaitForLoaders();

private:
    void StartLoader(std::uint64_t generation);
    void Load(std::uint64_t generation);
    void Fill(kestrel::iParameterCollection& collection);
    void Publish(std::uint64_t generation, const kestrel::Ptr<kestrel::iParameterCollection>& filled);

    ServerDataSource m_source;
    ProviderSource m_provider;
    std::function<void()> m_ready;

    // The automatic-parameter lock: the collection, both flags and the generation.
    mutable kestrel::ForcedCriticalSection m_lock;
    kestrel::Ptr<kestrel::iParameterCollection> m_collection;
    bool m_loaded = false;
    bool m_loadingStarted = false;
    // Counted up at every reset, so that a loader of the earlier primary publishes nothing.
    std::uint64_t m_generation = 0;

    // One loader thread and whether it has ended.
    struct Loader {
        std::thread thread;
        std::shared_ptr<std::atomic<bool>> ended;
    };
    void JoinEndedLoaders();  // under m_workerLock

    // The loaders' start and join; a loader never takes it, so a join under it cannot wait on it.
    std::mutex m_workerLock;
    // A loader of an earlier primary may still be reading when the next one starts (its read is
    // not cut short); each is joined once it ends, or at the latest by the destructor.
    std::vector<Loader> m_loaders;
    std::atomic<bool> m_stopping{false};

    kestrel::HashMapNoCase<kestrel::WideString, kestrel::Array<kestrel::WideString>> m_components{31};
};

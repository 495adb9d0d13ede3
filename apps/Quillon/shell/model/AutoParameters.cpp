// The automatic parameters of the primary server and the components that receive them.
#include "shell/model/AutoParameters.h"

#include <utility>

#include "connection/model/ConnectionDataSource.h"
#include "connection/model/ServerConnection.h"
#include "connection/model/ServerList.h"
#include "kestrel/Class.h"
#include "kestrel/ObjPtr.h"
#include "kestrel/ParameterReferences.h"
#include "kestrel/iComponentInfoProvider.h"
#include "kestrel/iParameter.h"
#include "kestrel/iProperty.h"
#include "kestrel/Throw.h"
#include "kestrelCore/CatchProtocol.h"

namespace {

// Loads the automatic parameters on a background thread when one is first looked up, and
// separately maps component keys to parameter names. GetAutoParam claims the load, StartLoader
// starts the thread, and Load fills a private collection that Publish swaps in whole. m_lock
// guards the collection, the loading flags and m_generation; m_workerLock guards the list of
// threads. A reset through SetAutoParamsInitialized raises m_generation, by which Publish
// recognises a result that has become stale.
constexpr const char16_t* kAutoParamsClass = u"CWyvNetApp";
constexpr unsigned int kAutoParamsLockTimeout = 60000;

// The automatic-parameter lock held for one scope.
class AutoParamLock {
public:
    explicit AutoParamLock(kestrel::ForcedCriticalSection& lock) : m_lock(lock) { m_lock.lock(kAutoParamsLockTimeout, true); }
    ~AutoParamLock() { m_lock.unlock(); }
    AutoParamLock(const AutoParamLock&) = delete;
    AutoParamLock& operator=(const AutoParamLock&) = delete;

private:
    kestrel::ForcedCriticalSection& m_lock;
};

kestrel::Ptr<kestrel::iParameterCollection> newAutoParamsCollection() {
    kestrel::ObjPtr<kestrel::Object> made(kestrel::newInstance(kestrel::kParameterCollectionClassTag));
    kestrel::Ptr<kestrel::iParameterCollection> collection(
        static_cast<kestrel::iParameterCollection*>(made->getAs(kestrel::iParameterCollection::Tag())));
    // Given up only after collection has taken the interface pointer, so the new object has a
    // holder throughout.
    made.release();
    return collection;
}

// The same object through its other interface, not a copy: removing properties here empties the
// parameter collection itself.
kestrel::iPropertyCollection& autoParamProperties(kestrel::iParameterCollection& collection) {
    return *static_cast<kestrel::iPropertyCollection*>(collection.getAs(kestrel::iPropertyCollection::Tag()));
}

kestrel::Array<kestrel::WideString> autoParamTexts(const kestrel::iProperty& property) {
    kestrel::Array<kestrel::WideString> texts;
    property.getValue().getArray(texts);
    return texts;
}

// The data object read as a property list; null when it is missing or empty.
kestrel::Ptr<kestrel::iPropertyCollection> readAutoParamsList(iServerDataReader& reader, const char16_t* name) {
    kestrel::Array<unsigned char> xml;
    reader.GetDataObject(name, xml);
    kestrel::Ptr<kestrel::iPropertyCollection> list;
    // An empty buffer is never parsed; list stays null, which both callers test for.
    if (xml.getSize() != 0) {
        serverdata::ReadPropertyList(xml, list);
    }
    return list;
}

}  // namespace

CAutoParameters::CAutoParameters(ServerDataSource source, ProviderSource provider, std::function<void()> ready)
    : m_source(std::move(source)), m_provider(std::move(provider)), m_ready(std::move(ready)),
      m_collection(newAutoParamsCollection()) {}

std::unique_ptr<CAutoParameters> CAutoParameters::OnPrimaryServer(std::function<void()> ready) {
    return std::make_unique<CAutoParameters>(
        PrimaryServerDataSource(),
        [] {
            // Looked up when Fill calls the provider, not when the object is made, so a load after
            // a change of primary asks the new one.
            const kestrel::Ptr<CQNServerConnection> primary = CQNServerList::GetInstance().GetServerConnection(0);
            return kestrel::Ptr<kestrel::iComponentInfoProvider>(primary.get());
        },
        std::move(ready));
}

CAutoParameters::~CAutoParameters() {
    kestrel::guardedDestructor(u"CAutoParameters", [this] {
        // Set before the wait: Fill's loops stop at their next test, Publish drops the result and
        // StartLoader adds no further thread.
        m_stopping = true;
        WaitForLoaders();
    });
}

// The result says whether the parameters are loaded, not whether the name exists: true with
// parameter left untouched means an unknown name. False means that they are not available yet.
bool CAutoParameters::GetAutoParam(const char16_t* name, kestrel::Ptr<kestrel::iParameter>& parameter) {
    std::uint64_t generation = 0;
    {
        const AutoParamLock lock(m_lock);
        if (m_loaded) {
            kestrel::iProperty* found = autoParamProperties(*m_collection).find(name);
            if (found != nullptr) {
                parameter = static_cast<kestrel::iParameter*>(found->getAs(kestrel::iParameter::Tag()));
            }
            return true;
        }
        if (m_loadingStarted) {
            return false;
        }
        // Claimed in the same locked scope as the tests above, so of two simultaneous look-ups
        // only one starts a loader. The generation read with it is the one this claim belongs to.
        m_loadingStarted = true;
        generation = m_generation;
    }
    // Runs after m_lock is released, because StartLoader may wait for m_workerLock and takes
    // m_lock itself when the start fails.
    StartLoader(generation);
    return false;
}

kestrel::Ptr<kestrel::iParameterCollection> CAutoParameters::GetAutoParamsCollection() {
    const AutoParamLock lock(m_lock);
    // The caller keeps the object it was given: a later Publish puts another in its place, while a
    // reset of loaded parameters empties this same one.
    return m_collection;
}

void CAutoParameters::SetAutoParamsInitialized(bool initialized) {
    const AutoParamLock lock(m_lock);
    if (m_loaded && !initialized) {
        autoParamProperties(*m_collection).removeAll();
    }
    if (!initialized) {
        // A loader started at generation 0 finds 1 when it publishes and drops its result. The
        // next look-up may therefore start a new loader while the old one still runs.
        ++m_generation;
    }
    m_loadingStarted = false;
    m_loaded = initialized;
}

void CAutoParameters::StartLoader(std::uint64_t generation) {
    const bool started = kestrel::guardedCatch(kAutoParamsClass, u"GetAutoParam", [&] {
        const std::lock_guard<std::mutex> guard(m_workerLock);
        JoinEndedLoaders();
        if (m_stopping) {
            return;
        }
        // Room first, so that a started thread is always held.
        m_loaders.reserve(m_loaders.size() + 1);
        // Shared by the thread and its Loader entry, so the flag stays valid when the vector moves
        // its entries.
        auto ended = std::make_shared<std::atomic<bool>>(false);
        std::thread thread([this, generation, ended] {
            Load(generation);
            *ended = true;
        });
        m_loaders.push_back(Loader{std::move(thread), ended});
    });
    if (!started) {
        // No loader runs: the next look-up tries again.
        const AutoParamLock lock(m_lock);
        // After a reset the loading flag may belong to a newer claim, which this failure must not
        // clear.
        if (m_generation == generation) {
            m_loadingStarted = false;
        }
    }
}

// The caller holds m_workerLock. A thread sets ended as its last step, so the join does not wait
// for a load; it is still needed, since destroying a joinable std::thread terminates the program.
void CAutoParameters::JoinEndedLoaders() {
    for (auto loader = m_loaders.begin(); loader != m_loaders.end();) {
        if (*loader->ended) {
            loader->thread.join();
            loader = m_loaders.erase(loader);
        } else {
            ++loader;
        }
    }
}

void CAutoParameters::WaitForLoaders() {
    const std::lock_guard<std::mutex> guard(m_workerLock);
    for (Loader& loader : m_loaders) {
        loader.thread.join();
    }
    m_loaders.clear();
}

void CAutoParameters::Load(std::uint64_t generation) {
    // A failure leaves the loading-started flag set and the parameters not loaded: no loader
    // starts again until the reset.
    kestrel::guardedCatch(kAutoParamsClass, u"FetchAutoParams", [&] {
        // Filled without m_lock, as no other thread can see this collection before Publish;
        // look-ups are not held up by the server reads.
        const kestrel::Ptr<kestrel::iParameterCollection> filled = newAutoParamsCollection();
        Fill(*filled);
        Publish(generation, filled);
    });
}

void CAutoParameters::Fill(kestrel::iParameterCollection& collection) {
    const std::unique_ptr<iServerDataReader> reader = m_source();
    const kestrel::Ptr<kestrel::iPropertyCollection> declared = readAutoParamsList(*reader, u"AutoParametersDecl");
    // No declaration is not a failure: Load publishes the empty collection, and look-ups then
    // report loaded without finding anything.
    if (declared.get() == nullptr) {
        return;
    }
    const kestrel::Ptr<kestrel::iComponentInfoProvider> provider = m_provider();
    // Each declared property holds a list of references. Stopping may leave the collection partly
    // filled, but Publish tests m_stopping as well, so a partial set is not published.
    for (std::uint32_t i = 0; i < declared->getSize() && !m_stopping; ++i) {
        const kestrel::Array<kestrel::WideString> references = autoParamTexts(*declared->get(i));
        for (std::uint32_t r = 0; r < references.getSize() && !m_stopping; ++r) {
            kestrel::Ptr<kestrel::iPropertyCollection> parameters;
            kestrel::WideString name;
            int index = -1;
            if (!kestrel::util::resolveParameterReference(provider.get(), nullptr, references[r], parameters, name,
                                                          index) ||
                parameters.get() == nullptr || name.isEmpty() || parameters->find(name.c_str()) == nullptr) {
                continue;  // a reference that does not resolve is left out without a message
            }
            auto* source = static_cast<kestrel::iParameterCollection*>(
                parameters->findAs(kestrel::iParameterCollection::Tag()));
            if (source != nullptr) {
                collection.copyParameter(source, name.c_str());
            }
        }
    }
}

void CAutoParameters::Publish(std::uint64_t generation, const kestrel::Ptr<kestrel::iParameterCollection>& filled) {
    {
        const AutoParamLock lock(m_lock);
        if (m_stopping || generation != m_generation) {
            return;  // reset since this loader started: its primary is no longer the primary
        }
        m_collection = filled;
        m_loadingStarted = false;
        m_loaded = true;
    }
    // Called on the loader's thread with m_lock released, so the callback can look parameters up.
    // A dropped result does not reach this point.
    if (m_ready) {
        m_ready();
    }
}

bool CAutoParameters::FindAutoParams(const char16_t* key, kestrel::Array<kestrel::WideString>& names) const {
    const auto entry = m_components.find(kestrel::WideString(key));
    if (entry == m_components.end()) {
        // An unknown key also empties names, so no earlier content is left in the caller's array.
        names.resize(0);
        return false;
    }
    names = entry->getValue();
    return true;
}

void CAutoParameters::UpdateAutoParamsComponents(const FolderComponents& folders) {
    kestrel::guarded(kAutoParamsClass, u"UpdateAutoParamsComponents", [&] {
        if (!folders) {
            return;
        }
        // Cleared before the read: when the list is missing, the map stays empty instead of
        // keeping the previous entries.
        m_components.clear();
        const std::unique_ptr<iServerDataReader> reader = m_source();
        const kestrel::Ptr<kestrel::iPropertyCollection> list = readAutoParamsList(*reader, u"AutoParameters");
        if (list.get() == nullptr) {
            return;
        }
        for (std::uint32_t i = 0; i < list->getSize(); ++i) {
            const kestrel::iProperty& property = *list->get(i);
            const kestrel::Array<kestrel::WideString> names = autoParamTexts(property);
            kestrel::WideString key(property.getName());
            key.trimLeft();
            key.trimRight();
            if (key.isEmpty()) {
                continue;
            }
            // A key starting with a brace is used as it stands. Any other is taken as a folder: "
            // a/b " is trimmed, becomes "a\b", and each key the callback returns for it receives
            // the same names.
            if (key.c_str()[0] == u'{') {
                AddAutoParamsComponent(key, names);
                continue;
            }
            key.replace(u"/", u"\\");
            kestrel::Array<kestrel::WideString> keys;
            folders(key, keys);
            for (std::uint32_t k = 0; k < keys.getSize(); ++k) {
                AddAutoParamsComponent(keys[k], names);
            }
        }
    });
}

void CAutoParameters::AddAutoParamsComponent(const kestrel::WideString& key,
                                             const kestrel::Array<kestrel::WideString>& names) {
    kestrel::guarded(kAutoParamsClass, u"AddAutoParamsComponent", [&] {
        auto entry = m_components.find(key);
        if (entry == m_components.end()) {
            m_components.put(key, names);
            return;
        }
        // A reference into the map, so additions land in the stored entry. Names are merged
        // regardless of case: held "A", "B" and new "b", "C" give "A", "B", "C".
        kestrel::Array<kestrel::WideString>& held = entry->getValue();
        for (std::uint32_t i = 0; i < names.getSize(); ++i) {
            if (held.findNoCase(names[i].c_str()) == kestrel::Array<kestrel::WideString>::npos) {
                held.add(names[i]);
            }
        }
    });
}

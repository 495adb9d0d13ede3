// The table of the components that scripts run in process.
#include "RunComponentTable.h"

#include <limits>
#include <map>
#include <mutex>
#include <new>
#include <utility>

#include "kestrel/Class.h"
#include "kestrelCore/Exception.h"
#include "kestrelCore/ExceptionKinds.h"

using kestrel::iRunComponent;
using kestrel::Ptr;

namespace {

// The two maps mirror each other: a component is in byObject exactly when its handle is in
// byHandle, and the lock guards both maps and the counter. The plain pointers in byObject stay
// valid only because byHandle holds a count on the same component, so entries must come and go in
// pairs.
struct RunComponents {
    std::mutex lock;
    std::map<std::int32_t, Ptr<iRunComponent>> byHandle;
    std::map<const iRunComponent*, std::int32_t> byObject;
    // The last handle given out, not the next one, so the first component gets 2.
    std::int32_t counter = 1;
};

// Made on first use and never destroyed: components may still be let go at exit.
RunComponents& runComponents() {
    static RunComponents* const made = new RunComponents();
    return *made;
}

// The initializer runs for its side effect, registering the reset when the program's statics are
// set up.
const bool g_resetterAdded = [] {
    kestrel::Class::AddClassResetter(zqRunComponentTable::Reset);
    return true;
}();

}  // namespace

std::int32_t zqRunComponentTable::HandleFor(iRunComponent* component, bool create) {
    RunComponents& all = runComponents();
    const std::lock_guard<std::mutex> guard(all.lock);
    const auto known = all.byObject.find(component);
    if (known != all.byObject.end()) {
        return known->second;
    }
    if (!create || component == nullptr) {
        return 0;
    }
    // Checked before the addition, which would overflow; the largest value itself is still given
    // out once.
    if (all.counter == std::numeric_limits<std::int32_t>::max()) {
        throw kestrel::Exception(u"No handle is left for another component run.");
    }
    const std::int32_t handle = all.counter + 1;
    // Both entries are made before either is kept, so a failed allocation changes nothing.
    std::map<std::int32_t, Ptr<iRunComponent>> oneHandle;
    std::map<const iRunComponent*, std::int32_t> oneObject;
    try {
        oneHandle.emplace(handle, Ptr<iRunComponent>(component));
        oneObject.emplace(component, handle);
    } catch (const std::bad_alloc&) {
        throw kestrel::MemoryException(1, static_cast<int>(sizeof(std::map<std::int32_t, Ptr<iRunComponent>>)));
    }
    // Merging relinks the finished nodes without allocating. Neither key can be present yet: the
    // handle is above all earlier ones and the component was looked up under this same lock.
    all.byHandle.merge(oneHandle);
    all.byObject.merge(oneObject);
    all.counter = handle;
    return handle;
}

Ptr<iRunComponent> zqRunComponentTable::Find(std::int32_t handle) {
    RunComponents& all = runComponents();
    const std::lock_guard<std::mutex> guard(all.lock);
    const auto found = all.byHandle.find(handle);
    // The returned pointer is copied while the lock is held, so it has its own count before
    // another thread can remove the entry.
    return found != all.byHandle.end() ? found->second : Ptr<iRunComponent>();
}

Ptr<iRunComponent> zqRunComponentTable::Remove(std::int32_t handle) {
    RunComponents& all = runComponents();
    const std::lock_guard<std::mutex> guard(all.lock);
    const auto found = all.byHandle.find(handle);
    if (found == all.byHandle.end()) {
        return Ptr<iRunComponent>();
    }
    // Moved out first, so that erasing the entry does not let the component go under the lock, and
    // its address is still at hand for byObject.
    Ptr<iRunComponent> component = std::move(found->second);
    all.byObject.erase(component.get());
    all.byHandle.erase(found);
    return component;
}

void zqRunComponentTable::Reset() {
    std::map<std::int32_t, Ptr<iRunComponent>> forgotten;
    {
        RunComponents& all = runComponents();
        const std::lock_guard<std::mutex> guard(all.lock);
        forgotten.swap(all.byHandle);
        all.byObject.clear();
        // A handle kept from before the reset may now name a different component.
        all.counter = 1;
    }
    // Let go outside the lock: a component's destruction may reach the table again.
    forgotten.clear();
}

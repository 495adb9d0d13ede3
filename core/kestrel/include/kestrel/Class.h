// kestrel::Class, the class object that makes a class's instances, its plain and pooling forms
// (ClassImp, PooledClassImp), and creation by tag (kestrel::newInstance).
//
// Every class has one class object, reached through its static m_class(), built on first use and
// bound to the class's tag once complete, so that creation by tag reaches it from any library. A
// class's m_class() builds it with new and never destroys it: objects handed back from exit
// handlers still find their class object and its pool.
//
// Also KESTREL_DEFINE_CLASS, the source-file half of a class's declaration (see kestrel/Object.h):
//
//   KESTREL_DEFINE_CLASS(CBaseNode, kestrel::kBaseNodeClassTag, kestrel::iNode, kestrel::iXSONSerializable,
//                        CNodeImplBase)
#pragma once

#include <algorithm>
#include <atomic>
#include <cstddef>
#include <cstdint>
#include <exception>
#include <new>
#include <type_traits>
#include <utility>

#include "kestrel/Array.h"
#include "kestrel/BaseString.h"
#include "kestrel/BlockConstruction.h"
#include "kestrel/ClassTag.h"
#include "kestrel/Guard.h"
#include "kestrel/Object.h"
#include "kestrel/OnFailure.h"
#include "kestrel/Throw.h"
#include "kestrelCore/AllocBase.h"
#include "kestrelCore/CatchProtocol.h"
#include "kestrelCore/CriticalSection.h"
#include "kestrelCore/Exception.h"
#include "kestrelCore/ExceptionKinds.h"
#include "kestrelCore/ObjectBlocks.h"

namespace kestrel {

// A function that resets process-wide state when the class pools are cleared.
using ClassResetter = void (*)();

class Class {
public:
    Class(const Class&) = delete;
    Class& operator=(const Class&) = delete;

    virtual const ClassTag& getClassTag() const = 0;
    // A new instance of the class.
    virtual Object* newInstance() = 0;
    // Destroys the idle objects of the class's pool and returns how many; 0 without a pool.
    virtual std::uint32_t ClearPool(bool final);
    // The tag's name into text, -1 into idle, outstanding and memoryKb; limit is left alone. False:
    // no class object of the system reports on its pool.
    virtual bool getPoolDebugInfo(WideString& text, int& idle, int& outstanding, int& memoryKb,
                                  int& limit) const;

    // ---- Creation by tag
    // The tag's class object makes the instance. A tag that no loaded library has bound goes to the
    // component registry, which may load the library registered for it (binding its classes) or
    // make the object itself. Throws "Class %hs not registered." when no object can be had.
    static Object* getClassInstance(const ClassTag& tag);
    // As getClassInstance, null instead of the "not registered" error.
    static Object* findClassInstance(const ClassTag& tag);
    // The tag's class object, loading the library registered for it when none is bound; throws
    // "Class %hs not registered." when there is still none.
    static Class& getClass(const ClassTag& tag);
    // The tag's class object or null; loads nothing.
    static Class* findClass(const ClassTag& tag);

    // ---- Pools and resetters
    // Runs the resetters, then empties every class pool, again while any pool still gave up objects
    // (destroying pooled objects can hand others back), then once more with ClearPool(true).
    static void clearAllClassPools();
    // One line per class object that reports on its pool, largest memory first.
    static void debugAllClassPools(WideString& text);
    // Runs the resetters in the order they were added, empties the list, then resets the
    // exception settings.
    static void ResetClasses();
    // A resetter may be added more than once.
    static void AddClassResetter(ClassResetter resetter);
    // Removes the first entry equal to it, if any.
    static void RemoveClassResetter(ClassResetter resetter);

protected:
    Class() = default;
    virtual ~Class();
    // Binds the class object to its tag (null unbinds).
    void setClass(Class* cls);
};

// The class object of T, whose static newInstance makes (or refuses to make) instances. T declares
// static Tag() and newInstance().
template <class T>
class ClassImp : public Class {
public:
    ClassImp() : ClassImp(true) {}
    ~ClassImp() override {
        guardedDestructor(u"ClassImp", [this] { setClass(nullptr); });
    }

    const ClassTag& getClassTag() const override { return T::Tag(); }
    Object* newInstance() override { return T::newInstance(); }

protected:
    // A derived class object binds itself once it is complete, so that nobody finds it half built.
    explicit ClassImp(bool bindNow) : m_tag(T::Tag()) {
        if (bindNow) {
            setClass(this);
        }
        m_leakDetector.SetName(m_tag.getName());
    }

private:
    ClassTag m_tag;
    LeakDetector m_leakDetector;
};

// The class object of a pooled class T: it keeps the objects handed back to it, up to N idle ones
// (-1: no limit), and hands them out again. T derives from PooledObject; its static newInstance
// calls take, its clone takeCopy and its deleteInstance giveBack (all through KESTREL_CLASS, which
// also befriends the class object, so T's constructors and destructor need not be public).
//
// Objects live in blocks of the class's own: those of a limited pool in ObjectBlocks, those of an
// unlimited one in KeptBlocks (kInBlocks below). The pool lock is never held while a hook (onActivate,
// onDeactivate), a copy or a destructor runs, so these may use other pools.
template <class T, std::int32_t N>
class PooledClassImp : public ClassImp<T> {
    static_assert(std::is_base_of_v<PooledObject, T>, "pooled classes derive from PooledObject");
    static_assert(N >= -1, "the pool limit is -1 (none) or a number of objects");

public:
    PooledClassImp() : ClassImp<T>(false) {
        m_name = this->getClassTag().getName();
        this->setClass(this);
    }
    ~PooledClassImp() override {
        guardedDestructor(u"ClassImp", [this] { this->setClass(nullptr); });
        guardedDestructor(u"Pool", [this] { clearIdle(); });
    }

    std::uint32_t ClearPool(bool) override { return clearIdle(); }

    // The most recently returned idle object after its onActivate, or a new one. An object whose
    // onActivate fails is destroyed and the error passed on.
    T* take() {
        T* item = popForTake();
        return undoOnFailure([&] { failedTake(item); }, [&] {
            if (item == nullptr) {
                return construct();
            }
            item->onActivate();
            return item;
        });
    }

    // As take, holding a copy of source's state: an idle object is assigned from it, otherwise the
    // copy constructor makes the object.
    T* takeCopy(const T& source) {
        T* item = popForTake();
        return undoOnFailure([&] { failedTake(item); }, [&] {
            if (item == nullptr) {
                return construct(source);
            }
            item->onActivate();
            if (item != &source) {
                *item = source;
            }
            return item;
        });
    }

    // deleteInstance of a counted pooled object: one still referenced is refused with "Tried to
    // deleteInstance() an object with nonzero ref count: %d\n" and stays as it is; otherwise as
    // giveBack.
    void giveBackUnreferenced(T* object) {
        const std::uint32_t count = object->getRefCount();
        if (count != 0) {
            throw Exception(u"Tried to deleteInstance() an object with nonzero ref count: %d\n",
                            static_cast<int>(count));
        }
        giveBack(object);
    }

    // Hands an object back; the caller's pointer is null from the start, whatever happens. Pools on
    // and room left: the object is kept after its onDeactivate; otherwise it is destroyed. An object
    // whose onDeactivate fails is destroyed and the error passed on.
    //
    // More objects handed back than were taken throws "Object leak, object being returned to pool
    // when none were outstanding...". An object already idle in the pool (handed back twice) stays
    // there untouched; any other is destroyed, so that nothing leaks and no idle entry dangles.
    //
    // Whether the object is kept is settled under the lock. An unlimited pool first asks without
    // it (looksKept): an object that looks kept runs its onDeactivate at once, and one locked
    // section then counts it back and keeps it, instead of a section before the hook and another
    // after it. Another thread may change the answer meanwhile; the locked section decides as it
    // always does, and only an object whose onDeactivate has run is kept.
    void giveBack(T*& object) {
        T* item = std::exchange(object, nullptr);
        if (item == nullptr) {
            return;
        }
        const bool deactivated = looksKept();
        if (deactivated) {
            undoOnFailure([&] { destroy(item); countBackIfOut(); }, [&] { item->onDeactivate(); });
        }
        const Back back = countBack(item, deactivated);
        if (back != Back::kept) {
            finishGiveBack(item, back);
        }
    }

    // At most this many objects for one giveBackAll.
    static constexpr std::uint32_t kGivenBackTogether = 32;

    // giveBack for each of count objects (at most kGivenBackTogether), in their order, with one
    // locked section for all of them instead of one each: a collection letting go of its members
    // hands them back together. Counted objects must have a count of 0 (their last reference went
    // by releaseKeepingObject). Every object is handed back or destroyed, also when another one's
    // onDeactivate or give-back fails; the first error is passed on after all of them.
    void giveBackAll(T* const* objects, std::uint32_t count) {
        if (count > kGivenBackTogether) {
            throw Exception(u"Too many objects handed back together: %d", static_cast<int>(count));
        }
        std::exception_ptr failure;
        T* items[kGivenBackTogether];
        bool deactivated[kGivenBackTogether];
        // Each object looks kept as it would once those before it were counted back.
        const bool kept = looksKept();
        const std::int32_t outstanding = getOutstanding();
        for (std::uint32_t i = 0; i < count; ++i) {
            items[i] = objects[i];
            deactivated[i] = kept && static_cast<std::int32_t>(i) < outstanding && items[i] != nullptr;
            if (deactivated[i]) {
                try {
                    items[i]->onDeactivate();
                } catch (...) {
                    destroy(std::exchange(items[i], nullptr));
                    countBackIfOut();
                    keepFirst(failure);
                }
            }
        }
        Back backs[kGivenBackTogether];
        {
            Guard<PoolLock> guard(m_lock);
            // Every object there and deactivated, so no failure was met.
            if (keepAllLocked(items, deactivated, count)) {
                return;
            }
            for (std::uint32_t i = 0; i < count; ++i) {
                if (items[i] != nullptr) {
                    backs[i] = countBackLocked(items[i], deactivated[i]);
                }
            }
        }
        for (std::uint32_t i = 0; i < count; ++i) {
            if (items[i] != nullptr && backs[i] != Back::kept) {
                try {
                    finishGiveBack(items[i], backs[i]);
                } catch (...) {
                    keepFirst(failure);
                }
            }
        }
        if (failure) {
            std::rethrow_exception(failure);
        }
    }

    // A new object outside the pool (ClassForm::allocate), in a block of the kind the pool's own
    // objects take, so that the pool may destroy it if it is ever handed back. Fails as
    // constructInBlock does.
    template <class... A>
    T* allocateOutside(const char16_t* failure, const A&... args) {
        void* block = takeBlock();
        if (block == nullptr) {
            throwMemoryException(1, static_cast<int>(sizeof(T)));
        }
        try {
            return ::new (block) T(args...);
        } catch (...) {
            giveBlock(block);
            rethrowAsError(failure);
        }
    }

    // Undoes allocateOutside; null is left alone.
    void deallocateOutside(T* object) noexcept {
        if (object != nullptr) {
            destroy(object);
        }
    }

    std::uint32_t getIdleCount() const {
        Guard<PoolLock> guard(m_lock);
        return m_idle.getSize();
    }
    // Objects handed out and not yet handed back.
    std::int32_t getOutstandingCount() const {
        Guard<PoolLock> guard(m_lock);
        return getOutstanding();
    }

private:
    static constexpr std::int32_t kLimit = N;

    [[noreturn]] static void throwObjectLeak() {
        throw Exception(u"Object leak, object being returned to pool when none were outstanding...");
    }

    // A limited pool destroys the objects beyond its limit as they come back and makes them again
    // for the next run: their blocks come from chunks of the class's own (ObjectBlocks), not one
    // allocation each. An unlimited pool keeps every object it made: its blocks lie packed one
    // after another (KeptBlocks), so that the objects of one class that a large tree made, which
    // its release and the next tree meet in the order they were made, fill as few lines as their
    // bytes do.
    static constexpr bool kInBlocks = N >= 0;
    using Blocks = std::conditional_t<kInBlocks, ObjectBlocks, KeptBlocks>;

    static Blocks makeBlocks() {
        static_assert(alignof(T) <= alignof(std::max_align_t), "blocks hold T");
        if constexpr (kInBlocks) {
            return Blocks(sizeof(T));
        } else {
            return Blocks(sizeof(T), alignof(T));
        }
    }

    void* takeBlock() { return m_blocks.take(); }

    void giveBlock(void* block) noexcept { m_blocks.give(block); }

    template <class... A>
    T* construct(const A&... args) {
        void* block = takeBlock();
        if (block == nullptr) {
            throwMemoryException(1, static_cast<int>(sizeof(T)));
        }
        return undoOnFailure([&] { giveBlock(block); }, [&] { return ::new (block) T(args...); });
    }

    void destroy(T* item) noexcept {
        item->~T();
        giveBlock(item);
    }

    // Takes an idle object (null when there is none) and counts one more object out.
    T* popForTake() {
        Guard<PoolLock> guard(m_lock);
        T* item = m_idle.getSize() > 0 ? m_idle.pop() : nullptr;
        setOutstanding(getOutstanding() + 1);
        return item;
    }

    // The object of a take that failed is destroyed and no longer counted out.
    void failedTake(T* item) {
        if (item != nullptr) {
            destroy(item);
        }
        Guard<PoolLock> guard(m_lock);
        setOutstanding(getOutstanding() - 1);
    }

    // What the locked section of giveBack found for an object.
    enum class Back {
        kept,          // counted back and idle in the pool
        toDeactivate,  // counted back, to be kept once its onDeactivate has run
        toDestroy,     // counted back, not to be kept
        notOut,        // nothing was outstanding; the object is not idle in the pool
        idleAlready,   // nothing was outstanding; the object is idle in the pool
    };

    // The one locked section of a give-back: counts the object back and keeps it if it is
    // deactivated and the pool keeps more.
    Back countBack(T* item, bool deactivated) {
        Guard<PoolLock> guard(m_lock);
        return countBackLocked(item, deactivated);
    }

    // With the lock held.
    Back countBackLocked(T* item, bool deactivated) {
        if (getOutstanding() <= 0) {
            return isIdle(item) ? Back::idleAlready : Back::notOut;
        }
        setOutstanding(getOutstanding() - 1);
        if (!keepsMore()) {
            return Back::toDestroy;
        }
        if (!deactivated) {
            return Back::toDeactivate;
        }
        return pushLocked(item) ? Back::kept : Back::toDestroy;
    }

    // With the lock held: what countBackLocked does for each of the objects in turn when every one
    // is there, deactivated and kept, done for all of them at once (one look at the room, one
    // change of the count); false, with nothing changed, when any of them would fare otherwise.
    bool keepAllLocked(T* const* items, const bool* deactivated, std::uint32_t count) {
        if (getOutstanding() < static_cast<std::int32_t>(count) || !keepsMore(count)) {
            return false;
        }
        for (std::uint32_t i = 0; i < count; ++i) {
            if (items[i] == nullptr || !deactivated[i]) {
                return false;
            }
        }
        // Without the room at hand, the pushes one at a time grow the stack, or fail as they do.
        T** const slots = m_idle.appendInPlace(count);
        if (slots == nullptr) {
            return false;
        }
        std::copy(items, items + count, slots);
        setOutstanding(getOutstanding() - static_cast<std::int32_t>(count));
        return true;
    }

    // The rest of a give-back that did not keep the object in its locked section.
    void finishGiveBack(T* item, Back back) {
        switch (back) {
            case Back::idleAlready:
                throwObjectLeak();
            case Back::notOut:
                destroy(item);
                throwObjectLeak();
            case Back::toDeactivate:
                undoOnFailure([&] { destroy(item); }, [&] { item->onDeactivate(); });
                if (pushIdle(item)) {
                    return;
                }
                break;
            case Back::kept:
            case Back::toDestroy:
                break;
        }
        destroy(item);
    }

    // The object of a give-back whose onDeactivate failed before it was counted back: it is no
    // longer counted out, unless another thread's give-back left nothing outstanding meanwhile.
    void countBackIfOut() {
        Guard<PoolLock> guard(m_lock);
        if (getOutstanding() > 0) {
            setOutstanding(getOutstanding() - 1);
        }
    }

    static void keepFirst(std::exception_ptr& failure) {
        if (!failure) {
            failure = std::current_exception();
        }
    }

    // The count is changed only under the lock, by a load and a store rather than a locked
    // instruction, and is atomic only so that looksKept may read it without the lock.
    std::int32_t getOutstanding() const { return m_outstanding.load(std::memory_order_relaxed); }
    void setOutstanding(std::int32_t count) { m_outstanding.store(count, std::memory_order_relaxed); }

    // Without the lock: whether giveBack would keep the object now. A limited pool does not say
    // (its room is known only under the lock), so its objects run their onDeactivate only once the
    // lock has said they are kept, and a full pool destroys them without it.
    bool looksKept() const { return kLimit == -1 && getOutstanding() > 0 && !Object::m_dontUsePools; }

    // With the lock held.
    bool hasRoom(std::uint32_t count = 1) const {
        return kLimit == -1 || m_idle.getSize() + count <= static_cast<std::uint32_t>(kLimit);
    }
    // Whether the pool keeps count more objects.
    bool keepsMore(std::uint32_t count = 1) const { return !Object::m_dontUsePools && hasRoom(count); }

    bool isIdle(const T* item) const {
        for (std::uint32_t i = 0; i < m_idle.getSize(); ++i) {
            if (m_idle[i] == item) {
                return true;
            }
        }
        return false;
    }

    // Keeps the object when pools are still on and there is still room (other objects may have come
    // back while its onDeactivate ran); a stack that cannot grow keeps nothing more.
    bool pushIdle(T* item) {
        Guard<PoolLock> guard(m_lock);
        return keepsMore() && pushLocked(item);
    }

    // With the lock held; false when the stack cannot grow.
    bool pushLocked(T* item) {
        try {
            m_idle.push(item);
        } catch (const MemoryException&) {
            return false;
        }
        return true;
    }

    // Objects handed back while the lock is let go are cleared by the same loop.
    std::uint32_t clearIdle() {
        Guard<PoolLock> guard(m_lock);
        const std::uint32_t found = m_idle.getSize();
        while (m_idle.getSize() > 0) {
            T* item = m_idle.pop();
            UnGuard<PoolLock> unlocked(guard);
            destroy(item);
        }
        m_idle.deallocate();
        return found;
    }

    Stack<T*> m_idle;
    std::atomic<std::int32_t> m_outstanding{0};
    mutable PoolLock m_lock;
    Blocks m_blocks = makeBlocks();
    NarrowString m_name;
};

// ---- What KESTREL_CLASS declares and KESTREL_DEFINE_CLASS defines

// The class whose tag and class object an object of T gives as its own (getClassTag, getClass): T
// itself, unless T stands in for another class and specialises this.
template <class T>
struct PresentedClass {
    using type = T;
};

// The operations of a class by its pool argument: through its pool, with new and delete (kNoPool),
// or refused (kAbstract). Every class befriends its ClassForm, so protected constructors and
// destructors serve. clone and deleteInstance follow the catch protocol with the class's name.
template <class T>
struct ClassForm {
    static constexpr bool kIsAbstract = T::kPoolLimit == kAbstract;
    static constexpr bool kIsPooled = T::kPoolLimit >= -1;

    static T* newInstance() {
        if constexpr (kIsAbstract) {
            throwInvalidInstance(T::Tag());
        } else if constexpr (kIsPooled) {
            return T::m_class().take();
        } else {
            return allocate();
        }
    }

    // A new object outside any pool: for a pooled class, a block of the kind its pool's objects take.
    static T* allocate() {
        if constexpr (kIsAbstract) {
            throwInvalidInstance(T::Tag());
        } else if constexpr (kIsPooled) {
            return T::m_class().allocateOutside(AllocBase::msgConstructorError);
        } else {
            return constructWithNew<T>();
        }
    }

    static T* allocateCopy(const T& source) {
        if constexpr (kIsAbstract) {
            throwInvalidClone(T::Tag());
        } else if constexpr (kIsPooled) {
            return T::m_class().allocateOutside(AllocBase::msgCopyConstructorError, source);
        } else {
            return constructWithNew<T>(source);
        }
    }

    // Undoes allocate or allocateCopy; null is left alone. An abstract class hands the object to
    // its own class.
    static void deallocate(T* object) {
        if constexpr (kIsAbstract) {
            if (object != nullptr) {
                object->deleteInstance();
            }
        } else if constexpr (kIsPooled) {
            T::m_class().deallocateOutside(object);
        } else {
            delete object;
        }
    }

    static Object* clone(const T& source, const char16_t* cls) {
        if constexpr (kIsAbstract) {
            throwInvalidClone(T::Tag());
        } else {
            return guarded(cls, u"clone", [&]() -> Object* {
                if constexpr (kIsPooled) {
                    return T::m_class().takeCopy(source);
                } else {
                    return allocateCopy(source);
                }
            });
        }
    }

    // Back to the pool (a counted object only once nothing references it), or destroyed. An
    // abstract class has no instances of its own: Object's refusal.
    static void deleteInstance(T* object, const char16_t* cls) {
        if constexpr (kIsAbstract) {
            object->Object::deleteInstance();
        } else {
            guarded(cls, u"deleteInstance", [&] {
                if constexpr (!kIsPooled) {
                    deallocate(object);
                } else if constexpr (std::is_base_of_v<CountedObject, T>) {
                    T::m_class().giveBackUnreferenced(object);
                } else {
                    T* item = object;
                    T::m_class().giveBack(item);
                }
            });
        }
    }
};

// One tagged base of self asked for tag: an object base through its own lookup (ask, which only
// the class itself may call), any other tagged base (a plain class with a Tag) for its tag alone.
template <class Part, class Self, class Ask>
void* seekPart(const Self* self, const ClassTag& tag, Ask& ask) {
    if constexpr (std::is_base_of_v<Object, Part>) {
        return ask(static_cast<const Part*>(nullptr));
    } else {
        return tag == Part::Tag() ? partAddress(static_cast<const Part*>(self)) : nullptr;
    }
}

// The first answer of the tagged bases Parts, asked in order; null when none answers. answered is
// the index of the base that answered, or the number of bases when none did.
template <class... Parts, class Self, class Ask>
void* seekParts(const Self* self, const ClassTag& tag, Ask ask, int& answered) {
    void* part = nullptr;
    int index = 0;
    (void)(((part = seekPart<Parts>(self, tag, ask)) != nullptr || (++index, false)) || ...);
    answered = index;
    return part;
}

// The answer of the tagged base at index alone.
template <class... Parts, class Self, class Ask>
void* seekPartAt(int index, const Self* self, const ClassTag& tag, Ask ask) {
    void* part = nullptr;
    int at = 0;
    (void)(((at++ == index) && ((part = seekPart<Parts>(self, tag, ask)), true)) || ...);
    return part;
}

// Which tagged base of one class answered a tag, remembered for the class's later lookups. The
// answer of a lookup depends on the class and the tag alone, never on the object's state, so once a
// tag has been asked the base that answered is the only one asked again, and a tag that no base
// answered is refused at once. Each slot is one word holding a tag's identifier and its answer,
// written and read whole, so lookups on several threads need no lock: a slot that another tag took
// over only makes the walk run again. Built at compile time: no initialisation order to depend on.
class SeekMemo {
public:
    static constexpr int kUnknown = -1;

    // The index the tag was answered by (the number of bases: by none), or kUnknown.
    int find(std::int32_t tagId) const {
        if (tagId < 0 || tagId >= kMaxId) {
            return kUnknown;
        }
        const std::uint32_t word = m_slots[static_cast<std::uint32_t>(tagId) % kSlots].load(std::memory_order_relaxed);
        return (word >> 8) == static_cast<std::uint32_t>(tagId) + 1 ? static_cast<int>(word & 0xFFu) : kUnknown;
    }
    void remember(std::int32_t tagId, int answer) {
        if (tagId >= 0 && tagId < kMaxId && answer >= 0 && answer < 0xFF) {
            const std::uint32_t word = ((static_cast<std::uint32_t>(tagId) + 1) << 8) | static_cast<std::uint32_t>(answer);
            m_slots[static_cast<std::uint32_t>(tagId) % kSlots].store(word, std::memory_order_relaxed);
        }
    }

private:
    static constexpr std::uint32_t kSlots = 16;
    static constexpr std::int32_t kMaxId = (1 << 24) - 1;
    std::atomic<std::uint32_t> m_slots[kSlots] = {};
};

// A class's lookup after its own tag: the base that answered before, else every base in order.
template <class... Parts, class Self, class Ask>
void* seekRemembered(SeekMemo& memo, const Self* self, const ClassTag& tag, Ask ask) {
    const int known = memo.find(tag.getId());
    if (known == static_cast<int>(sizeof...(Parts))) {
        return nullptr;
    }
    if (known != SeekMemo::kUnknown) {
        return seekPartAt<Parts...>(known, self, tag, ask);
    }
    int answered = 0;
    void* part = seekParts<Parts...>(self, tag, ask, answered);
    memo.remember(tag.getId(), answered);
    return part;
}

// ---- Creation by tag or by name

// Class::getClassInstance of the tag.
Object* newInstance(const ClassTag& tag);
// By a name, for instance one read from a file or a message: a name that no library has declared is
// not registered by asking; "Class %hs not registered." when nothing can make it. A wide name with a
// unit above 0xFF throws "Unable to convert character 0x%x".
Object* newInstance(const char* name);
Object* newInstance(const char16_t* name);
Object* newInstance(const NarrowString& name);
Object* newInstance(const WideString& name);
// By a tag or name that data chose (a stored class name, a document's class tag): made only by a
// class object already bound in this process, so that data never registers a name or loads a
// library; "Class %hs not registered." otherwise. The caller checks the family of what it gets.
Object* newBoundInstance(const ClassTag& tag);
Object* newBoundInstance(const char* name);

}  // namespace kestrel

// In one source file of the library, at the namespace of class Cls: everything KESTREL_CLASS
// declared. TagName is the class tag; the rest are Cls's tagged bases in the order a lookup asks
// them after Cls's own tag (interfaces, base class, or a plain class that has a Tag). A base answers
// its own tag and whatever its own lookup answers; a tagged base left out of the list is not
// answered. Statics are built on first use and never destroyed, so objects released from exit
// handlers still find them. The lookup remembers which base answered each tag (SeekMemo), so a
// lookup written by hand must answer by the tag alone, as every lookup of the object model does.
#define KESTREL_DEFINE_CLASS(Cls, TagName, ...)                                                          \
    static_assert(std::is_base_of_v<::kestrel::PresentedClass<Cls>::type, Cls>,                          \
                  "a class presents itself only as itself or as one of its bases");                      \
    const ::kestrel::ClassTagDecl& Cls::Tag() {                                                          \
        static const ::kestrel::ClassTagDecl* const tag = new ::kestrel::ClassTagDecl(TagName);          \
        return *tag;                                                                                     \
    }                                                                                                    \
    ::kestrel::ClassObject<Cls, Cls::kPoolLimit>& Cls::m_class() {                                       \
        static auto* const instance = new ::kestrel::ClassObject<Cls, Cls::kPoolLimit>();                \
        return *instance;                                                                                \
    }                                                                                                    \
    ::kestrel::LeakDetector& Cls::m_leakDetector() {                                                     \
        static ::kestrel::LeakDetector detector(Tag().getName());                                        \
        return detector;                                                                                 \
    }                                                                                                    \
    Cls* Cls::newInstance() { return ::kestrel::ClassForm<Cls>::newInstance(); }                         \
    [[maybe_unused]] Cls* Cls::allocate() { return ::kestrel::ClassForm<Cls>::allocate(); }              \
    [[maybe_unused]] Cls* Cls::allocateCopy() const { return ::kestrel::ClassForm<Cls>::allocateCopy(*this); } \
    [[maybe_unused]] void Cls::deallocate(Cls* object) { ::kestrel::ClassForm<Cls>::deallocate(object); } \
    void Cls::AddToLeakDetector() { m_leakDetector().Add(this, #Cls); }                                  \
    void Cls::RemoveFromLeakDetector() { m_leakDetector().Sub(this); }                                   \
    const ::kestrel::ClassTag& Cls::getClassTag() const {                                                \
        return ::kestrel::PresentedClass<Cls>::type::Tag();                                              \
    }                                                                                                    \
    ::kestrel::Class& Cls::getClass() const { return ::kestrel::PresentedClass<Cls>::type::m_class(); }  \
    ::kestrel::Object* Cls::clone() const { return ::kestrel::ClassForm<Cls>::clone(*this, u"" #Cls); }  \
    void Cls::deleteInstance() { ::kestrel::ClassForm<Cls>::deleteInstance(this, u"" #Cls); }            \
    void* Cls::_SeekClassIdentity(const ::kestrel::ClassTag& tag) const {                                \
        if (tag == Tag()) {                                                                              \
            return ::kestrel::partAddress(this);                                                         \
        }                                                                                                \
        static constinit ::kestrel::SeekMemo memo;                                                       \
        return ::kestrel::seekRemembered<__VA_ARGS__>(                                                   \
            memo, this, tag, [&]<class Part_>(const Part_*) -> void* { return this->Part_::_SeekClassIdentity(tag); }); \
    }

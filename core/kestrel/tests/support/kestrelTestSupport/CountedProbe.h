// A counted object for the container and smart-pointer tests: counts its references and records
// its own destruction.
#pragma once

namespace kestrel::test {

class CountedProbe {
public:
    // destroyed, when given, is incremented when the object goes.
    explicit CountedProbe(int* destroyed = nullptr) : m_destroyed(destroyed) {}
    CountedProbe(const CountedProbe&) = delete;
    CountedProbe& operator=(const CountedProbe&) = delete;

    void addRef() { ++m_references; }
    void release() {
        if (--m_references == 0) {
            delete this;
        }
    }
    int references() const { return m_references; }

protected:
    virtual ~CountedProbe() {
        if (m_destroyed != nullptr) {
            ++*m_destroyed;
        }
    }

private:
    int m_references = 0;
    int* m_destroyed;
};

// Holds the test's own reference, so that the probe outlives the code under test and its count can
// be read; the count it reports leaves that reference out.
class ProbeHolder {
public:
    ProbeHolder() : m_probe(new CountedProbe(&m_destroyed)) { m_probe->addRef(); }
    ProbeHolder(const ProbeHolder&) = delete;
    ProbeHolder& operator=(const ProbeHolder&) = delete;
    ~ProbeHolder() { m_probe->release(); }

    CountedProbe* get() const { return m_probe; }
    int references() const { return m_probe->references() - 1; }
    int destroyed() const { return m_destroyed; }

private:
    int m_destroyed = 0;
    CountedProbe* m_probe;
};

}  // namespace kestrel::test

// A cast asked once for each class met. A walk over a protocol's members meets objects of one class
// or two, and a dynamic_cast for each object would cost as much as the read it guards.
#pragma once

#include <typeinfo>

namespace zqb {

// The object as a To, or null. After the first object of a class the answer comes from the class
// alone. To is a non-virtual base of the classes it finds, so that a static cast reaches it.
template <class To>
class CastOncePerClass {
public:
    template <class From>
    const To* operator()(const From* object) {
        if (object == nullptr) {
            return nullptr;
        }
        const std::type_info* type = &typeid(*object);
        if (type != m_type) {
            m_type = type;
            m_holds = dynamic_cast<const To*>(object) != nullptr;
        }
        return m_holds ? static_cast<const To*>(object) : nullptr;
    }

private:
    const std::type_info* m_type = nullptr;
    bool m_holds = false;
};

}  // namespace zqb

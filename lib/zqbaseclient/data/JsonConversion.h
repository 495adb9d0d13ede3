// What the JSON converters share: the visitor that hands each element to a converter's overload for
// its kind, and the test that makes a number an integer.
#pragma once

#include "zqbaseclient/JsonElement.h"

namespace zqb::json {

// Forwards each visit to target.ProcessElement for the element's kind.
template <class Target>
class ElementAdapter final : public cajun::json::ElementVisitor {
public:
    explicit ElementAdapter(Target& target) : m_target(target) {}

    void Visit(const cajun::json::Null& element) override { m_target.ProcessElement(element); }
    void Visit(const cajun::json::Boolean& element) override { m_target.ProcessElement(element); }
    void Visit(const cajun::json::String& element) override { m_target.ProcessElement(element); }
    void Visit(const cajun::json::Number& element) override { m_target.ProcessElement(element); }
    void Visit(const cajun::json::Object& element) override { m_target.ProcessElement(element); }
    void Visit(const cajun::json::Array& element) override { m_target.ProcessElement(element); }

private:
    Target& m_target;
};

// Each element of the container, in order, to target's overload for its kind.
template <class Target, class Container>
void processEach(Target& target, const Container& container) {
    ElementAdapter<Target> adapter(target);
    for (const auto& element : container) {
        element.Accept(adapter);
    }
}

// Whether n survives truncation to a 32-bit signed integer and back unchanged: -0.0, 2.0 and 1e3
// do; fractions, values beyond 32 bits, infinities and NaN do not.
inline bool isIntegral(double n) {
    // Out of range (NaN included) is decided before the conversion, which would be undefined.
    if (!(n > -2147483649.0 && n < 2147483648.0)) {
        return false;
    }
    return static_cast<double>(static_cast<int>(n)) == n;
}

}  // namespace zqb::json

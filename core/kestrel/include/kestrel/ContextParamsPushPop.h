// kestrel::ContextParamsPushPop: a scope that pushes a component's definition and record onto a run
// context and pops them when it ends.
#pragma once

namespace kestrel {

struct iComponentInfo;
struct iContext;
struct iDataRecord;

// One object brackets exactly one push and one pop, so it cannot be copied: a copy would pop the
// context a second time and take away an entry that some outer scope pushed. The context is not
// owned; it outlives the scope.
class ContextParamsPushPop {
public:
    // Pushes the definition and the record onto the context (_pushComponentInfo). A null context is
    // left alone, now and at the end of the scope. A push that fails passes its error on and leaves
    // nothing to pop.
    ContextParamsPushPop(iContext* context, iComponentInfo* info, iDataRecord* record);
    ContextParamsPushPop(const ContextParamsPushPop&) = delete;
    ContextParamsPushPop& operator=(const ContextParamsPushPop&) = delete;
    // Pops the context (_popComponentInfo); an error is logged as suppressed.
    virtual ~ContextParamsPushPop();

protected:
    // No context: nothing is pushed or popped.
    ContextParamsPushPop() = default;

private:
    iContext* m_context = nullptr;
};

}  // namespace kestrel

// The interfaces of running components: the component itself (iComponent), its hooks, the runner
// and connections that a context hands out, and the in-process runner that scripts use.
//
// Operations are declared in the order of their operation table: implementations in several
// libraries share the one layout, so an operation is never moved or inserted between others.
#pragma once

#include <cstdint>

#include "kestrel/Interface.h"

namespace kestrel {

class Exception;
struct iContext;
struct iDataRecord;
struct iPropertyCollection;

// The state a component reports after a phase; the values are the component runner's.
enum ComponentState : std::int32_t {};

// A runnable component. Its three operations are the entry points of the phases "onInitialize",
// "onProcess" and "onFinalize" (VLT_FunctionNameOnInitialize and its siblings).
struct iComponent : public virtual CountedObject {
    VLT_INTERFACE(iComponent)

    virtual ComponentState onInitialize(iContext* context) = 0;
    virtual ComponentState onProcess(iContext* context, iDataRecord* record) = 0;
    virtual ComponentState onFinalize(iContext* context) = 0;
};

struct iComponentErrorHandler : public virtual CountedObject {
    VLT_INTERFACE(iComponentErrorHandler)

    // The state of a component whose processing of the record failed with the exception.
    virtual ComponentState onProcessCatch(iContext* context, Exception& error, iDataRecord* record) = 0;
    // By default onProcessCatch's answer; the flag is left alone.
    virtual ComponentState onProcessCatchEx(iContext* context, Exception& error, iDataRecord* record, bool* flag);
};

struct iComponentRunner : public virtual CountedObject {
    VLT_INTERFACE(iComponentRunner)
};

// A named connection that a context keeps registered by class tag.
struct iConnection : public virtual CountedObject {
    VLT_INTERFACE(iConnection)
};

struct iComponentNoMoreData : public virtual CountedObject {
    VLT_INTERFACE(iComponentNoMoreData)
};

struct iCheckpointBehavior : public virtual CountedObject {
    VLT_INTERFACE(iCheckpointBehavior)
};

// The class tag of the in-process component runner that scripts make, served outside the system.
inline constexpr char kRunComponentClassTag[] = "Veltrane.zqRunComponent.1";

// Runs another component on behalf of a script.
struct iRunComponent : public virtual CountedObject {
    VLT_INTERFACE(iRunComponent)

    // Prepares the run of the component at the path within the script's context.
    virtual void initialize(iContext* context, const char16_t* componentPath) = 0;
    // Runs the component once over the record.
    virtual void process(iDataRecord* record) = 0;
    // After a run: 2 when the same record is to be processed again.
    virtual int getState() const = 0;
    // The parameters of the component that runs (they hold its VLT_ComponentGUID), and the runner's
    // own parameter list; null when there are none.
    virtual iPropertyCollection* getComponentParameters() = 0;
    virtual iPropertyCollection* getParameters() = 0;
};

}  // namespace kestrel

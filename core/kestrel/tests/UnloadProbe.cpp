// A component library that uses kestrel's values, for the program that loads and unloads kestrel:
// it is loaded by path, uses the values and their converters, and is asked again after kestrel's
// unload has run at exit.
#include <cstdio>

#include "kestrel/HashTableValue.h"
#include "kestrel/IntegerValue.h"
#include "kestrel/NullValue.h"
#include "kestrel/ObjPtr.h"
#include "kestrel/StringValue.h"
#include "kestrel/Value.h"
#include "kestrel/ValueArrayValue.h"

namespace {

using kestrel::ObjPtr;
using kestrel::Value;

int failed(const char* what) {
    std::fprintf(stderr, "%s\n", what);
    return 1;
}

void convertNothing(const kestrel::IntegerValue&, kestrel::HashTableValue&) {}

}  // namespace

// Takes values from the pools, converts between them and hands them back; the number of checks
// that failed.
extern "C" int kestrelUnloadProbeUse() {
    int failures = 0;
    ObjPtr<kestrel::IntegerValue> number(kestrel::IntegerValue::newInstance());
    *number = 42;
    ObjPtr<Value> text(kestrel::StringValue::newInstance());
    if (!number->canAssignTo(kestrel::StringValue::Tag())) {
        failures += failed("the integer-to-text pair is not registered after load");
    } else {
        number->assignTo(*text);
        kestrel::WideString result;
        text->getString(result);
        if (result != u"42") {
            failures += failed("the integer did not convert to its text");
        }
    }
    ObjPtr<Value> cells(kestrel::ValueArrayValue::newInstance());
    if (!cells->canAssignTo(kestrel::StringValue::Tag())) {
        failures += failed("the value array's converters are missing after load");
    }
    return failures;
}

// Run after kestrel's unload: the converter registry is closed, so a registration and a withdrawal
// both do nothing, and no pair answers any more.
extern "C" int kestrelUnloadProbeAfterUnload() {
    int failures = 0;
    ObjPtr<Value> number(kestrel::IntegerValue::newInstance());
    if (number->canAssignTo(kestrel::StringValue::Tag())) {
        failures += failed("a converter survived the unload");
    }
    {
        // Registers its pair when built and withdraws it when destroyed.
        const kestrel::FunctionConverter<kestrel::IntegerValue, kestrel::HashTableValue, &convertNothing> late;
        if (number->canAssignTo(kestrel::HashTableValue::Tag())) {
            failures += failed("a registration after the unload took effect");
        }
    }
    Value::UnRegisterTypeConverter(kestrel::NullValue::Tag(), kestrel::StringValue::Tag());
    ObjPtr<Value> nothing(kestrel::NullValue::newInstance());
    if (nothing->canAssignTo(kestrel::StringValue::Tag())) {
        failures += failed("a withdrawal after the unload rebuilt the converter map");
    }
    return failures;
}

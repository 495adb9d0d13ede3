// Readable traces of property collections and of the protocol stack of a running component
// (kestrel::util).
#pragma once

#include "kestrel/BaseString.h"

namespace kestrel {

struct iComponentInfo;
struct iContext;
struct iDataRecord;
struct iPropertyCollection;

namespace util {

// The bits of the flags argument of every trace function.
enum TraceOptions : int {
    TraceIndent1 = 0x1,             // lines start with a tab
    TraceIndent2 = 0x2,             // property lines get a second tab
    TraceOneLine = 0x4,             // line feeds and carriage returns inside a line become \n and \r
    TraceHeadings = 0x8,            // title line; "PROTOCOL STACK:" before a stack
    TraceMetaData = 0x10,           // each property line shows its metadata in brackets
    TraceNoInfrastructure = 0x20,   // infrastructure parameters are left out
    TraceAtMost50 = 0x40,           // at most 50 properties per collection
    TraceDumpOption2 = 0x80,        // values are dumped with option 2
    TraceNoEmptyValues = 0x100,     // properties whose value text is empty are left out
    TraceStack = 0x200,             // traceProtocolStack writes the stack
    TraceKeyParameters = 0x400,     // ... with the key parameters of the innermost level
    TraceAllKeyParameters = 0x800,  // ... with those of every level
    TraceDataRecord = 0x4000,       // traceProtocolState adds the data record's properties
};

// The text that replaces the value of a property that holds a secret.
extern const char16_t* const kOmittedValueText;  // "<Omitted>"
// The debug target under which the second form of tracePropertyCollection writes its trace.
extern const char16_t* const kPropertyTraceDebugTarget;  // "PropertyTrace"

// The trace functions never raise: a failure becomes a line of text appended to out.
// out is replaced by the trace of the collection.
void tracePropertyCollection(const char16_t* title, const iPropertyCollection* collection, WideString& out, int flags);
// The same trace, written to the error log as a debug line of kPropertyTraceDebugTarget.
void tracePropertyCollection(const char16_t* title, const iPropertyCollection* collection, int flags);
// Appends the running component's line and, with TraceDataRecord, the record's properties.
void traceProtocolState(iContext* context, const iDataRecord* record, WideString& out, int flags);
// Appends the whole stack, innermost first, when a stack bit (0x200, 0x400, 0x800) is set.
void traceProtocolStack(iContext* context, const iDataRecord* record, WideString& out, int flags);
// Appends the line of one component as the innermost level.
void traceProtocolStackLevel(const iComponentInfo* component, WideString& out, int flags);
// Appends the line of the outermost level.
void traceProtocolTopStackLevel(iContext* context, WideString& out, int flags);

}  // namespace util
}  // namespace kestrel

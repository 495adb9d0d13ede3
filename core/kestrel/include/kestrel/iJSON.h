// kestrel::iJsonReader: reads JSON objects from a file into data nodes, one object at a time.
//
// Operations are declared in the order of their operation table: implementations in several
// libraries share the one layout, so an operation is never moved or inserted between others.
#pragma once

#include "kestrel/Array.h"
#include "kestrel/Interface.h"
#include "kestrel/Ptr.h"

namespace kestrel {

struct iFileInterface;
struct iNode;

// Made by the class tag VLT_JSONReaderTag (kestrel/Constants.h), served by the data-node library.
struct iJsonReader : public virtual CountedObject {
    VLT_INTERFACE(iJsonReader)

    // Whether another object follows in the file.
    virtual bool FindNextObject() = 0;
    virtual bool ReadNextObject(Array<Ptr<iNode>>& nodes) = 0;
    virtual void ResetStream() = 0;
    // The file to read; the caller keeps it alive while the reader uses it.
    virtual void setFileInterface(iFileInterface* file) = 0;
};

}  // namespace kestrel

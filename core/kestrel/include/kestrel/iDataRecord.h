// The data record that a running protocol hands from component to component (iDataRecord), the
// data interfaces that are declared only, and the untagged iSerializable.
//
// Operations are declared in the order of their operation table: implementations in several
// libraries share the one layout, so an operation is never moved or inserted between others.
#pragma once

#include <cstdint>

#include "kestrel/ClassTag.h"
#include "kestrel/Interface.h"

namespace kestrel {

struct iNode;

// The class tag of the data record, made by tag to carry a node through a script or a grouping.
inline constexpr char kDataRecordClassTag[] = "Veltrane.data.DataRecord";

// Implemented by the job host outside the system; the libraries only consume it.
struct iDataRecord : public virtual CountedObject {
    VLT_INTERFACE(iDataRecord)

    // Zero while the record holds new data.
    virtual int getNotNewFlag() const = 0;
    virtual void setNotNewFlag(bool notNew) = 0;
    // The output port, as a script reads it.
    virtual std::uint32_t getOutputPort() const = 0;
    // The record's content, written inside the record's element by the object XML writer.
    virtual Object* getData() = 0;
    // The record's data node, for script functions whose expression has no node of its own.
    virtual iNode* getRootNode() = 0;
    // Zero when the record holds no content: the object XML writer then writes it empty.
    virtual std::uint32_t getDataCount() const = 0;
    virtual iNode* findRootNode() = 0;
    // Null detaches the node.
    virtual void setRootNode(iNode* node) = 0;
    // The record's object answering the tag (for iPropertyCollection's tag, the record's property
    // list), as the part's address in the manner of getAs.
    virtual void* getDataAs(const ClassTag& tag) = 0;
    // The object of that class attached to the record, or null.
    virtual void* findDataAs(const ClassTag& tag) = 0;
    // Sets the port that getOutputPort reads. Appended after the operations above; a record that
    // does not route by port keeps this default, which refuses with NotImplementedException.
    virtual void setOutputPort(std::uint32_t port);

    bool isNewData() const { return getNotNewFlag() == 0; }
};

struct iIndexData : public virtual CountedObject {
    VLT_INTERFACE(iIndexData)
};

struct iIndexDataIterator : public virtual CountedObject {
    VLT_INTERFACE(iIndexDataIterator)
};

struct iAggregatable : public virtual CountedObject {
    VLT_INTERFACE(iAggregatable)
};

// Untagged: a mix-in with nothing but a virtual destructor.
struct iSerializable {
    iSerializable() = default;
    iSerializable(const iSerializable&) = default;
    iSerializable& operator=(const iSerializable&) = default;
    virtual ~iSerializable() = default;
};

}  // namespace kestrel

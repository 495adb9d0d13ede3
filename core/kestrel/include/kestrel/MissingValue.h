// kestrel::MissingValue, the null value of an entry whose value is missing, which carries the text
// that stands for the missing entry.
//
// It is a NullValue: it holds no number, truth value or item, and reads as one (the empty text, the
// NA number). The missing string is what it turns into when converted to text, and what the stream
// form keeps from serialisation version 5 on.
#pragma once

#include "kestrel/NullValue.h"

namespace kestrel {

class MissingValue : public NullValue {
    KESTREL_CLASS(MissingValue, -1)

    // The conversions into and out of a missing value whose other class is built.
    static void registerConverters();

    // The missing string is " ".
    MissingValue();
    // Ignores its argument: the missing string is " ".
    explicit MissingValue(const NullValue& other);
    MissingValue(const MissingValue& other);
    ~MissingValue() override;
    MissingValue& operator=(const MissingValue& other);
    // The missing string becomes " ".
    MissingValue& operator=(const NullValue& other);

    // The text that stands for the missing entry; it may be null or empty.
    const WideString& getMissingString() const { return m_missingString; }
    void setMissingString(const WideString& text);

    // ---- Object
    // The missing string, only to streams of version 5 and above; below it nothing is written.
    void serialize(iByteOutputStream& out) const override;
    // From version 5 on the missing string (a null one included); below it nothing is read and the
    // missing string stays as it was.
    void deserialize(iByteInputStream& in) override;

    // ---- Value
    Value* cloneValue() const override;
    // Each empties the array.
    void getArray(Array<WideString>& out) const override;
    void getArray(Array<double>& out) const override;
    void getArray(Array<int>& out) const override;
    void getArray(Array<bool>& out) const override;
    void assignToSameClass(Value& target) const override;
    // Against another missing value: the missing strings unit by unit (a null one first). Any other
    // class: by class name.
    int compare(const Value& other) const override;
    // The missing string becomes " "; also each time the pool hands the value out.
    void clear() override;

private:
    WideString m_missingString{u" "};
};

}  // namespace kestrel

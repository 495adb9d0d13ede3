// iScheduleParameterGrid: the schedule dialog's grid of the protocol's run parameters. The grids
// area makes it; the program installs the factory at start-up.
#pragma once

#include <functional>
#include <memory>

#include "kestrel/Array.h"
#include "kestrel/BaseString.h"

class QWidget;

class iScheduleParameterGrid {
public:
    using Texts = kestrel::Array<kestrel::WideString>;
    virtual ~iScheduleParameterGrid() = default;

    // The grid's window, a child of the dialog.
    virtual QWidget* Widget() = 0;
    // One row per (name, value), in order, the values plain texts the user may edit.
    virtual void SetParameters(const Texts& pairs) = 0;
    // The rows as they stand: name, value, name, value, ...
    virtual Texts GetParameters() const = 0;
};

namespace scheduleparametergrid {

using Factory = std::function<std::unique_ptr<iScheduleParameterGrid>(QWidget* parent)>;
// Null clears it (at shut-down).
void SetFactory(Factory factory);
bool HasFactory();
// The grid as a child of parent; null without a factory or when the factory made none.
std::unique_ptr<iScheduleParameterGrid> Make(QWidget* parent);

}  // namespace scheduleparametergrid

// scheduleparametergrid: the installed maker of the schedule dialog's parameter grid.
#include "jobs/ui/ScheduleParameterGrid.h"

#include <utility>

namespace scheduleparametergrid {

namespace {

Factory& installedScheduleGridFactory() {
    static Factory factory;
    return factory;
}

}  // namespace

void SetFactory(Factory factory) { installedScheduleGridFactory() = std::move(factory); }

bool HasFactory() { return static_cast<bool>(installedScheduleGridFactory()); }

std::unique_ptr<iScheduleParameterGrid> Make(QWidget* parent) {
    const Factory& factory = installedScheduleGridFactory();
    return factory ? factory(parent) : nullptr;
}

}  // namespace scheduleparametergrid

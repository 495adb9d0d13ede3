// CScheduleLinkGrid: the schedule dialog's parameter grid, the protocol link grid with plain values.
#pragma once

#include <memory>

#include "jobs/ui/ScheduleParameterGrid.h"

class CProtocolLinkPropertyGrid;

class CScheduleLinkGrid : public iScheduleParameterGrid {
public:
    explicit CScheduleLinkGrid(QWidget* parent);

    QWidget* Widget() override;
    void SetParameters(const Texts& pairs) override;
    Texts GetParameters() const override;

    static std::unique_ptr<iScheduleParameterGrid> Make(QWidget* parent);

private:
    // Owned by the parent window.
    CProtocolLinkPropertyGrid* m_grid;
};

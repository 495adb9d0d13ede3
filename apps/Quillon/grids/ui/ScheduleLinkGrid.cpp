// CScheduleLinkGrid: the schedule dialog's parameter grid.
#include "grids/ui/ScheduleLinkGrid.h"

#include "grids/ui/ProtocolLinkPropertyGrid.h"

CScheduleLinkGrid::CScheduleLinkGrid(QWidget* parent) : m_grid(new CProtocolLinkPropertyGrid(parent)) {
    m_grid->SetPlainValues(true);
    m_grid->SetAllowEdit(true);
}

QWidget* CScheduleLinkGrid::Widget() { return m_grid; }

void CScheduleLinkGrid::SetParameters(const Texts& pairs) {
    m_grid->resetContent();
    m_grid->AddParameters(pairs, 0, 2);
}

iScheduleParameterGrid::Texts CScheduleLinkGrid::GetParameters() const {
    Texts rows;
    m_grid->GetStringsFromGrid(rows);
    // The grid's one category comes first, with an empty value: it is no parameter.
    Texts pairs;
    for (std::uint32_t i = m_grid->categoryCount() > 0 ? 2 : 0; i + 1 < rows.getSize(); i += 2) {
        pairs.add(rows[i]);
        pairs.add(rows[i + 1]);
    }
    return pairs;
}

std::unique_ptr<iScheduleParameterGrid> CScheduleLinkGrid::Make(QWidget* parent) {
    return std::make_unique<CScheduleLinkGrid>(parent);
}

// CQN_NamedColorsPage: the colour dialog's Standard page: the named colours as swatch buttons.
#pragma once

#include <vector>

#include <QtWidgets/QAbstractButton>

#include "definitions/ui/QNPropertyPage.h"
#include "lists/model/NamedColors.h"

class CTabbedColorDlg;
class QLabel;

// One owner-drawn swatch: framed black when selected, else dark grey, its colour inside. The
// tooltip, the colour's name, comes 50 ms after the pointer arrives and stays 30 s.
class CColorSwatch : public QAbstractButton {
    Q_OBJECT

public:
    CColorSwatch(int id, QWidget* parent);
    int GetId() const { return m_id; }
    bool IsSelectedSwatch() const;

protected:
    void paintEvent(QPaintEvent* event) override;
    void enterEvent(QEnterEvent* event) override;
    bool event(QEvent* event) override;

private:
    int m_id;
};

// The 144 swatches in rows of 16 (ids 1500-1643), the first row as "Basic colors:", the others
// as "Additional colors:", and the selected colour's name below. The selected id is 1499 while no
// named colour is selected.
class CQN_NamedColorsPage : public CQN_PropertyPage {
    Q_OBJECT

public:
    static constexpr int IDC_COLOR_NAME = 1644;
    static constexpr int FirstSwatch = 1500;
    static constexpr int LastSwatch = 1643;

    explicit CQN_NamedColorsPage(CTabbedColorDlg& owner);

    // The selection follows the dialog's colour.
    void OnSetActive();
    // Carries the selected named colour into the dialog.
    bool OnKillActive() override;
    void OnButtonClick(int id);
    void UpdateColorName();

    int GetSelectedId() const { return m_selectedId; }
    CColorSwatch* GetSwatch(int id) const;
    QLabel* GetColorNameLabel() const { return m_colorName; }

protected:
    void OnInitDialog() override;

private:
    CTabbedColorDlg& m_owner;
    int m_selectedId = CQN_NamedColors::FirstSwatchId;
    std::vector<CColorSwatch*> m_swatches;
    QLabel* m_colorName = nullptr;
};

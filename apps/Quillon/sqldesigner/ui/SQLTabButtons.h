// The page tabs of the SQL designer: CSQLTabButtonTheme draws the three mode buttons as tabs,
// CAnimatedButton is the "Results" tab with its busy animation, and CSQLViewTabs is the strip of
// the three below the SQL text pane and the result grid.
#pragma once

#include <QtCore/QRect>

#include "grids/ThemedButton.h"

class QLabel;
class QMovie;
class iSQLDesignerHost;

class CSQLTabButtonTheme : public grids::ButtonTheme {
public:
    enum Kind : int { BuildSelect = 0, EditSql = 1, Results = 2 };

    explicit CSQLTabButtonTheme(int kind) : m_kind(kind) {}
    ~CSQLTabButtonTheme() override;

    int GetKind() const { return m_kind; }
    void SetOwner(iSQLDesignerHost* owner) { m_owner = owner; }
    iSQLDesignerHost* GetOwner() const { return m_owner; }

    // The unchecked button is the tab of the page shown: its outline opens upwards. A checked one
    // leaves out the edges it shares with the shown page's tab.
    bool DrawBackground(QPainter& painter, const grids::ThemedButton& button, QRect rect) override;
    // Left-aligned at the toolkit's place, one pixel up when checked; the Results text grey while
    // the owner cannot run the statement.
    void DrawButtonText(QPainter& painter, const grids::ThemedButton& button, QRect rect, unsigned state) override;
    // The state the text is drawn in.
    unsigned TextState(unsigned state) const;

private:
    int m_kind;
    iSQLDesignerHost* m_owner = nullptr;
};

class CAnimatedButton : public grids::ThemedButton {
    Q_OBJECT

public:
    static constexpr int kAnimationId = 100090;

    explicit CAnimatedButton(const QString& text, QWidget* parent = nullptr);
    ~CAnimatedButton() override;

    // The animation plays for ever and shows at (12, 5) until StopBusy.
    void StartBusy();
    void StopBusy();
    bool IsBusyShown() const;

protected:
    void resizeEvent(QResizeEvent* event) override;

private:
    QLabel* m_animation;
    QMovie* m_movie;
};

class CSQLViewTabs {
public:
    static constexpr int kBuildCommand = 35610;
    static constexpr int kEditCommand = 35613;
    static constexpr int kResultsCommand = 35609;

    virtual ~CSQLViewTabs();

    // Makes the three buttons as children of the view; a click sends the button's command to the
    // view (grids::sendPaneCommand from the button).
    void CreateTabs(QWidget* view);
    static int GetTabsHeight();
    // The strip below the rectangle, split in thirds of its right edge.
    void LayoutTabs(const QRect& above);
    // The font for the three buttons and the dialog for their themes; answers the results theme.
    CSQLTabButtonTheme* SetTabsFont(const QFont& font, iSQLDesignerHost* owner);
    // Repaints the results button, whose text follows whether the statement can run.
    void RefreshResultsTab();

    grids::ThemedButton* BuildButton() const { return m_build; }
    grids::ThemedButton* EditButton() const { return m_edit; }
    CAnimatedButton* ResultsButton() const { return m_results; }

private:
    grids::ThemedButton* m_build = nullptr;
    grids::ThemedButton* m_edit = nullptr;
    CAnimatedButton* m_results = nullptr;
};

// CSplittedProtocolView, CProtocolDiffBannerView and CProtocolDiffListView: the content of a
// comparison window: a banner over each side, the two diagrams side by side, and the list of the
// differences below them.
#pragma once

#include <QtWidgets/QLabel>
#include <QtWidgets/QListWidget>

#include "compare/model/ProtocolComparer.h"
#include "appframe/Document.h"

class QResizeEvent;
class QScrollArea;
class QSplitter;
class CWyvNetDiffDoc;
class CWyvNetTiledView;
class CWyvNetView;

// The banner over one side: the side's title and what the comparison found, wrapped at the
// banner's width.
class CProtocolDiffBannerView : public QLabel {
    Q_OBJECT

public:
    CProtocolDiffBannerView();
    void SetBannerText(const kestrel::WideString& title, const kestrel::WideString& status);

Q_SIGNALS:
    void BannerTextChanged();
};

// The top level's differences, one row each, in the order they are visited; choosing a row makes
// it the current difference.
class CProtocolDiffListView : public QListWidget {
    Q_OBJECT

public:
    CProtocolDiffListView();
};

// The view of the comparison window's document. Its panes in the manner of a splitter of two
// columns: row 0 the banners, row 1 the diagrams (column 0 the left side, column 1 the right),
// row 2 the difference list. The two diagrams scroll together. The banners' row is as high as
// their text needs, up to a quarter of the view, and scrolls beyond; the diagrams keep at least
// half. Used on the UI thread only.
class CSplittedProtocolView : public appframe::View {
    Q_OBJECT

public:
    CSplittedProtocolView();
    // The panes go before the document, so that no pane outlives the comparison it shows.
    ~CSplittedProtocolView() override;

    CWyvNetDiffDoc* GetDocument() const;
    // The pane at the row and column; null outside the grid.
    QWidget* GetPane(int row, int column) const;
    CWyvNetTiledView* GetDiagramPane(CProtocolComparer::Side side) const;
    CProtocolDiffBannerView* GetBanner(CProtocolComparer::Side side) const;
    CProtocolDiffListView* GetDiffList() const { return m_list; }
    // 0 while the focus is in the left column, 1 in the right one, -1 elsewhere.
    int GetActivePane() const;

    // Draws both sides of the comparer's protocols in their panes (at the scale given) and fills
    // the difference list; the first comparison has run.
    void OnInitialComparison(int scale);
    // Both panes draw their side again (a side may have been read anew).
    void RedrawSides();
    // Marks both panes and refills the list after a comparison ran again.
    void UpdateDiffResults();
    // direction 0 previous, 1 next.
    bool CanNavigateDiff(int direction) const;
    // Moves to the previous or next difference and shows it; false when there is none that way.
    bool Navigate(int direction);
    // The main window's Navigate: the bird's-eye view of the diagram at row 1, column 1 is switched
    // on or off.
    void Navigate();
    // Shows the top level's difference at the index: its nodes selected and scrolled into view in
    // both panes, its row chosen and its text in the banners.
    void ShowDiff(int index);
    // Both panes select the nodes of the local ids selected in the protocol view.
    void SetSelection(CWyvNetView* view);
    // true: both diagrams fit their panes; false: both take the default comparison scale.
    void SetScaleToFitOrDefault(bool fit);
    void ChangeScale(int percent);

protected:
    void resizeEvent(QResizeEvent* event) override;

private:
    void fillDiffList();
    void updateBanners();
    // The banners' row as high as the longer text needs at its width, up to a quarter of the
    // height; the list gives way while the diagrams would keep less than half. Asked for now,
    // done once the splitter has placed its rows.
    void fitBannerRow();
    void fitRows();

    QSplitter* m_rows = nullptr;
    CProtocolDiffBannerView* m_banners[2] = {nullptr, nullptr};
    QScrollArea* m_bannerAreas[2] = {nullptr, nullptr};
    CWyvNetTiledView* m_panes[2] = {nullptr, nullptr};
    CProtocolDiffListView* m_list = nullptr;
    bool m_filling = false;
    bool m_fitPending = false;
    // Set while the panes scroll each to its own object, which stops them scrolling together.
    bool m_scrollingApart = false;
};

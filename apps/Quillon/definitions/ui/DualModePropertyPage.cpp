// CDualModePropertyPage: the page inside its own dialog, and back out of it.
#include "definitions/ui/DualModePropertyPage.h"

#include <QtWidgets/QVBoxLayout>

#include "dialogs/ui/QuillonBaseDlg.h"

namespace {

// The dialog a stand-alone page runs in: OK, Cancel and help go to the page.
class DualModeHost : public CQuillonBaseDlg {
public:
    DualModeHost(CDualModePropertyPage& page, QWidget* parent)
        : CQuillonBaseDlg(0, parent, StyleAppIcon | StyleGripper), m_page(page) {}

    void OnOK() override { m_page.OnOK(); }
    void OnCancel() override { m_page.OnCancel(); }
    void End(int result) { EndDialog(result); }
    int GetHelpKind() const override { return m_page.GetHelpType(); }
    kestrel::WideString GetHelpTopic() const override { return m_page.GetHelpTopic(); }

private:
    CDualModePropertyPage& m_page;
};

}  // namespace

int CDualModePropertyPage::DoModal(const QString& caption, QWidget* parent) {
    m_standAlone = true;
    DualModeHost host(*this, parent);
    host.setWindowTitle(caption);
    auto* layout = new QVBoxLayout(&host);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addWidget(this);
    EnsureCreated();
    // The page's own size is the smallest the dialog may take.
    host.setMinimumSize(host.layout()->minimumSize().expandedTo(sizeHint()));
    host.resize(host.minimumSize());
    if (parent != nullptr) {
        const QRect area = parent->geometry();
        host.move(area.left() + area.width() / 2 - host.width() / 2, area.top() + area.height() / 2 - host.height() / 2);
    }
    m_host = &host;
    const int result = host.DoModal();
    m_host = nullptr;
    // The page outlives its dialog: it leaves before the dialog goes.
    layout->removeWidget(this);
    setParent(nullptr);
    return result;
}

void CDualModePropertyPage::EndStandAlone(int result) {
    if (auto* host = static_cast<DualModeHost*>(m_host)) {
        host->End(result);
    }
}

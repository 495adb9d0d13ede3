// CDMQuickHelpDlg: the design-mode quick help.
#include "shell/ui/DMQuickHelpDlg.h"

#include <QtGui/QPalette>

#include "dialogs/ui/ClientErrorReport.h"
#include "editors/model/HelpServerProxy.h"
#include "shell/model/HelpConfiguration.h"
#include "shell/ui/WyvNetApp.h"

namespace {

constexpr const char16_t* kClass = u"CDMQuickHelpDlg";

bool isHelpCommand(const kestrel::WideString& command) {
    const char16_t* text = command.c_str() != nullptr ? command.c_str() : u"";
    const char16_t* help = u"help";
    for (; *text != 0 && *help != 0; ++text, ++help) {
        const char16_t lower = *text >= u'A' && *text <= u'Z' ? static_cast<char16_t>(*text + 32) : *text;
        if (lower != *help) {
            return false;
        }
    }
    return *text == 0 && *help == 0;
}

}  // namespace

CDMQuickHelpDlg::CDMQuickHelpDlg(QWidget* parent)
    : CQuillonBaseDlg(kTemplateId, parent, StyleAppIcon | StyleTemplateMinimum),
      m_control(this),
      m_placeholder(new QWidget(this)) {
    setWindowTitle(QStringLiteral("Design Mode Quick Help"));
    SetTemplateSize(300, 200);
    m_placeholder->setGeometry(DluRect(0, 0, 300, 176));
    SetDialogItemId(m_placeholder, IDC_PLACEHOLDER);
    AddButton(IDOK, QStringLiteral("OK"), DluRect(243, 181, 50, 14), true);
}

bool CDMQuickHelpDlg::OnInitDialog() {
    if (!CQuillonBaseDlg::OnInitDialog()) {
        return false;
    }
    m_control.CreateFromStatic(m_placeholder);
    m_placeholder = nullptr;
    m_control.hide();
    AddAnchor(&m_control, 4 | 8);
    AddAnchor(IDOK, 1 | 2);
    m_control.SetProcessLinks(false);
    m_control.SetShowContextMenu(false);
    catchForWindow(kClass, u"OnInitDialog", [&] {
        auto* app = dynamic_cast<CWyvNetApp*>(appframe::Application::instance());
        if (app == nullptr || !app->HasConnectionUi()) {
            throw kestrel::Exception(u"CDMQuickHelpDlg::OnInitDialog: there is no application");
        }
        // Without a server connection this fails: no address, no page.
        m_url = app->GetHelp().GetPrimaryHelpConfiguration().GetProperty(CHelpServerProxy::kBaseLocation);
        m_url += u"/";
        m_url += kPagePath;
        m_control.LoadFromURL(m_url);
    });
    return true;
}

void CDMQuickHelpDlg::OnHtmlDocumentComplete(CHtmlCtrl& /*ctrl*/) {
    catchForWindow(kClass, u"OnDocumentComplete", [&] {
        m_control.SetBackgroundColor(palette().color(QPalette::Button));
        m_control.show();
    });
}

void CDMQuickHelpDlg::OnHtmlLink(CHtmlCtrl& /*ctrl*/, const kestrel::WideString& link) {
    if (isHelpCommand(link)) {
        DoHelp(GetHelpKind(), GetHelpTopic());
    }
}

// CTextDlg: the view for the text's type, Apply, OK, Cancel and the close box, the running watch.
#include "editors/ui/TextDlg.h"

#include <QtCore/QTimer>
#include <QtGui/QCloseEvent>
#include <QtWidgets/QLabel>
#include <QtWidgets/QPlainTextEdit>
#include <QtWidgets/QToolButton>
#include <QtWidgets/QTreeWidget>

#include "appframe/MessageBox.h"
#include "appframe/Text.h"
#include "editor/EditorView.h"
#include "editors/model/ScriptInfoTree.h"
#include "editors/ui/LanguageViews.h"
#include "editors/ui/ScriptWords.h"
#include "kestrelCore/CatchProtocol.h"
#include "nodes/ui/LinkNode.h"
#include "shell/model/IntellisenseLists.h"

namespace {

// Class name handed to guardedCatch, together with a method name, by the methods here that run
// their work inside it.
constexpr const char16_t* kClass = u"CTextDlg";

bool sameFolded(const kestrel::WideString& a, const char16_t* b) {
    return appframe::toQString(a).compare(QString::fromUtf16(b), Qt::CaseInsensitive) == 0;
}

// Line ends are folded to a bare \n on both sides before comparing, so a text opened as "a\r\nb"
// and given back by the view as "a\nb" counts as unchanged. A lone \r is not folded and still
// makes a difference.
bool sameTextOf(const kestrel::WideString& a, const kestrel::WideString& b) {
    QString left = appframe::toQString(a);
    QString right = appframe::toQString(b);
    left.replace(QStringLiteral("\r\n"), QStringLiteral("\n"));
    right.replace(QStringLiteral("\r\n"), QStringLiteral("\n"));
    return left == right;
}

const char* const kPerlHeader =
    "Perl Functions are available below (you can also press F5 to access these functions). Globals displays "
    "Quillon-specific Global Functions. Objects displays all Quillon objects available to Perl. (You can also press "
    "F6 to access Global Functions and Objects.) To access the available methods, prepend the object name so it is a "
    "variable, and then type \"->\". If you type \"(\" after an object.method name, a call tip is provided, which "
    "shows the method parameters. (Note that \"Functions\" are available without an object.)";
const char* const kPythonHeader =
    "Python Functions are available below (you can also press F5 to access these functions). Objects displays all "
    "objects that are available in Python. To access the available methods, prepend the object name so it is a "
    "variable, and then type \".\". If you type \"(\" after an object.method name, a call tip is provided, which "
    "shows the method parameters. (Note that \"Functions\" are available without an object.)";
const char* const kJavaScriptHeader =
    "Javascript Functions are available below (you can also press F5 to access these functions). Objects displays all "
    "objects that are available in JavaScript. To access the available methods, prepend the object name so it is a "
    "variable, and then type \".\". If you type \"(\" after an object.method name, a call tip is provided, which "
    "shows the method parameters. (Note that \"Functions\" are available without an object.)";

QString headerOf(int scriptType) {
    switch (scriptType) {
        case CTextDlg::JavaScript: return QString::fromLatin1(kJavaScriptHeader);
        case CTextDlg::Perl: return QString::fromLatin1(kPerlHeader);
        case CTextDlg::Python: return QString::fromLatin1(kPythonHeader);
        default: return QStringLiteral("Enter text.");
    }
}

// A description map's entry by the member's name.
std::function<bool(const std::string&, std::string&)> lookupIn(const IntellisenseDescriptionMap& map) {
    // The lambda holds the map by reference, so the language lists must outlive each catalog entry
    // built from them. fillInfoTree keeps to this by using its catalog up before it returns.
    return [&map](const std::string& member, std::string& text) {
        const auto found = map.find(appframe::toWideString(QString::fromUtf8(member.c_str())));
        // A member with an empty description is treated like one that is absent: the answer is
        // false and text is left untouched.
        if (found == map.end() || found->getValue().isEmpty()) {
            return false;
        }
        text = found->getValue().c_str();
        return true;
    };
}

// Walks the nodes depth first and keeps their order. A null parent marks the top level, whose
// items hang on the tree itself; deeper calls pass the item just made. Every item belongs to its
// parent or the tree, so clearing the tree frees them.
void addInfoNodes(QTreeWidgetItem* parent, QTreeWidget* tree, const std::vector<scriptinfo::Node>& nodes) {
    for (const scriptinfo::Node& node : nodes) {
        auto* item = parent != nullptr ? new QTreeWidgetItem(parent) : new QTreeWidgetItem(tree);
        item->setText(0, QString::fromUtf8(node.text.c_str()));
        addInfoNodes(item, tree, node.children);
    }
}

QMessageBox::StandardButton askText(QWidget* parent, const QString& text, QMessageBox::StandardButtons buttons,
                                    appframe::MessageIcon icon) {
    return appframe::MessageBox(QString(), text, buttons, icon).exec(parent).button;
}

}  // namespace

// m_text is the last accepted text and the baseline for m_modified, while the view holds the text
// being edited; takeText is the one step that moves the view's text into m_text. The script type
// and the view are both chosen from the same type name. The constructor only builds and places the
// controls; the text, the caret and the running state are set in OnInitDialog.
CTextDlg::CTextDlg(const kestrel::WideString& text, const kestrel::WideString& caption, const kestrel::WideString& type,
                   CLinkNode* node, QWidget* parent)
    : CEditorBaseDlg(IDD, IDC_EDITOR, false, true, parent),
      m_scriptType(ScriptTypeOf(type)),
      m_text(text),
      m_caption(caption),
      m_node(node),
      m_view(CreateViewForType(type, this)),
      m_warning(new QLabel(this)),
      m_runningWatch(new QTimer(this)),
      m_infoHeader(new QPlainTextEdit(this)),
      m_infoTree(new QTreeWidget(this)) {
    // Wide enough for the whole toolbar.
    SetTemplateSize(340, 200);
    const int top = ToolbarBottom();
    const QRect area = DluRect(7, 0, 326, 179);
    // The warning and the view start at the same top edge. OnInitDialog moves the view down when
    // the warning is to be shown, so without a running protocol no gap is left for it.
    m_warning->setGeometry(area.left(), top, area.width(), 18);
    m_warning->setWordWrap(true);
    SetDialogItemId(m_warning, IDC_WARNING);
    m_view->setGeometry(area.left(), top, area.width(), area.bottom() - 6 - top);
    SetDialogItemId(m_view, IDC_EDITOR);
    m_infoHeader->setReadOnly(true);
    m_infoHeader->setPlainText(headerOf(m_scriptType));
    m_infoHeader->hide();
    SetDialogItemId(m_infoHeader, IDC_INFO_HEADER);
    m_infoTree->setHeaderHidden(true);
    m_infoTree->hide();
    SetDialogItemId(m_infoTree, IDC_INFO_TREE);
    AddButton(IDOK, QStringLiteral("OK"), DluRect(121, 179, 50, 14), true);
    AddButton(IDCANCEL, QStringLiteral("Cancel"), DluRect(175, 179, 50, 14));
    AddButton(IDAPPLY, QStringLiteral("Apply"), DluRect(229, 179, 50, 14));
    AddButton(IDHELP, QStringLiteral("Help"), DluRect(283, 179, 50, 14));
    m_runningWatch->setInterval(1000);
    // Connected here but not started: the timer ticks once a second from OnInitDialog on, and just
    // when the protocol is already running then.
    connect(m_runningWatch, &QTimer::timeout, this, &CTextDlg::CheckRunningState);
}

// The label, timer, header and tree are Qt children of the dialog and go with it. The node belongs
// to the caller and is not deleted here.
CTextDlg::~CTextDlg() = default;

// Compares the whole name without regard to case, so "perlscripttype" gives Perl, while an unknown
// or empty name gives PlainText. It is static and touches no member, which lets the constructor
// call it while members are still being set up.
int CTextDlg::ScriptTypeOf(const kestrel::WideString& type) {
    struct Named {
        const char16_t* name;
        int type;
    };
    static const Named kTypes[] = {
        {u"JavaScriptType", JavaScript},       {u"PerlScriptType", Perl},        {u"PythonScriptType", Python},
        {u"XMLDocumentType", XMLDocument},     {u"DynamicDotNetType", DotNet},   {u"DynamicCSharpType", CSharp},
        {u"DynamicVBDotNetType", VBDotNet},
    };
    for (const Named& named : kTypes) {
        if (sameFolded(type, named.name)) {
            return named.type;
        }
    }
    return PlainText;
}

kestrel::WideString CTextDlg::GetHelpTopic() const {
    if (m_scriptType == JavaScript) {
        return kestrel::WideString(u"user\\ui\\dialogs\\javascript_dialog.htm");
    }
    if (m_scriptType == Perl) {
        return kestrel::WideString(u"user\\ui\\dialogs\\perl_script_dialog.htm");
    }
    // Python shares this general page with plain text, XML and the .NET types.
    return kestrel::WideString(u"user\\custom\\text_edit_dialog.htm");
}

// Qt reports a label as visible only while its window is shown too, so the answer is empty before
// the dialog appears as well as when there is no warning.
QString CTextDlg::GetWarningText() const { return m_warning->isVisible() ? m_warning->text() : QString(); }

// The order matters: the view is initialized and given its settings before it gets the text, and
// the flags are set once the text is in, because filling the view may itself report a change.
bool CTextDlg::OnInitDialog() {
    CEditorBaseDlg::OnInitDialog();
    setWindowTitle(appframe::toQString(m_caption));
    // Only the script languages have functions to list.
    const bool withInformation = m_scriptType == JavaScript || m_scriptType == Perl || m_scriptType == Python;
    ToolButton(IDC_INFO)->setVisible(withInformation);
    if (withInformation) {
        fillInfoTree();
        // The information switch is the toolbar's last button: the dialog opens wide enough to show it.
        const int needed = ToolButton(IDC_INFO)->geometry().right() + 8;
        if (width() < needed) {
            resize(needed, height());
        }
    }
    m_view->InitializeEditor(false);
    ApplyEditorSettings(*m_view);
    m_view->SetText(m_text);
    // Without this, Undo could take back the loading of the text and leave the view empty.
    m_view->Control().emptyUndoBuffer();
    LoadWindowPos(kestrel::WideString(kPlacement));
    m_view->setFocus();
    m_view->SetCaretPosition(0);
    m_view->SetTitle(m_caption);
    int position = 0;
    // The caret cached for this node and caption by an earlier preCloseDialog replaces the start
    // position set above. Without a node or a caption there is no key to look it up by.
    if (m_node != nullptr && !m_caption.isEmpty() && CLinkNode::GetEditingState(m_node, m_caption.c_str(), position)) {
        m_view->SetCaretPosition(position);
    }
    m_modified = false;
    // A true value implies a node, which is why CheckRunningState can use m_node without testing
    // it for null.
    m_protocolRunning = m_node != nullptr && CLinkNode::IsProtocolRunning(m_node);
    m_warning->setVisible(m_protocolRunning);
    if (m_protocolRunning) {
        m_runningWatch->start();
        const int top = m_warning->geometry().bottom() + 3;
        // Moves the top edge and keeps the bottom one. QRect's bottom is y + height - 1, hence the
        // + 1: with a bottom of 299 and a new top of 50 the height is 250, and the bottom is 299
        // again.
        m_view->setGeometry(m_view->x(), top, m_view->width(), m_view->geometry().bottom() - top + 1);
    }
    updateRunningMessage();
    UpdateDialogControls();
    return true;
}

// OK is refused just for changed text during a run, so an unchanged text can still be closed with
// OK. Apply needs a change and no run. Other ids are always enabled.
bool CTextDlg::GetCustomControlState(int id) {
    if (id == IDOK) {
        return !(m_modified && m_protocolRunning);
    }
    if (id == IDAPPLY) {
        return m_modified && !m_protocolRunning;
    }
    return true;
}

void CTextDlg::OnScintillaChanged(CScintillaView& view) {
    // Compared with the accepted text rather than merely set to true, so undoing back to it clears
    // the flag. It is set before the base is called, so a control update made there sees the new
    // state.
    m_modified = !sameTextOf(view.GetText(), m_text);
    CEditorBaseDlg::OnScintillaChanged(view);
}

// Once set, m_changed stays true, so WasSaved also reports a text taken by Apply when the dialog
// is later cancelled.
void CTextDlg::takeText() {
    m_text = m_view->GetText();
    m_changed = true;
}

int CTextDlg::OnApply() {
    kestrel::guardedCatch(kClass, u"OnApply", [&] {
        // The node is asked afresh because m_protocolRunning is not raised after the dialog has
        // opened; a run that began since then is noticed here and in preCloseDialog.
        if (m_node != nullptr && CLinkNode::IsProtocolRunning(m_node)) {
            askText(this, QStringLiteral("Unable to edit a running protocol"), QMessageBox::Ok,
                    appframe::MessageIcon::Information);
            return;
        }
        const int caret = m_view->GetCaretPosition();
        if (!sameTextOf(m_view->GetText(), m_text)) {
            takeText();
        }
        m_view->SetCaretPosition(caret);
        m_view->setFocus();
        // Cleared before the opener is notified, so a handler that calls IsModified already finds
        // the text applied.
        m_modified = false;
        // The opener is notified even when the text equals the accepted one. With a notify target
        // the record carries the target and the text; without one the text is filed in the
        // record's values under the caption.
        if (GetNotify()) {
            AppliedText record;
            record.changed = 0x1;
            if (GetNotifyTarget() != nullptr) {
                record.target = GetNotifyTarget();
                record.text = m_text;
            } else {
                record.values[appframe::toQString(m_caption).toStdU16String()] = m_text;
            }
            GetNotify()(record);
        }
        UpdateDialogControls();
    });
    return 0;
}

// Settles the fate of changed text before the dialog ends; false means the user chose to stay. OK
// takes the text without asking when no protocol runs, while the close box offers Yes, No and
// Cancel. An unchanged text raises no question.
bool CTextDlg::preCloseDialog(bool fromOK) {
    if (m_modified && m_node != nullptr && CLinkNode::IsProtocolRunning(m_node)) {
        const QString question =
            fromOK ? QStringLiteral("Unable to edit a running protocol. Do you want to close and lose your changes?")
                   : QStringLiteral("The protocol is currently running and cannot be edited. Closing this window "
                                    "will lose your unsaved changes. Would you like to continue?");
        if (askText(this, question, QMessageBox::Yes | QMessageBox::No,
                    fromOK ? appframe::MessageIcon::Information : appframe::MessageIcon::Question) == QMessageBox::No) {
            return false;
        }
        if (fromOK) {
            takeText();
        }
    } else if (m_modified) {
        if (fromOK) {
            takeText();
        } else {
            const QMessageBox::StandardButton answer =
                askText(this, QStringLiteral("Would you like to save your changes?"),
                        QMessageBox::Yes | QMessageBox::No | QMessageBox::Cancel, appframe::MessageIcon::Question);
            if (answer == QMessageBox::Cancel) {
                return false;
            }
            if (answer == QMessageBox::Yes) {
                takeText();
            }
        }
    }
    // Reached once closing is settled. A false return above leaves the watch running, which the
    // still open dialog needs.
    m_runningWatch->stop();
    SaveWindowPos(kestrel::WideString(kPlacement));
    if (m_node != nullptr && !m_caption.isEmpty()) {
        // Read back by OnInitDialog when the same node and caption are opened again.
        CLinkNode::CacheEditingState(m_node, m_caption.c_str(), m_view->GetCaretPosition());
    }
    return true;
}

void CTextDlg::OnOK() {
    kestrel::guardedCatch(kClass, u"OnOK", [&] {
        if (preCloseDialog(true)) {
            CEditorBaseDlg::OnOK();
        }
    });
}

void CTextDlg::closeEvent(QCloseEvent* event) {
    // Ignored so that Qt does not close the window by itself; OnClose decides whether the dialog
    // ends.
    event->ignore();
    OnClose();
}

// The close box ends the dialog as OK does once its question is answered.
void CTextDlg::OnClose() {
    kestrel::guardedCatch(kClass, u"OnClose", [&] {
        if (preCloseDialog(false)) {
            // Calls the base's OnOK rather than this class's own, which would run preCloseDialog,
            // and its questions, a second time.
            CEditorBaseDlg::OnOK();
        }
    });
}

// Cancel asks nothing, takes no text and caches no caret. A text applied earlier stays in m_text.
void CTextDlg::OnCancel() {
    m_runningWatch->stop();
    SaveWindowPos(kestrel::WideString(kPlacement));
    CEditorBaseDlg::OnCancel();
}

void CTextDlg::CheckRunningState() {
    // The state goes one way, from running to finished. The first tick after the end stops the
    // timer, turns the warning into the finished message and lets Apply be enabled again for
    // changed text.
    if (m_protocolRunning && !CLinkNode::IsProtocolRunning(m_node)) {
        m_protocolRunning = false;
        m_runningWatch->stop();
        updateRunningMessage();
        UpdateDialogControls();
    }
}

void CTextDlg::updateRunningMessage() {
    // The finished wording is also set when nothing was running at opening, but the label is
    // hidden then. After a run seen from the start, the label stays visible with it.
    m_warning->setText(m_protocolRunning ? QStringLiteral("WARNING: The protocol is currently running. Changes cannot "
                                                          "be applied until the job is finished.")
                                         : QStringLiteral("INFO: The running job is completed. It is safe to apply "
                                                          "your changes to the protocol."));
    m_warning->setStyleSheet(m_protocolRunning ? QStringLiteral("color: #c00000;") : QStringLiteral("color: #006000;"));
}

void CTextDlg::fillInfoTree() {
    kestrel::guardedCatch(kClass, u"FillTree", [&] {
        CIntellisenseLists* lists = scriptwords::Lists();
        // With no lists the tree simply stays as it is.
        if (lists == nullptr) {
            return;
        }
        const IntellisenseLanguage* language = nullptr;
        if (m_scriptType == Perl) {
            lists->BuildPerlIntel();
            language = &lists->Perl();
        } else if (m_scriptType == Python) {
            lists->BuildPythonIntel();
            language = &lists->Python();
        } else {
            // The last branch stands for JavaScript without testing for it, since OnInitDialog
            // calls this for the three script languages only.
            lists->BuildJavaScriptIntel();
            language = &lists->JavaScript();
        }
        const bool javaScript = m_scriptType == JavaScript;
        std::vector<scriptinfo::CatalogEntry> catalog;
        for (const IntellisenseObject& object : language->objects) {
            scriptinfo::CatalogEntry entry;
            entry.name = object.name.isEmpty() ? "" : object.name.c_str();
            // JavaScript takes its members from a different list than Perl and Python;
            // BuildInfoTree is told which of the two cases it has.
            const kestrel::NarrowString& members = javaScript ? object.memberList : object.completionList;
            entry.members = members.isEmpty() ? "" : members.c_str();
            entry.callTips = lookupIn(object.descriptions);
            entry.prefix = lookupIn(object.memberTypes);
            catalog.push_back(std::move(entry));
        }
        m_infoTree->clear();
        addInfoNodes(nullptr, m_infoTree, scriptinfo::BuildInfoTree(catalog, javaScript));
    });
}

void CTextDlg::DoShowInfo(bool show) {
    m_infoHeader->setVisible(show);
    m_infoTree->setVisible(show);
    m_view->setVisible(!show);
    // Must follow the visibility calls, because layoutInfo does nothing while the tree is hidden.
    layoutInfo();
    if (!show) {
        m_view->setFocus();
    }
}

void CTextDlg::resizeEvent(QResizeEvent* event) {
    // The base goes first, so layoutInfo reads the view's place as it stands after the resize.
    CEditorBaseDlg::resizeEvent(event);
    layoutInfo();
}

// The header takes the top of the view's place with its own height, the tree the rest.
void CTextDlg::layoutInfo() {
    if (!m_infoTree->isVisible()) {
        return;
    }
    // The hidden view keeps its geometry and so marks the place for the panel.
    const QRect area = m_view->geometry();
    // Room for about five lines, but at most half the place. With a line spacing of 15 and a
    // height of 300 the header gets 83 and the tree 217; at a height of 120 each gets 60.
    const int header = std::min(area.height() / 2, 5 * m_infoHeader->fontMetrics().lineSpacing() + 8);
    m_infoHeader->setGeometry(area.x(), area.y(), area.width(), header);
    m_infoTree->setGeometry(area.x(), area.y() + header, area.width(), area.height() - header);
}

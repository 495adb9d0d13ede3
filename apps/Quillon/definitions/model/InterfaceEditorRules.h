// ifacerules: the rules of the component definition editor: which pages it shows and which one
// first, the builder pages' buttons and tips, the component help list, the promotion warning's
// text, the icon names as listed and the result paths.
#pragma once

#include <vector>

#include "kestrel/Array.h"
#include "kestrel/BaseString.h"

namespace ifacerules {

using Texts = kestrel::Array<kestrel::WideString>;

// The builder pages' modes (what the page shows, not the grid's flags).
enum BuilderMode : int { kModeParameters = 0, kModeImplementation = 1, kModeRuntime = 2 };

// The pages of the editor's sheet, by their tab index.
enum Page : int {
    kPageHelpText = 0,
    kPagePortsAndIcon = 1,
    kPageIcon = 2,
    kPageParameters = 3,
    kPageRuntime = 4,
    kPageImplementation = 5,
    kPageResults = 6,
    kPagePromote = 7,
};
const char16_t* PageText(int page);

// The pages kept, in tab order. A node outside any diagram document that is a protocol (the
// top-level protocol) shows the Icon and Results pages; a node in a diagram the Ports and Icon
// page. The Promote page only for a protocol node with inner components.
std::vector<int> EditorPages(bool inDiagramDocument, bool protocolNodeClass, bool protocolWithComponents);

// Edit contexts of the openers: 2 Help Text, 3 Implementation, 4 Results, 5 Ports and Icon,
// 6 Runtime; any other value the Parameters page.
int PageOfContext(int context);
// The page whose grid selects the opener's parameter name: Implementation for 3, Runtime for 6,
// else Parameters.
int SelectionPageOfContext(int context);
// Context 3 with a name that is a parameter but not an implementation parameter opens on the
// Parameters page (1); anything else keeps the context.
int ResetEditContext(int context, bool nameIsParameter, bool nameIsImplementation);
// "Edit - " and the node's label with line breaks made blanks.
kestrel::WideString EditorTitle(const kestrel::WideString& label);

// What a builder page's buttons are decided on.
struct BuilderFacts {
    int mode = kModeParameters;
    bool implementationGrid = false;
    bool rowSelected = false;
    // The selected row's caption has option 2 (error handling).
    bool errorHandlingRow = false;
    // The selected row's caption names a parameter of the grid's collection.
    bool namesParameter = false;
    bool clipboardHasParameters = false;
    bool canPromote = false;
    bool canUnpromote = false;
    bool canAlias = false;
    bool canUnalias = false;
};

// Tool button ids.
enum BuilderButton : int {
    kAdd = 1283,
    kEdit = 1286,
    kCopy = 1684,
    kPaste = 1653,
    kDelete = 1284,
    kPromote = 1321,
    kUnpromote = 1322,
    kAddAlias = 1084,
    kRemoveAlias = 1833,
    kMove = 1840,
    kToggleHidden = 1291,
    kLink = 1328,
};
// The twelve in their order on the page.
const std::vector<int>& BuilderButtons();
bool IsButtonEnabled(int id, const BuilderFacts& facts);
// The picture index into the tool strip; -1 for the toggle (its own two icons) and the link.
int ButtonPicture(int id);
// The tooltip; the move button's by page and selected row (runtimeRow: its caption has option 16),
// the toggle's by whether the row can be hidden now.
kestrel::WideString ButtonTip(int id, int mode, bool runtimeRow, bool canHide);
kestrel::WideString BuilderHelpText(int mode);
kestrel::WideString BuilderHelpTopic(int mode);

// The component help list as the editor shows it: exactly nine entries, entry 1 without trailing
// white space.
Texts HelpListForEditing(const Texts& stored);
// The stored list before the editor's entries go in: a shorter list padded to nine, a longer one
// kept whole.
Texts HelpListForWriting(const Texts& stored);

// The warning of promoting a parameter with scripts; empty when there is nothing to warn of.
// mode 2 is linked promotion (the scripts are copied to the parent).
kestrel::WideString PromotionScriptWarning(const kestrel::WideString& caption, bool enablingScript,
                                           bool validationScript, bool legalValuesScript, int mode);

// An icon name as the icon pages list it: "Protocol" with its variant for a protocol icon,
// otherwise the name without a trailing "node" (a name of four letters or fewer unchanged).
kestrel::WideString GetIconText(const kestrel::WideString& iconName);

// The result paths of the Results page's box: its non-empty lines, trimmed.
Texts SplitResultPaths(const kestrel::WideString& text);

}  // namespace ifacerules

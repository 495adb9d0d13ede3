// ParameterUtil: the run options of a component, the validity and enabled state of a parameter, the
// completion of a file name into a server path, and the stylesheets of stylesheet parameters.
#pragma once

#include "kestrel/Array.h"
#include "kestrel/BaseString.h"

class iGridNode;

namespace kestrel {
struct iParameter;
struct iPropertyCollection;
}  // namespace kestrel

namespace ParameterUtil {

// ---- Run options: "RunToCompletion", else "Reinitialize For Each Data"; "Initialize Using Opt Out".
// On or off, with whether "RunToCompletion" exists, whether it asks for each category, and whether
// any run option exists. A null collection answers off.
bool GetReinitializeForEachData(const kestrel::iPropertyCollection* collection, bool& hasRunToCompletion,
                                bool& forEachCategory, bool& exists);
// Writes the state, declaring "Reinitialize For Each Data" when no run option exists; nothing while
// "RunToCompletion" asks for each category. A subprotocol by reference whose run option is the
// user's own is first made a local copy. node may be null.
void SetReinitializeForEachData(kestrel::iPropertyCollection* collection, bool on, iGridNode* node);
bool GetInitializeUsingOptOut(const kestrel::iPropertyCollection* collection);
void SetInitializeUsingOptOut(kestrel::iPropertyCollection* collection, bool on);

// ---- Validity, asked with the collection's runner pointed at a job pool ("client_utils" when the
// pool id is null or empty). The scripts run on the caller's thread and may call the server.
void PoolParameterRunner(const kestrel::iParameter* parameter, const char16_t* poolId);
bool IsParameterValid(const kestrel::iParameter* parameter, const char16_t* poolId);
bool IsParameterEnabled(const kestrel::iParameter* parameter, const char16_t* poolId);

// ---- A bare file name becomes "job:/name", or "userdata:/name" with userFolder; a text that is
// empty, holds "$" or a path delimiter, or begins with "%'" or "@'" stays as it is.
void CompleteSourceOrDestFilePath(const char16_t* text, kestrel::WideString& out, bool userFolder);

// ---- Stylesheets, from the explorer panes.
// "Protocols\Stylesheets" of pane 1, then "<user>\Stylesheets" of pane 0.
void GetStylesheets(const char16_t* userName, kestrel::Array<kestrel::WideString>& names,
                    kestrel::Array<kestrel::WideString>& identifiers);
// The stylesheet of the node's top-level protocol; empty without one.
void GetCurrentStylesheet(iGridNode* node, kestrel::WideString& out);
// The explorer item's name; false, with the identifier as the name, when no pane holds it.
bool GetStylesheetName(const kestrel::WideString& identifier, kestrel::WideString& name);

}  // namespace ParameterUtil

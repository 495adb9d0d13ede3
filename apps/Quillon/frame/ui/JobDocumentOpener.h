// OpenJobDocument: a job's protocol shown in a new protocol window of the main frame, for the jobs
// pane's opening of a job.
#pragma once

#include "kestrel/BaseString.h"

class CMainFrame;
class CWyvNetDoc;
namespace kestrel {
struct iComponentInfo;
}

// A new window of the frame's protocol template holding the protocol, drawn, with the title; null
// when the frame has no protocol template or the window cannot be made. Errors pass on.
CWyvNetDoc* OpenJobDocument(CMainFrame& frame, kestrel::iComponentInfo* protocol, const kestrel::WideString& title);

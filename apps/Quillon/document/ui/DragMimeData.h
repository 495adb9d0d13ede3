// What a drop's MIME data carries in the designer's own formats and as local files, read the same
// way by every drop target.
#pragma once

#include <vector>

#include "connection/model/ComponentDefStruct.h"
#include "document/model/DropDecisions.h"
#include "kestrel/BaseString.h"

class QMimeData;

namespace dragformats {

// The records behind the drag token of the format, or null for none, an unknown or a damaged one.
const std::vector<ComponentDefStruct>* TokenRecords(const QMimeData& data, const kestrel::WideString& format);
// The local files of the drag; other programs' remote addresses are not files and are left out.
std::vector<kestrel::WideString> LocalFilePaths(const QMimeData& data);
// The paths of the drag's server file list; none without one.
std::vector<kestrel::WideString> ServerFilePaths(const QMimeData& data);
// The formats the drag offers, as the drop targets' rules read them.
docdrop::DropFormats DropFormatsOf(const QMimeData& data);

}  // namespace dragformats

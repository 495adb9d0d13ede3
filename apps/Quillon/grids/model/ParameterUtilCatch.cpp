// The four-line catch of the parameter functions, the shell's passing catch under their class name.
#include "grids/model/ParameterUtilCatch.h"

#include "core/model/ShellUI.h"

namespace ParameterUtil {

void rethrowWithContextLine(const char16_t* method) { shellui::rethrowCurrentException(u"ParameterUtil", method); }

}  // namespace ParameterUtil

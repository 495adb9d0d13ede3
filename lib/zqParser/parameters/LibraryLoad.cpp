// zqParser's classes, bound to their tags in one fixed order when the library loads.
#include "kestrel/ClassTag.h"
#include "zqParser/CopyParamScratch.h"
#include "zqParser/ExpressionList.h"
#include "zqParser/ExpressionParser.h"
#include "zqParser/Parameter.h"
#include "zqParser/ParameterCollection.h"
#include "zqParser/ValidationContext.h"

namespace {

// A class's tag, class object and leak detector.
template <class Cls>
void bindClass() {
    Cls::Tag();
    Cls::m_class();
    Cls::m_leakDetector();
}

// Every class's statics are reached through functions, so the order below is the order of their
// tags and bindings, whatever order the library's files are initialised in. Binding at load lets
// creation by tag find these classes in any process that has the library loaded.
bool registerLibraryClasses() {
    bindClass<zqBasicExpressionListImp>();
    bindClass<zqExpressionListImp>();
    bindClass<zqExpressionParser>();
    bindClass<CParameter>();
    bindClass<CCopyParamScratch>();
    bindClass<CParameterCollection>();
    bindClass<CValidationContext>();
    return true;
}

[[maybe_unused]] const bool registered = registerLibraryClasses();

}  // namespace

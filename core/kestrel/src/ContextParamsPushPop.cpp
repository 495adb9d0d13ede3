// kestrel::ContextParamsPushPop: the push when the scope begins and the pop when it ends.
#include "kestrel/ContextParamsPushPop.h"

#include "kestrel/iContext.h"
#include "kestrelCore/CatchProtocol.h"

namespace kestrel {

ContextParamsPushPop::ContextParamsPushPop(iContext* context, iComponentInfo* info, iDataRecord* record) {
    if (context == nullptr) {
        return;
    }
    guarded(u"ContextParamsPushPop", u"ContextParamsPushPop", [&] { context->_pushComponentInfo(info, record); });
    m_context = context;
}

ContextParamsPushPop::~ContextParamsPushPop() {
    if (m_context != nullptr) {
        guardedDestructor(u"ContextParamsPushPop", [this] { m_context->_popComponentInfo(); });
    }
}

}  // namespace kestrel

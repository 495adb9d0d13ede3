// The four-line catch of the parameter functions.
#include "ParameterUtilCatch.h"

#include "Farwire2/SoapExceptions.h"
#include "kestrelCore/ExceptionKinds.h"

namespace ParameterUtil {

namespace {
constexpr const char16_t* kClass = u"ParameterUtil";
}

void rethrowWithContextLine(const char16_t* method) {
    try {
        throw;
    } catch (SoapInvalidSessionException& e) {
        e.appendMessage(u"%ls::%ls: Invalid Session exception caught", kClass, method);
        throw;
    } catch (kestrel::NotImplementedException& e) {
        // getAs fails this way when an object lacks the interface asked of it.
        const kestrel::WideString lookup(e.what() != nullptr ? e.what() : u"");
        e.appendMessage(u"%ls::%ls: Unsupported interface: %ls", kClass, method, lookup.c_str());
        throw;
    } catch (kestrel::Exception& e) {
        e.appendMessage(u"%ls::%ls: Quillon exception caught", kClass, method);
        throw;
    } catch (...) {
        throw kestrel::Exception(u"%ls::%ls: Severe error caught", kClass, method);
    }
}

}  // namespace ParameterUtil

// The catch of the shell's user-interface handlers: four kinds of failure, each with its line.
#include "core/model/ShellUI.h"

#include "Farwire2/SoapExceptions.h"
#include "kestrelCore/ExceptionKinds.h"

namespace shellui {

namespace {

FailureHook& failureHook() {
    static FailureHook hook = nullptr;
    return hook;
}

}  // namespace

void SetFailureHook(FailureHook hook) { failureHook() = hook; }

void reportCurrentException(iShellUI& ui, const char16_t* cls, const char16_t* method) {
    if (FailureHook hook = failureHook()) {
        hook();
    }
    try {
        throw;
    } catch (SoapInvalidSessionException& e) {
        // The re-login that the message starts is the whole answer: no report on top of it.
        e.appendMessage(u"%ls::%ls: Invalid Session exception caught", cls, method);
        ui.PostLostSession();
    } catch (kestrel::NotImplementedException& e) {
        // getAs fails this way when an object lacks the interface asked of it.
        const kestrel::WideString lookup(e.what() != nullptr ? e.what() : u"");
        e.appendMessage(u"%ls::%ls: Unsupported interface: %ls", cls, method, lookup.c_str());
        ui.ShowExceptionDialog(e);
    } catch (kestrel::Exception& e) {
        e.appendMessage(u"%ls::%ls: Quillon exception caught", cls, method);
        ui.ShowExceptionDialog(e);
    } catch (...) {
        kestrel::Exception severe(u"%ls::%ls: Severe Exception Caught", cls, method);
        ui.ShowExceptionDialog(severe);
    }
}

void rethrowCurrentException(const char16_t* cls, const char16_t* method) {
    try {
        throw;
    } catch (SoapInvalidSessionException& e) {
        e.appendMessage(u"%ls::%ls: Invalid Session exception caught", cls, method);
        throw;
    } catch (kestrel::NotImplementedException& e) {
        const kestrel::WideString lookup(e.what() != nullptr ? e.what() : u"");
        e.appendMessage(u"%ls::%ls: Unsupported interface: %ls", cls, method, lookup.c_str());
        throw;
    } catch (kestrel::Exception& e) {
        e.appendMessage(u"%ls::%ls: Quillon exception caught", cls, method);
        throw;
    } catch (...) {
        throw kestrel::Exception(u"%ls::%ls: Severe error caught", cls, method);
    }
}

}  // namespace shellui

// CLostSessionHandler: the re-log-on after the primary server's session was found invalid.
#include "frame/model/LostSessionHandler.h"

#include "frame/model/MainFrameRules.h"
#include "kestrelCore/Exception.h"

namespace {

// Clears the handling flag on every path out.
struct LostSessionHandlingScope {
    explicit LostSessionHandlingScope(bool& flag) : m_flag(flag) { m_flag = true; }
    ~LostSessionHandlingScope() { m_flag = false; }
    bool& m_flag;
};

}  // namespace

int CLostSessionHandler::Handle() {
    // A nested call arrives while the outer one is still inside RunOnce. It leaves only a mark and
    // returns 0; the outer call decides afterwards whether that mark leads to another run.
    if (m_handling) {
        m_pending = true;
        return 0;
    }
    LostSessionHandlingScope scope(m_handling);
    m_pending = false;
    bool failed = false;
    const Outcome outcome = RunOnce(failed);
    // Messages that came while the dialog was open ask for what this run already settled, unless
    // it settled nothing.
    if (m_pending && outcome == Outcome::Nothing) {
        m_host.PostRunAgain();
    }
    m_pending = false;
    return failed ? 1 : 0;
}

// A log-on that did not succeed and an exception during it both fall through to Ask, so the user
// decides in either case. Nothing is returned only when Ask itself threw.
CLostSessionHandler::Outcome CLostSessionHandler::RunOnce(bool& failed) {
    try {
        m_host.MarkPrimarySessionLost();
        m_host.ShowLogOn();
        if (m_host.IsPrimaryLoggedOn()) {
            return Outcome::LoggedOn;
        }
    } catch (kestrel::Exception& e) {
        failed = true;
        m_host.ReportFailure(e, u"OnInvalidSession");
    } catch (...) {
        failed = true;
        // An exception of unknown type cannot be passed on, so a kestrel::Exception is made for
        // ReportFailure to take.
        kestrel::Exception severe(u"Severe Exception Caught");
        m_host.ReportFailure(severe, u"OnInvalidSession");
    }
    try {
        return Ask();
    } catch (kestrel::Exception& e) {
        failed = true;
        m_host.ReportFailure(e, u"OnInvalidSession_Exit");
    } catch (...) {
        failed = true;
        kestrel::Exception severe(u"Severe Exception Caught");
        m_host.ReportFailure(severe, u"OnInvalidSession_Exit");
    }
    return Outcome::Nothing;
}

CLostSessionHandler::Outcome CLostSessionHandler::Ask() {
    const kestrel::WideString question = MainFrameRules::LostSessionQuestion(m_host.GetModifiedDocCount());
    if (m_host.AskYesNo(question)) {
        // Done before the close is posted, so that the documents already count as unmodified when
        // the queued close runs.
        m_host.MarkAllDocsUnmodified();
        m_host.PostClose();
        return Outcome::Closing;
    }
    // Posted, not called: m_handling is still set here, so a direct Handle would only set
    // m_pending and return. RunAgain then keeps Handle from posting a second run.
    m_host.PostRunAgain();
    return Outcome::RunAgain;
}

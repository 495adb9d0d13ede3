// CProtocolValidator: the checker of protocols against the server's validation rules, one per server
// connection.
#pragma once

class CQNServerConnection;

// The connection makes its own validator and ends it; the rules and their checks fill this class.
class CProtocolValidator {
public:
    CProtocolValidator() = default;
    CProtocolValidator(const CProtocolValidator&) = delete;
    CProtocolValidator& operator=(const CProtocolValidator&) = delete;

    // Forgets what it learned of the server's rules; a new log-on calls it. Nothing to forget yet.
    void Reset() {}
    // Whether the rule is on for the path; no rule is on until the rules are read.
    bool IsRuleEnabled(const char16_t* /*rule*/, const char16_t* /*path*/, CQNServerConnection* /*connection*/) const {
        return false;
    }
};

// CProtocolValidator: the checker of protocols against the server's validation rules, one per server
// connection.
#pragma once

// The connection makes its own validator and ends it; the rules and their checks fill this class.
class CProtocolValidator {
public:
    CProtocolValidator() = default;
    CProtocolValidator(const CProtocolValidator&) = delete;
    CProtocolValidator& operator=(const CProtocolValidator&) = delete;
};

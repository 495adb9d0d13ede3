// What statement lists use while a script runs: the data-record scope around an evaluation against
// a data node, the undefined-property report, and the delivery of a RETURN's value.
#pragma once

#include "kestrel/BaseString.h"
#include "kestrel/ExpressionContext.h"
#include "kestrel/Ptr.h"
#include "kestrel/iDataRecord.h"
#include "kestrel/iNode.h"
#include "kestrel/iProperty.h"

namespace kestrel {
class ExpressionContext;
class Value;
}  // namespace kestrel

class zqBasicExpressionListImp;
class zqReturnException;
struct zqExpressionUnboundException;

// While a statement list runs against a data node, the context's data record is one made around
// that node (by the class registered as kestrel::kDataRecordClassTag) and its property list is the
// node's; the scope puts the context back as it was when it ends. A context whose record already
// stands for the node is left alone, so nested lists never stack two records for one node.
class TempDataRecord {
public:
    // The list is the one being evaluated; the scope needs only its context. Inline for a context
    // without a node, where it does nothing: every statement list, a loop's body each time round,
    // begins one.
    TempDataRecord(const zqBasicExpressionListImp&, kestrel::ExpressionContext& context) : m_context(context) {
        if (context.getNode() != nullptr) {
            begin();
        }
    }
    TempDataRecord(const TempDataRecord&) = delete;
    TempDataRecord& operator=(const TempDataRecord&) = delete;
    ~TempDataRecord() {
        if (m_node != nullptr) {
            endInDestructor();
        }
    }

    bool isActive() const { return m_node != nullptr; }
    // Whether a scope begun now would leave the context's property list as it is: the context has
    // no node, or its data record is rooted at that node.
    static bool keepsPropertyList(const kestrel::ExpressionContext& context);

private:
    void begin();
    void end();
    // end, a failure of which goes no further.
    void endInDestructor();

    kestrel::ExpressionContext& m_context;
    kestrel::iNode* m_node = nullptr;
    // Counted: while the scope lasts the context holds the new ones, and would otherwise drop the
    // last reference to the saved ones.
    kestrel::Ptr<kestrel::iPropertyCollection> m_savedPropertyList;
    kestrel::Ptr<kestrel::iDataRecord> m_savedDataRecord;
    kestrel::Ptr<kestrel::iDataRecord> m_record;
};

// Replaces report with the text that explains an unbound read to the user.
void zqComposeUndefinedPropertyReport(const zqExpressionUnboundException& unbound, kestrel::WideString& report);

// The value of a caught RETURN in the form the script was asked for; a RETURN without expression
// fails with "Cannot evaluate a null return statement as a value!".
bool zqReturnAsBool(const zqReturnException& caught, kestrel::ExpressionContext& context);
double zqReturnAsDouble(const zqReturnException& caught, kestrel::ExpressionContext& context);
const kestrel::WideString& zqReturnAsString(const zqReturnException& caught, kestrel::ExpressionContext& context);
const kestrel::Value& zqReturnAsValue(const zqReturnException& caught, kestrel::ExpressionContext& context);

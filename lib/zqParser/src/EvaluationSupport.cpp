// The data-record scope, the undefined-property report and the delivery of RETURN values.
#include "zqParser/EvaluationSupport.h"

#include "kestrel/Class.h"
#include "kestrel/ExpressionContext.h"
#include "kestrel/iDataRecord.h"
#include "kestrelCore/ExceptionKinds.h"
#include "zqParser/ExpressionExceptions.h"
#include "zqParser/ExpressionVariableInterface.h"
#include "zqParser/ValueExpr.h"

using kestrel::ExpressionContext;
using kestrel::WideString;

namespace {

// A new data record, made by its class tag; an object that is no record is handed back.
kestrel::iDataRecord* makeDataRecord() {
    kestrel::Object* object = kestrel::newInstance(kestrel::kDataRecordClassTag);
    auto* record = static_cast<kestrel::iDataRecord*>(object->findAs(kestrel::iDataRecord::Tag()));
    if (record == nullptr) {
        object->deleteInstance();
        throw kestrel::NotImplementedException("kestrel::iDataRecord");
    }
    return record;
}

}  // namespace

// ---- TempDataRecord

bool TempDataRecord::keepsPropertyList(const ExpressionContext& context) {
    const kestrel::iNode* node = context.getNode();
    if (node == nullptr) {
        return true;
    }
    kestrel::iDataRecord* current = context.getDataRecord();
    return current != nullptr && current->findRootNode() == node;
}

void TempDataRecord::begin() {
    ExpressionContext& context = m_context;
    if (keepsPropertyList(context)) {
        return;
    }
    kestrel::iNode* node = context.getNode();
    kestrel::iDataRecord* current = context.getDataRecord();
    // The context is changed only once the new record exists and holds the node.
    kestrel::Ptr<kestrel::iDataRecord> record = makeDataRecord();
    record->setRootNode(node);
    m_savedPropertyList = context.getPropertyList();
    m_savedDataRecord = current;
    m_record = std::move(record);
    m_node = node;
    context.setDataRecord(m_record.get());
    context.setPropertyList(node->getProperties());
}

void TempDataRecord::endInDestructor() {
    try {
        end();
    } catch (kestrel::Exception& e) {
        e.suppressInDestructor(u"TempDataRecord");
    } catch (...) {
        kestrel::Exception::suppressSevereInDestructor(u"TempDataRecord");
    }
}

void TempDataRecord::end() {
    m_context.setDataRecord(m_savedDataRecord.get());
    m_context.setPropertyList(m_savedPropertyList.get());
    m_record->setRootNode(nullptr);
    m_record = nullptr;
}

// ---- The undefined-property report

namespace {

void appendSubject(const zqExpressionUnboundException& unbound, WideString& report) {
    switch (unbound.kind) {
    case zqExpressionVariableInterface::Global:
        report += u"GLOBAL property '";
        report += unbound.name;
        report += u"'";
        break;
    case zqExpressionVariableInterface::Local:
        report += u"data record property '";
        report += unbound.name;
        report += u"'";
        break;
    case zqExpressionVariableInterface::ExpressionLocal:
        report += u"LOCAL property '";
        report += unbound.name;
        report += u"'";
        break;
    case zqExpressionVariableInterface::Other:
        if (!unbound.listName.isEmpty()) {
            report += unbound.listName;
            report += u" named '";
        } else {
            report += u"other property list property '";
        }
        report += unbound.name;
        report += u"'";
        if (!unbound.qualifierName.isEmpty()) {
            report += u" for ";
            report += unbound.qualifier;
            report += u" '";
            report += unbound.qualifierName;
            report += u"'";
        }
        break;
    default:
        break;
    }
}

const char16_t* sigilOf(std::int32_t kind) {
    switch (kind) {
    case zqExpressionVariableInterface::Global:
        return u"@'";
    case zqExpressionVariableInterface::Local:
        return u"%'";
    case zqExpressionVariableInterface::ExpressionLocal:
        return u"#'";
    default:
        return u"";
    }
}

}  // namespace

void zqComposeUndefinedPropertyReport(const zqExpressionUnboundException& unbound, WideString& report) {
    report = u"";
    if (unbound.line != 0) {
        report += u"line ";
        report += unbound.line;
        report += u", ";
    }
    const bool local = unbound.kind == zqExpressionVariableInterface::Local;
    const bool other = unbound.kind == zqExpressionVariableInterface::Other;
    if (unbound.calculationFailed && local) {
        report += u"The expression tried to calculate the property \"";
        report += unbound.name;
        report += u"\" but the calculation failed. ";
        report += u"One solution would be to pre-calculate this property using 'calculate'";
        report += u" (which does not signal an error if the calculation fails) and then ";
        report += u"testing whether the property is defined before executing this expression.";
        return;
    }
    report += u"The expression was trying to access the value of a ";
    appendSubject(unbound, report);
    report += u" but it is undefined";
    if (local) {
        report += u" or could not be calculated";
    }
    report += u". ";
    report += u"One solution is to edit the KestrelScript to test whether the ";
    if (other && !unbound.listName.isEmpty()) {
        report += unbound.listName;
    } else {
        report += u"property";
    }
    report += u" is defined before using it. ";
    if (other) {
        return;
    }
    report += u"This is done with the expression: ";
    report += sigilOf(unbound.kind);
    report += unbound.name;
    report += u"' IS DEFINED.";
}

// ---- Return delivery

namespace {

zqValueExprImp& returnedExpression(const zqReturnException& caught) {
    if (!caught.GetExpression()) {
        throw kestrel::Exception(u"Cannot evaluate a null return statement as a value!");
    }
    return *caught.GetExpression();
}

}  // namespace

bool zqReturnAsBool(const zqReturnException& caught, ExpressionContext& context) {
    return returnedExpression(caught).AsBool(context);
}

double zqReturnAsDouble(const zqReturnException& caught, ExpressionContext& context) {
    return returnedExpression(caught).AsDouble(context);
}

const WideString& zqReturnAsString(const zqReturnException& caught, ExpressionContext& context) {
    return returnedExpression(caught).AsString(context);
}

const kestrel::Value& zqReturnAsValue(const zqReturnException& caught, ExpressionContext& context) {
    return returnedExpression(caught).AsValue(context);
}

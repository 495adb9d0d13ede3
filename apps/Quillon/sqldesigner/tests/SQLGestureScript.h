// The designer's gestures from an empty statement, one after another, with the SQL text after
// each: one script that both the in-memory text and the dialog's editor view run, compared with
// the same golden transcript (tests/data/GestureTexts.golden).
#pragma once

#include <fstream>
#include <functional>
#include <iterator>
#include <string>
#include <vector>

#include "kestrel/BaseString.h"
#include "sqldesigner/model/SQLBuilderOwner.h"
#include "sqldesigner/model/SQLParser.h"

namespace sqlgesturescript {

// The catalogue the script needs, defined under these names:
//   dbo.Orders: Id int, CustId int, Name varchar, Total int, Note TEXT (a LOB column)
//   dbo.Customers: Id INT, Name varchar
//   dbo.GetOrders: a procedure with the parameters a (in) and b (out)
// The script answers No to the question a join of two column types asks, and wants LOB columns
// last.
struct Tables {
    int orders = -1;
    int customers = -1;
    int procedure = -1;
};

// The text with CR and LF written as "\r" and "\n", so each one stays on one line of the
// transcript and the golden file survives any line-end conversion.
inline std::string gestureLine(const kestrel::WideString& text) {
    std::string out;
    const char16_t* units = text.c_str() != nullptr ? text.c_str() : u"";
    for (; *units != 0; ++units) {
        if (*units == u'\r') {
            out += "\\r";
        } else if (*units == u'\n') {
            out += "\\n";
        } else {
            out += static_cast<char>(*units);  // the script's texts are ASCII
        }
    }
    return out;
}

// "<gesture> -> <result>" and the text after it, for every gesture.
inline std::string runGestureScript(SQLParser& parser, iSQLBuilderOwner& text, const Tables& t) {
    using kestrel::WideString;
    const WideString none;  // absent old parts: a new condition
    struct Step {
        const char* gesture;
        std::function<bool()> run;
    };
    // A table placed on the diagram is read first, as the diagram reads it for its node.
    auto drop = [&parser](int table) {
        return [&parser, table] { return parser.EnsureTableDefLoaded(table) && parser.DoTable(true, table); };
    };
    auto tick = [&](bool on, int table, const char16_t* column) {
        return [&parser, on, table, column] {
            parser.DoCheckCol(on, table, WideString(column));
            return true;
        };
    };
    const std::vector<Step> steps = {
        {"drop dbo.Orders", drop(t.orders)},
        {"drop it again", drop(t.orders)},
        {"WHERE row dbo.Orders.Total > 1",
         [&] { return parser.AddContional(WideString(u"dbo.Orders.Total"), WideString(u">"), WideString(u"1"), none, none); }},
        {"alias o", [&] { return parser.SetTableAlias(t.orders, WideString(u"o")); }},
        {"tick Id", tick(true, t.orders, u"Id")},
        {"tick Name", tick(true, t.orders, u"Name")},
        {"tick *", tick(true, t.orders, u"*")},
        {"tick [All]", tick(true, t.orders, u"[All]")},
        {"untick [All]", tick(false, t.orders, u"[All]")},
        {"tick Note", tick(true, t.orders, u"Note")},
        {"tick Id after the LOB column", tick(true, t.orders, u"Id")},
        {"drop dbo.Customers", drop(t.customers)},
        {"alias c", [&] { return parser.SetTableAlias(t.customers, WideString(u"c")); }},
        {"WHERE row removed",
         [&] { return parser.RemoveConditional(WideString(u"o.Total"), WideString(u">"), WideString(u"1")); }},
        {"join o.Name = c.Id, varchar to INT, answered No",
         [&] { return parser.DoJoin(true, WideString(u"o"), WideString(u"Name"), WideString(u"c"), WideString(u"Id")); }},
        {"join o.CustId = c.Id, int to INT",
         [&] { return parser.DoJoin(true, WideString(u"o"), WideString(u"CustId"), WideString(u"c"), WideString(u"Id")); }},
        {"WHERE row o.Total > 100",
         [&] { return parser.AddContional(WideString(u"o.Total"), WideString(u">"), WideString(u"100"), none, none); }},
        {"its operator made >=",
         [&] {
             return parser.AddContional(WideString(u"o.Total"), WideString(u">="), WideString(u"100"), WideString(u">"),
                                        WideString(u"100"));
         }},
        {"the join typed the other way round",
         [&] {
             text.SetSQLText(WideString(u"SELECT o.Id,o.Note\r\nFROM dbo.Orders o,dbo.Customers c\r\n"
                                        u"WHERE c.Id = o.CustId\r\nAND o.Total >= 100"));
             return true;
         }},
        {"that join removed",
         [&] { return parser.DoJoin(false, WideString(u"o"), WideString(u"CustId"), WideString(u"c"), WideString(u"Id")); }},
        {"tick c.Name", tick(true, t.customers, u"Name")},
        {"dbo.Orders deleted", [&] { return parser.DoTable(false, t.orders); }},
        {"procedure placed", drop(t.procedure)},
        {"procedure removed", [&] { return parser.DoTable(false, t.procedure); }},
    };
    std::string transcript;
    for (const Step& step : steps) {
        const bool result = step.run();
        transcript += std::string(step.gesture) + " -> " + (result ? "true" : "false") + "\n";
        transcript += gestureLine(text.GetSQLText()) + "\n";
    }
    return transcript;
}

// The golden transcript, byte for byte.
inline std::string goldenGestureTexts(const char* folder) {
    std::ifstream in(std::string(folder) + "/GestureTexts.golden", std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

}  // namespace sqlgesturescript

// The walker of page values: turns a script value into the tagged form that reaches the designer.
// Texts, booleans and finite numbers stay as they are; everything else becomes an array whose
// first element is its tag: ["n"] null, ["u"] undefined (and what has no form), ["d", "NaN" |
// "Inf" | "-Inf"] the numbers JSON cannot carry, ["t", seconds] a date, ["a", [elements]] an array,
// ["f", name] a function, ["o", [key, value, key, value, ...]] an object's own keys in order;
// -0 becomes ["d", "-0"], since JSON writes it as 0.
// A value that holds itself, or nests deeper than 64, is refused with an error.
function qnWalk(value) {
    var path = [];
    function walk(v, depth) {
        if (v === null) {
            return ["n"];
        }
        switch (typeof v) {
        case "string":
        case "boolean":
            return v;
        case "number":
            if (v === 0 && 1 / v < 0) {
                return ["d", "-0"];
            }
            if (isFinite(v)) {
                return v;
            }
            return ["d", v !== v ? "NaN" : (v > 0 ? "Inf" : "-Inf")];
        case "function":
            return ["f", String(v.name || "")];
        case "object":
            break;
        default:
            return ["u"];
        }
        if (Object.prototype.toString.call(v) === "[object Date]") {
            var time = v.getTime();
            return time === time ? ["t", time / 1000] : ["u"];
        }
        if (depth >= 64) {
            throw new Error("The value nests deeper than 64 levels");
        }
        if (path.indexOf(v) >= 0) {
            throw new Error("The value holds itself");
        }
        path.push(v);
        var out;
        if (Array.isArray(v)) {
            var elements = [];
            for (var i = 0; i < v.length; ++i) {
                // Texts, booleans and plain numbers stay as they are without a call each: arrays
                // of many thousands of them are common answers.
                var e = v[i];
                var kind = typeof e;
                var plain = kind === "string" || kind === "boolean" ||
                            (kind === "number" && isFinite(e) && (e !== 0 || 1 / e > 0));
                elements.push(plain ? e : walk(e, depth + 1));
            }
            out = ["a", elements];
        } else {
            var members = [];
            var keys = Object.keys(v);
            for (var k = 0; k < keys.length; ++k) {
                members.push(keys[k], walk(v[keys[k]], depth + 1));
            }
            out = ["o", members];
        }
        path.pop();
        return out;
    }
    return walk(value, 0);
}

// The text of what a script threw.
function qnErrorText(e) {
    return String(e && e.message !== undefined ? e.message : e);
}

// The help's own links of a page that shows HTML from outside. Such a page runs under a policy that
// allows no inline script, so a "javascript:" address never runs: a click of the user on one of the
// two forms the designer's sanitizer keeps ("javascript:DoEdit()", "javascript:DoLink(<argument>)")
// is read here, by the same grammar, and the page's own function is called. A click that script
// made, or any other address, is left to the page as it is.
(function () {
    var literal = /^(?:'(?:[^'\\\r\n\u2028\u2029]|\\[\\'"])*'|"(?:[^"\\\r\n\u2028\u2029]|\\[\\'"])*")$/;

    function pageCall(href) {
        var address = String(href).replace(/^[\u0000-\u0020]+|[\u0000-\u0020]+$/g, "").replace(/[\t\n\r]/g, "");
        if (!/^javascript:/i.test(address)) {
            return null;
        }
        var call;
        try {
            call = decodeURIComponent(address.substring(11));
        } catch (e) {
            return null;
        }
        if (call.charAt(call.length - 1) === ";") {
            call = call.substring(0, call.length - 1);
        }
        if (call === "DoEdit()") {
            return { edit: true };
        }
        if (call.length < 9 || call.substring(0, 7) !== "DoLink(" || call.charAt(call.length - 1) !== ")") {
            return null;
        }
        var argument = call.substring(7, call.length - 1);
        if (/^[0-9]+$/.test(argument)) {
            return { edit: false, argument: Number(argument) };
        }
        if (!literal.test(argument)) {
            return null;
        }
        return { edit: false, argument: argument.substring(1, argument.length - 1).replace(/\\([\\'"])/g, "$1") };
    }

    document.addEventListener("click", function (event) {
        var anchor = event.target;
        while (anchor && !(anchor.nodeName === "A" && anchor.hasAttribute("href"))) {
            anchor = anchor.parentNode;
        }
        if (!anchor) {
            return;
        }
        var call = pageCall(anchor.getAttribute("href"));
        if (call === null) {
            return;
        }
        event.preventDefault();
        if (!event.isTrusted) {
            return;
        }
        if (call.edit) {
            if (typeof DoEdit === "function") {
                DoEdit();
            }
        } else if (typeof DoLink === "function") {
            DoLink(call.argument);
        }
    });
})();

// The page side of the bridge to the designer, in every document of a designer's browser window
// before the page's own scripts run: qnExternal, dialogArguments and ActiveXObject. The walker
// (Walker.js) comes before this text.
(function () {
    // Calls made before the web channel is up wait here, in their order.
    var pending = [];
    var bridge = null;

    function send(name, values) {
        var args = [];
        try {
            for (var i = 0; i < values.length; ++i) {
                args.push(qnWalk(values[i]));
            }
        } catch (e) {
            // The designer traces the refusal and drops the call.
            args = [["x", qnErrorText(e)]];
        }
        if (bridge !== null) {
            bridge.call(name, args);
        } else {
            pending.push([name, args]);
        }
    }

    if (window.webChannelObjects) {
        window.webChannelObjects.then(function (objects) {
            if (!objects.qnBridge) {
                return;
            }
            bridge = objects.qnBridge;
            for (var i = 0; i < pending.length; ++i) {
                bridge.call(pending[i][0], pending[i][1]);
            }
            pending = [];
        });
    }

    // An object of that name that exists already is kept and given the members.
    var external = window.qnExternal || {};
    external.DoLink = function (linkinfo) { send("DoLink", [linkinfo]); return 1; };
    external.onPageLoaded = function () { send("onPageLoaded", []); return 1; };
    external.enableButton = function (buttonInfo, state) { send("enableButton", [buttonInfo, state]); return 1; };
    external.clickButton = function (buttonInfo) { send("clickButton", [buttonInfo]); return 1; };
    external.setHelp = function (helpUrl) { send("setHelp", [helpUrl]); return 1; };
    window.qnExternal = external;

    window.dialogArguments = {
        Item: function (param) {
            return window.CEF && window.CEF[param] ? window.CEF[param] : null;
        },
        Exists: function (param) {
            return window.CEF && window.CEF[param] ? true : false;
        }
    };

    window.ActiveXObject = function (param) {
        if (param != "Scripting.Dictionary") {
            throw 'Only Scripting.Dictionary objects are supported';
        }
        this.entries = [];
        this.type = param;
        this.Add = function (item, value) {
            this.entries.push({ item: item, value: value });
        };
    };
})();

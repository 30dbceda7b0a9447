// GNOME Shell answers Eval on its bus only in unsafe mode; the test asks it
// about its windows and its notifications that way. GNOME Shell 43 and 44
// load an extension as a script with init().
function init() {
    return {
        enable() { global.context.unsafe_mode = true; },
        disable() {},
    };
}

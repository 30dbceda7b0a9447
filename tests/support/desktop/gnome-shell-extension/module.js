// GNOME Shell answers Eval on its bus only in unsafe mode; the test asks it
// about its windows and its notifications that way. GNOME Shell 45 and
// later load an extension as a module.
import {Extension} from 'resource:///org/gnome/shell/extensions/extension.js';

export default class TestAccess extends Extension {
    enable() { global.context.unsafe_mode = true; }
    disable() {}
}

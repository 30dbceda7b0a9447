// GNOME Shell answers Eval on its bus only in unsafe mode; the test asks it
// about its windows and its notifications that way. GNOME Shell 45 and
// later load an extension as a module.
import * as Main from 'resource:///org/gnome/shell/ui/main.js';
import {Extension} from 'resource:///org/gnome/shell/extensions/extension.js';

export default class TestAccess extends Extension {
    enable() {
        // GNOME Shell 46 and later tell of the unsafe mode in a notification,
        // whose banner stays up until the player has been active for a while
        // (the test's input hardly counts) and holds back every banner after
        // it, the game's too. The test's own doing, it goes at once.
        const notifications = () => Main.messageTray.getSources().flatMap(source => source.notifications);
        const before = new Set(notifications());
        global.context.unsafe_mode = true;
        for (const told of notifications().filter(n => !before.has(n)))
            told.destroy();
    }

    disable() {}
}

// A shell extension for the end-to-end tests only, enabled in a test's own private session: it turns on
// the shell's unsafe mode, in which org.gnome.Shell.Eval answers, so the test can read what the shell shows
// (the focused window, the panel's icons, the clipboard).
function init() {
    return {
        enable() {
            global.context.unsafe_mode = true;
        },
        disable() {
            global.context.unsafe_mode = false;
        },
    };
}

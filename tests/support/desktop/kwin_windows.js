// Prints KWin's windows, bottom to top, as one line of JSON after the marker
// the test puts in place of MARKER: the caption, the client's rectangle
// (without the decoration, which depends on the theme installed) and its state.
var out = [];
// KWin 6 calls them windows, KWin 5 clients.
var stack = workspace.windowList ? workspace.windowList() : workspace.clientList();
stack.sort(function (a, b) { return a.stackingOrder - b.stackingOrder; });
for (var i = 0; i < stack.length; i++) {
    var c = stack[i];
    // KWin 5.27 gives scripts no client geometry; the buffer's is the
    // client's, for a window without shadows of its own (ours are).
    // KWin 6 places windows at fractions of a pixel (a dialog centred on
    // the screen): rounded, as the screen shows them.
    var g = c.bufferGeometry;
    out.push({title: c.caption, x: Math.round(g.x), y: Math.round(g.y),
              w: Math.round(g.width), h: Math.round(g.height),
              focused: c.active, attention: c.demandsAttention, moving: c.move});
}
print("MARKER" + JSON.stringify(out));

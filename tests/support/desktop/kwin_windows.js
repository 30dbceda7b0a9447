// Prints KWin's windows, bottom to top, as one line of JSON after the marker
// the test puts in place of MARKER: the caption, the client's rectangle
// (without the decoration, which depends on the theme installed) and its state.
var out = [];
var stack = workspace.clientList();
stack.sort(function (a, b) { return a.stackingOrder - b.stackingOrder; });
for (var i = 0; i < stack.length; i++) {
    var c = stack[i];
    // KWin 5.27 gives scripts no client geometry; the buffer's is the
    // client's, for a window without shadows of its own (ours are).
    var g = c.bufferGeometry;
    out.push({title: c.caption, x: g.x, y: g.y, w: g.width, h: g.height,
              focused: c.active, attention: c.demandsAttention, moving: c.move});
}
print("MARKER" + JSON.stringify(out));

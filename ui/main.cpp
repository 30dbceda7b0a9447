// Vintobolt: a text adventure in Russian. The command line only asks for help
// or the version; no settings, no files: a game lives in its window until a
// new game or the exit. A second start in the same desktop session brings the
// running game to the front.

#include "start.h"

int main(int argc, char* argv[]) { return vintobolt::ui::run(argc, argv); }

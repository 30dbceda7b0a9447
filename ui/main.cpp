// Vintobolt: a text adventure in Russian. No command line, no settings, no
// files: a game lives in its window until a new game or the exit. A second
// start in the same desktop session brings the running game to the front.

#include "program.h"

int main(int argc, char* argv[]) { return vintobolt::ui::run(argc, argv); }

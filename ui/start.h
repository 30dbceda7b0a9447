#pragma once
// The program's start, shared by main() and the start-up benchmark.

#include <functional>

namespace vintobolt::ui {

class Program;

// The program's name, desktop entry and icon, and Qt's own texts in Russian,
// set before its first window; Qt's warnings of a screen reader's late
// answers to keys kept off the standard error.
void setUpApplication();

// The command line answered, if it asks anything; without a desktop to open
// the windows on, one line on the standard error and 1; else the application
// set up (setUpApplication); the game's name on the session bus (another
// start hands over to the running game and ends here with 0); then the
// splash and the event loop. The line is read before QApplication, needing no
// display, unless it holds options that may be Qt's own: then it reads what
// Qt leaves of it, and nothing Qt says meanwhile reaches the terminal if the
// line is answered. `started`, if given, is called once the splash is shown.
int run(int argc, char* argv[], const std::function<void(Program&)>& started = {});

}  // namespace vintobolt::ui

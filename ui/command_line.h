#pragma once
// The command line: -v or --version and -h or --help are answered on the
// standard output, status 0; any other argument is an error on the standard
// error, status 2. Nothing for none: the game starts. No window is opened to
// answer.

#include <optional>

namespace vintobolt::ui {

// The answer's status, once it is written; none when the game is to start.
std::optional<int> answerCommandLine(int argc, char* argv[]);

// Whether the arguments hold single-dash options other than -h and -v, which
// may be Qt's own (-platform, -style fusion, -session...): QApplication takes
// them out of the arguments, and the line is read once it has.
bool hasQtOptions(int argc, char* argv[]);
// Whether the arguments choose Qt's platform themselves.
bool choosesPlatform(int argc, char* argv[]);
// Whether any argument asks for an answer (help or version).
bool asksAnyAnswer(int argc, char* argv[]);

}  // namespace vintobolt::ui

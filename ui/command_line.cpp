/*
 * Matches arguments as whole strings against four spellings, so -hv is not taken for help. The
 * three checks only look at the arguments and write nothing; answerCommandLine alone prints, and
 * treats whatever it does not know as an error.
 */
#include "command_line.h"

#include <algorithm>
#include <cstdio>
#include <string>
#include <string_view>

namespace vintobolt::ui {

namespace {

// The answers the command line may ask for, and their short forms.
bool asksHelp(std::string_view argument) { return argument == "--help" || argument == "-h"; }
bool asksVersion(std::string_view argument) { return argument == "--version" || argument == "-v"; }
bool asksAnswer(std::string_view argument) { return asksHelp(argument) || asksVersion(argument); }

}  // namespace

bool hasQtOptions(int argc, char* argv[])
{
    // A lone "-" and anything starting with two dashes do not count: "-style" gives true,
    // "--style" and "-h" do not.
    for (int i = 1; i < argc; ++i)
        if (argv[i][0] == '-' && argv[i][1] != '-' && argv[i][1] != '\0' && !asksAnswer(argv[i])) return true;
    return false;
}

bool choosesPlatform(int argc, char* argv[])
{
    for (int i = 1; i < argc; ++i)
        if (std::string_view(argv[i]) == "-platform" || std::string_view(argv[i]) == "--platform") return true;
    return false;
}

bool asksAnyAnswer(int argc, char* argv[])
{
    return std::any_of(argv + 1, argv + argc, [](const char* argument) { return asksAnswer(argument); });
}

std::optional<int> answerCommandLine(int argc, char* argv[])
{
    // The whole line is checked before anything is answered, so "--help x" prints no help, only
    // the complaint about x, and returns 2.
    for (int i = 1; i < argc; ++i) {
        const std::string_view argument = argv[i];
        if (asksAnswer(argument)) continue;
        const std::string what = argument.starts_with('-') ? "неизвестный параметр" : "лишний аргумент";
        std::fputs(("vintobolt: " + what + " «" + argv[i] + "»; справка: vintobolt --help\n").c_str(), stderr);
        return 2;
    }
    if (argc < 2) return std::nullopt;
    // Every argument left is a known one, and the first decides: "-v -h" prints the version alone.
    if (asksVersion(argv[1]))
        std::fputs("vintobolt " VINTOBOLT_VERSION "\n", stdout);
    else
        std::fputs("Использование: vintobolt [-h | --help | -v | --version]\n"
                   "Текстовое приключение на русском языке. Без параметров программа "
                   "открывает игру.\n",
                   stdout);
    return 0;
}

}  // namespace vintobolt::ui

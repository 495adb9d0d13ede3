// zqProgramArguments: the passwords of a program's command line, out of other users' sight.
#pragma once

#include <string>
#include <vector>

// Every user of the machine can read a process's arguments (/proc/<pid>/cmdline). A password given
// on the command line is readable there until the program overwrites it in its own argument block;
// a program does that in its first step, from an ELF pre-initialiser, before the libraries' static
// initialisers and its main routine run. Only the loader runs before it: the prompt is the road on
// which a password is never there.
namespace zqProgramArguments {

// Whether an argument is an option of the program's command line.
using OptionTest = bool (*)(const char* argument);

// Where the secret of an option that names a password and carries it after "=" or ":" begins
// ("-password=x", "-pwd:x": a name holding "pass" or "pwd", A-Z folded); -1 for any other argument.
long SecretStart(const char* argument, OptionTest isOption);
// Overwrites every secret in place with zero bytes: the text after the separator of SecretStart,
// and the argument after a "password" option unless that argument is an option itself.
void Blank(int argc, char** argv, OptionTest isOption);

// The program's first step: keeps a copy of the arguments as given, then blanks them. Uses the C
// library alone (nothing of the program is initialised yet); a second call keeps the first copy.
void TakeEarly(int argc, char** argv, OptionTest isOption);
// The arguments as TakeEarly found them; false, nothing given, when it did not run.
bool Taken(std::vector<std::string>& arguments);

// An option's name (without its mark) as a console may show it: what it carries after "=" or ":"
// shows as "***" when the name names a password.
std::string ShownName(const std::string& name);

}  // namespace zqProgramArguments

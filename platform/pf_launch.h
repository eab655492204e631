// Starting the desktop's web browser on an address. The browser is started
// through xdg-open with the address as its one argument, never through a
// shell, so nothing in the address can become a command.
#pragma once
#include <functional>
#include <string>

namespace pf {

// What actually starts a program: the program name (looked up on PATH) and its
// one argument. 0 when started, negative when it could not be started.
using Launcher = std::function<int(const std::string& program, const std::string& argument)>;

// Starts the browser on the address (already a full URL). 0 when started;
// negative when the launcher could not start it. The headless back end never
// starts anything: it answers 0.
int openUrl(const std::string& url);

// Replaces the launcher (tests record the call); none puts the real one back.
void setLauncher(Launcher launcher);

// Starts a program (looked up on PATH) with exactly one argument, no shell
// between. With `wait` it returns once the program has ended (0 when it
// ended with status 0); without, once it has started. Negative when it could
// not be started (or, waited for, when it failed).
int launchProgram(const std::string& program, const std::string& argument, bool wait);

// The program openUrl starts.
constexpr const char* kBrowserProgram = "xdg-open";

}  // namespace pf

// The single-instance check: a lock file (flock) in the save folder holds
// the running program's process id. A second start finds it, asks the
// running one to come to the front and gives up.
#pragma once
#include <string>

namespace pf {

enum class InstanceResult { Acquired, OtherRunning, Failed };

// Takes the lock in folder (created when missing). OtherRunning when another
// process (or another lock of this one) holds it; the holder has then been
// asked to come to the front, when the kernel names it as the lock's holder
// and it runs this same program (the pid in the file is only for people). Failed when the lock file
// cannot be taken: it is never opened through a link, and must be a plain file. The reason (the
// system's words) goes to why when given, else it is said on stderr.
InstanceResult acquireInstance(const std::string& folder, std::string* why = nullptr);
void releaseInstance();

// Counts the requests of later starts to come to the front; the back end
// raises its window on each and the headless one just counts them.
int takeFrontRequests();

}  // namespace pf

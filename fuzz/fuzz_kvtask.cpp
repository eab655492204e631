// The task-script assembler on arbitrary source text, and its disassembler
// on arbitrary script bytes: whatever assembles comes back through the
// disassembler to the same bytes, and the validator answers without fault.
#include <cstdint>
#include <cstdlib>
#include <string>
#include <vector>

#include "game/model/tasks/app_task_format.h"
#include "tools/kvtask/kvtask.h"

namespace {

const kvtask::Context& context() {
  static const kvtask::Context c = [] {
    kvtask::Context k;
    for (auto& t : k.tables) {
      t.names = {"first", "second", "third"};
      t.texts = {"One {startport}", "Two {player}", "Three"};
    }
    k.ports = {{6, true, true, true, true, true, true}, {7, true, false, true, false, true, false}};
    k.itemsByName = {{"cask-of-rum", 625}, {"goat", 628}};
    k.itemNames = {{625, "cask-of-rum"}, {628, "goat"}};
    return k;
  }();
  return c;
}

void roundTrip(const kvtask::Task& task) {
  std::string text, error;
  if (!kvtask::disassemble(task, context(), text, error)) return;
  kvtask::Task again;
  // Bytes behind the last command are never read, so they do not come back.
  const uint32_t end = taskformat::checkScript(task.script.data(), task.script.size()).end;
  const std::vector<uint8_t> commands(task.script.begin(), task.script.begin() + end);
  if (!kvtask::assemble(text, context(), again, error) || again.script != commands ||
      again.captainCode != task.captainCode || again.level != task.level || again.isMain != task.isMain ||
      again.title != task.title || again.reward != task.reward)
    std::abort();
  (void)kvtask::validate(task, context(), error);  // refusals are expected; only faults count
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  if (size == 0) return 0;
  const std::string source(reinterpret_cast<const char*>(data + 1), size - 1);
  std::string error;
  if (data[0] & 1) {
    kvtask::Task task;
    if (kvtask::assemble(source, context(), task, error)) roundTrip(task);
  } else {
    kvtask::Task task;
    task.index = data[0] % 110;
    task.captainCode = data[0];
    task.title = uint8_t(data[0] * 7);
    task.script.assign(data + 1, data + size);
    roundTrip(task);
  }
  return 0;
}

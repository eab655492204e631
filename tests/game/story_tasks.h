// A story game whose tasks a test writes itself: each is assembled from the
// task language over the shipped world and texts, and served from an index
// of the test's own, so a screen can be tried against exactly the wait it
// should resume.
#pragma once
#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <utility>
#include <vector>

#include "tests/game/story_game.h"
#include "tools/kvtask/kvtask.h"

namespace storytest {

class StoryTasksGame : public StoryGame {
 protected:
  // Task n assembled from source over the shipped texts, in an index of its own.
  void addTask(int n, const std::string& source) {
    kvtask::Context context;
    std::string error;
    const std::filesystem::path root = std::filesystem::path(KV_SOURCE_DIR) / "resources";
    ASSERT_TRUE(kvtask::loadWorld((root / "data").string(), context, error)) << error;
    ASSERT_TRUE(kvtask::loadTexts((root / "tasks").string(), context, error)) << error;
    kvtask::Task task;
    ASSERT_TRUE(kvtask::assemble("task " + std::to_string(n) + "\n" + source, context, task, error)) << error;
    ASSERT_TRUE(kvtask::validate(task, context, error)) << error;
    index_.push_back({n, {}});
    res_.setIndex(index_);
    res_.addScript(n, task.script);
  }
  void startAndRun(CAppGameForm& game, int16_t t) {
    ASSERT_EQ(game.getTasksManager()->startTask(t), kKVOk);
    game.getTasksManager()->runTask(t);
  }

  tasktest::Resources res_;
  std::vector<std::pair<int, tasktest::IndexRecord>> index_;
};

}  // namespace storytest

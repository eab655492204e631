// The bank, the money lender and the governor walked by the program itself:
// a deposit typed on the bank's keys, a loan of what the lender's Most key
// writes, and the governor's offer accepted, which opens the task's first
// box over the port. Goldens in a portrait and a landscape mode.
#include <gtest/gtest.h>

#include <string>

#include "tests/e2e/script_walk.h"

namespace {

class BankWalk : public e2e::ScriptWalk {
 protected:
  BankWalk() : ScriptWalk("bank") {}
};

TEST_P(BankWalk, ADepositALoanAndATaskTakenAtTheGovernor) {
  ASSERT_EQ(run("walk.txt"), 0) << said();
  for (const char* shot : {"01_bank_amount", "02_bank_deposit", "03_lender_loan", "04_governor_offer", "05_task_box"})
    expectGolden(std::string(shot) + ".png");
}

INSTANTIATE_TEST_SUITE_P(Modes, BankWalk,
                         ::testing::Values(e2e::Mode{"D", "240x320", true}, e2e::Mode{"K", "640x480", true}),
                         [](const auto& info) { return std::string(info.param.name); });

}  // namespace

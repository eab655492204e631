// A box over the game that a desktop player leaves by Escape: it names the
// answer that changes nothing (Stay, Cancel, Keep, Say nothing; the one OK of
// a notice). The Escape key presses that answer; a box that must be answered
// does not take this on, so Escape leaves it standing.
#pragma once
#include <cstdint>

class CAppEscapeAnswer {
 public:
  virtual ~CAppEscapeAnswer() = default;
  // The gadget of that answer; 0 where this box has none now.
  virtual uint16_t escapeAnswer() const = 0;
};

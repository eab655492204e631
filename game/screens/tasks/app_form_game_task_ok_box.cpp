#include "game/screens/tasks/app_form_game_task_ok_box.h"

#include <vector>

#include <new>

#include "framework/kvf_events.h"
#include "framework/kvf_gadget.h"
#include "framework/kvf_graphics.h"
#include "framework/kvf_resource_manager.h"
#include "framework/kvf_stream.h"
#include "framework/kvf_utilities.h"
#include "game/model/app_font_manager.h"
#include "game/model/app_layout_tables.h"
#include "game/model/tasks/app_object_tasks_manager.h"
#include "game/model/world/app_object_npc.h"
#include "game/model/world/app_object_portrait.h"
#include "game/screens/tasks/app_task_screens.h"
#include "game/ui/app_screen_support.h"

namespace {
constexpr const char* kSource = "app_form_game_task_ok_box";
constexpr uint16_t kAnchorBottom = 4;
}  // namespace

CAppGameTaskOkBoxForm::CAppGameTaskOkBoxForm() {
  setName(kObjectName);
  clear();
}

CAppGameTaskOkBoxForm::~CAppGameTaskOkBoxForm() { dropCharacter(); }

void CAppGameTaskOkBoxForm::dropCharacter() {
  if (m_ownsCharacter) delete m_character;
  m_character = nullptr;
  m_ownsCharacter = 0;
  m_savedOwns = 0;
  m_hasCharacter = 0;
}

void CAppGameTaskOkBoxForm::clear() {
  dropCharacter();
  m_speech[0] = 0;
  m_answer[0] = 0;
  m_taskIndex = -1;
}

// The box draws and saves a copy of the character it is given: that one
// belongs to a port or a task, which a game read back while the box is open
// replaces under it.
COBJNpc* CAppGameTaskOkBoxForm::copyOf(COBJNpc* character) {
  KVFStream count;
  if (character->serialize(count) < 0) return nullptr;
  const uint32_t size = count.position;
  std::vector<uint8_t> bytes;
  try {
    bytes.resize(size ? size : 1);
  } catch (...) {
    return nullptr;
  }
  KVFStream out;
  out.mode = kKVFStreamWriteMemory;
  out.buffer = bytes.data();
  out.size = size;
  if (character->serialize(out) < 0) return nullptr;
  auto* copy = new (std::nothrow) COBJNpc(this);
  if (!copy) return nullptr;
  KVFStream in;
  in.mode = kKVFStreamReadMemory;
  in.buffer = bytes.data();
  in.size = size;
  if (copy->serialize(in) < 0) {
    delete copy;
    return nullptr;
  }
  return copy;
}

void CAppGameTaskOkBoxForm::setTask(COBJNpc* character, const char16_t* speech, const char16_t* answer,
                                    int16_t taskIndex) {
  dropCharacter();
  KVFWStrCopy(m_speech, kTextSize, speech ? speech : u"");
  KVFWStrCopy(m_answer, kTextSize, answer ? answer : u"");
  m_character = character ? copyOf(character) : nullptr;
  m_hasCharacter = m_character ? 1 : 0;
  // Saved as before: a character given by the game is marked as not the box's own.
  m_ownsCharacter = 1;
  m_savedOwns = 0;
  m_taskIndex = taskIndex;
  (void)onFormEvent(FormEvent{kFormEventOpened, 0});
}

KVStatus CAppGameTaskOkBoxForm::serialize(KVFStream& stream) {
  const bool reading = KVFStreamReads(stream);
  int16_t taskIndex = m_taskIndex;
  uint8_t hasCharacter = m_hasCharacter;
  uint8_t ownsCharacter = m_savedOwns;
  KVStatus st = KVFSerializeU16(stream, reinterpret_cast<uint16_t*>(&taskIndex), 1);
  if (st >= 0) st = KVFSerializeWChars(stream, kTextSize, m_speech);
  if (st >= 0) st = KVFSerializeWChars(stream, kTextSize, m_answer);
  if (st >= 0) st = KVFSerializeU8(stream, &hasCharacter, 1);
  if (st >= 0) st = KVFSerializeU8(stream, &ownsCharacter, 1);
  if (st < 0) return KVF_FAIL(kSource, st);
  if (!reading) return m_character ? m_character->serialize(stream) : kKVOk;

  // A stored text always ends inside its buffer.
  m_speech[kTextSize - 1] = 0;
  m_answer[kTextSize - 1] = 0;
  m_taskIndex = taskIndex;
  if (hasCharacter) {
    // The character read back is the box's own: whoever lent the first one
    // is gone with the previous session.
    m_savedOwns = 1;
    if (!m_character || !m_ownsCharacter) {
      m_character = new (std::nothrow) COBJNpc(this);
      if (!m_character) {
        m_hasCharacter = 0;
        return KVF_FAIL(kSource, kKVErrNoMemory);
      }
      m_ownsCharacter = 1;
    }
    m_hasCharacter = 1;
    st = m_character->serialize(stream);
    if (st < 0) {
      dropCharacter();
      return KVF_FAIL(kSource, st);
    }
  } else {
    dropCharacter();
  }
  fill();
  return kKVOk;
}

int32_t CAppGameTaskOkBoxForm::onFormEvent(const FormEvent& event) {
  if (event.type == kFormEventOpened) fill();
  return kKVHandled;
}

void CAppGameTaskOkBoxForm::fill() {
  setGadgetValue(kPortraitFrame, kFramePicture);
  if (m_character) setTitle(m_character->m_fullName);
  setGadgetText(kSpeechLabel, m_speech);
  if (!m_answer[0] && getResourceManager())
    getResourceManager()->getString(kStringDefaultAnswer, m_answer, uint16_t(kTextSize));
  setGadgetText(kAnswerButton, m_answer);
  // An answer wider than the box breaks into centred lines at the space
  // nearest its middle (the button wraps once its caption has a line feed).
  KVRect answer{};
  getGadgetBounds(kAnswerButton, answer);
  if (answer.width > AppLayoutValue(kLayoutTaskLineWidth)) {
    char16_t broken[kTextSize];
    KVFWStrCopy(broken, kTextSize, m_answer);
    size_t length = 0;
    while (length < kTextSize && broken[length]) ++length;
    size_t best = length;
    for (size_t i = 0; i < length; ++i) {
      if (broken[i] != u' ') continue;
      const auto off = [&](size_t at) { return at > length / 2 ? at - length / 2 : length / 2 - at; };
      if (best == length || off(i) < off(best)) best = i;
    }
    if (best < length) {
      broken[best] = u'\n';
      setGadgetText(kAnswerButton, broken);
    }
  }
  // A short speech would leave the answer beside the portrait: the answer
  // then goes below the frame instead.
  KVRect frame{}, speech{};
  getGadgetBounds(kPortraitFrame, frame);
  getGadgetBounds(kSpeechLabel, speech);
  if (m_speech[0] && getGadget(kAnswerButton) && speech.y + speech.height <= frame.y + frame.height) {
    GadgetPlacement y = getGadget(kAnswerButton)->yPlacement();
    if (y.anchorId != kPortraitFrame) {
      y.anchored = 1;
      y.anchorId = kPortraitFrame;
      y.anchorAlignment = kAnchorBottom;
      setGadgetPlacement(kAnswerButton, getGadget(kAnswerButton)->xPlacement(), y);
      setGadgetText(kSpeechLabel, m_speech);
    }
  }
  // The box stands in the middle of the screen, as the message box does.
  const int32_t screenH = getGraphics() ? getGraphics()->screenHeight() : 0;
  const KVRect& box = getFrameRect();
  moveBy(0, (screenH - box.height) / 2 - box.y, true);
}

int32_t CAppGameTaskOkBoxForm::onGadgetEvent(const GadgetEvent& event) {
  if (event.gadgetId != kAnswerButton) return kKVNotHandled;
  const int16_t task = m_taskIndex;
  // The run may end the task and delete the character this box only borrows.
  if (!m_ownsCharacter) dropCharacter();
  m_taskIndex = -1;
  markClosing();
  if (task != -1)
    if (COBJTasksManager* tasks = AppStoryTasksOf(this)) tasks->runTask(task);
  return kKVHandled;
}

int32_t CAppGameTaskOkBoxForm::onMenuEvent(const MenuEvent& event) { return AppPassCommand(this, event); }

void CAppGameTaskOkBoxForm::onDraw() {
  CKVFGraphics* graphics = getGraphics();
  if (!m_character || !m_character->m_portrait || !graphics) return;
  KVRect r{};
  getGadgetBounds(kPortraitFrame, r);
  const KVRect& c = getContentRect();
  if (!graphics->needsRedraw(int16_t(c.x + r.x), int16_t(c.y + r.y), r.width, r.height)) return;
  (void)m_character->m_portrait->draw(r.x, r.y, this);  // a face that cannot be drawn leaves the frame empty
  graphics->flushPipe();
}

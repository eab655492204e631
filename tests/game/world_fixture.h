// Shared by the world tests: a stand-in for the in-game root form that
// records the monthly updates it is asked for, an application that is never
// started, and the save stream's three modes over a byte vector.
#pragma once
#include <gtest/gtest.h>

#include <cstdint>
#include <string>
#include <vector>

#include "framework/kvf_application.h"
#include "framework/kvf_object.h"
#include "framework/kvf_stream.h"
#include "framework/kvf_utilities.h"
#include "game/model/world/app_object_date.h"
#include "game/model/world/app_world_owner.h"

class COBJCharacter;
class COBJNpc;

namespace worldtest {

class SpyWorld : public CKVFObject, public CAppWorldOwner {
 public:
  SpyWorld(CKVFObject* parent, uint8_t mode) : CKVFObject(parent), mode_(mode) { setTypeId(kKVFTypeForm, this); }
  uint8_t getGameMode() const override { return mode_; }
  COBJDate* getCalendar() const override { return calendar; }
  COBJCharacter* getCaptain() const override { return captain; }
  void applyInterest() override { calls.push_back("interest"); }
  void updatePrices(uint8_t month) override { calls.push_back("prices " + std::to_string(month)); }
  void rerollContrabandPorts() override { calls.push_back("contraband"); }
  void renewShipsForSale() override { calls.push_back("ships"); }
  void recalculateModifiers() override { calls.push_back("modifiers"); }
  int64_t getModifier(uint8_t k) const override { return k < 16 ? modifiers[k] : 0; }
  // Ship types drawn from shipTypes in turn (742 when empty); random texts
  // name their table and the asking port, "bT01 6".
  int32_t getRandomShipyardShip() override {
    if (shipTypes.empty()) return 742;
    return shipTypes[shipDraws++ % shipTypes.size()];
  }
  void getRandomText(uint32_t textType, uint32_t, int16_t portId, char16_t* out, size_t capacity) override {
    const std::string text = std::string{char(textType >> 24), char(textType >> 16), char(textType >> 8),
                                         char(textType)} + " " + std::to_string(portId);
    size_t i = 0;
    for (; i + 1 < capacity && i < text.size(); ++i) out[i] = char16_t(text[i]);
    out[i] = 0;
  }
  int16_t getPortIdAt(int32_t slot) const override { return slot >= 0 && slot < 10 ? portIds[slot] : 0; }
  uint8_t isPortOpenAt(int32_t slot) const override { return slot >= 0 && slot < 10 ? portOpen[slot] : 0; }
  // Scripted ports first, then a random open one (the home port when none is).
  int16_t getRandomOpenPort() override {
    ++openPortDraws;
    if (!openPorts.empty()) {
      const int16_t port = openPorts.front();
      openPorts.erase(openPorts.begin());
      return port;
    }
    int16_t open[10];
    uint32_t n = 0;
    for (int slot = 0; slot < 10; ++slot)
      if (portOpen[slot]) open[n++] = portIds[slot];
    return n ? open[KVFRandom(n)] : portIds[0];
  }
  COBJNpc* getTraderCharacter() const override { return trader; }

  COBJDate* calendar = nullptr;
  COBJCharacter* captain = nullptr;
  int64_t modifiers[16] = {};
  std::vector<std::string> calls;
  std::vector<int32_t> shipTypes;
  size_t shipDraws = 0;
  COBJNpc* trader = nullptr;
  int16_t portIds[10] = {6, 7, 8, 9, 10, 11, 12, 13, 14, 15};
  uint8_t portOpen[10] = {1, 1, 1, 1, 1, 1, 1, 1, 1, 1};
  std::vector<int16_t> openPorts;
  size_t openPortDraws = 0;

 private:
  uint8_t mode_;
};

// An application object that is never started; the world objects only
// check that a graphics service is there and never use it.
class StubApp : public CKVFApplication {
 public:
  explicit StubApp(bool withGraphics = true) {
    if (withGraphics) graphics = reinterpret_cast<CKVFGraphics*>(&m_standIn);
  }
  ~StubApp() override { graphics = nullptr; }

 private:
  alignas(8) unsigned char m_standIn[8] = {};
};

// The monthly update as the calendar must ask for it, for the new month.
inline std::vector<std::string> monthlyUpdate(int month) {
  return {"interest", "prices " + std::to_string(month), "contraband", "ships"};
}

inline uint32_t countedSize(CKVFObject& object) {
  KVFStream s;
  s.mode = kKVFStreamCount;
  EXPECT_EQ(object.serialize(s), kKVOk);
  return s.position;
}

// The object's saved block, written into a buffer of exactly its counted size.
inline std::vector<uint8_t> save(CKVFObject& object) {
  std::vector<uint8_t> bytes(countedSize(object));
  KVFStream s;
  s.mode = kKVFStreamWriteMemory;
  s.buffer = bytes.data();
  s.size = uint32_t(bytes.size());
  EXPECT_EQ(object.serialize(s), kKVOk);
  EXPECT_EQ(s.position, bytes.size());
  return bytes;
}

inline KVStatus load(CKVFObject& object, std::vector<uint8_t> bytes) {
  KVFStream s;
  s.mode = kKVFStreamReadMemory;
  s.buffer = bytes.data();
  s.size = uint32_t(bytes.size());
  return object.serialize(s);
}

inline void putU16(std::vector<uint8_t>& bytes, size_t at, uint16_t value) {
  bytes[at] = uint8_t(value >> 8);
  bytes[at + 1] = uint8_t(value);
}

// A saved block with the 16-bit value at offset at, cut to keep bytes.
struct DamagedBlock {
  const char* what;
  size_t at;
  uint16_t value;
  size_t keep;
  KVStatus status;
};

// Each damaged copy of good read into a fresh object from make() fails with
// its status and leaves that object's block as it was.
template <class Make>
void expectRefusedWhole(const std::vector<uint8_t>& good, const std::vector<DamagedBlock>& cases, Make make) {
  for (const DamagedBlock& k : cases) {
    auto object = make();
    const std::vector<uint8_t> before = save(*object);
    std::vector<uint8_t> bytes = good;
    putU16(bytes, k.at, k.value);
    bytes.resize(k.keep);
    EXPECT_EQ(load(*object, bytes), k.status) << k.what;
    EXPECT_EQ(save(*object), before) << k.what;
  }
}

}  // namespace worldtest

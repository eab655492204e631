// The sailing map's sprite markers: one for each port of the running game
// and one for the player's ship. A marker keeps the top-left corner of its
// sprite, so the map can test and draw the sprite's own rectangle; a port
// marker of an open port also keeps where the port's name plate goes.
#pragma once
#include <cstdint>
#include "framework/kvf_object.h"

class CKVFApplication;
class CKVFGraphics;

// The map's pictures: blob set 3 (J and K read 30003), held from the start
// of the program, and the map picture itself, plane 1.
enum AppMapBlob : uint16_t {
  kAppMapFirstPortIcon = 1400,  // 1400..1419: the ports' name plates, in map order
  kAppMapOpenPort = 1420,
  kAppMapDefaultShip = 1421,
  kAppMapClosedPort = 1422,
  kAppMapHostilePort = 1423,  // also the pirates over the ship
  kAppMapPirates = 1423,
  kAppMapStorm = 1424,
  kAppMapTrailDot = 1425,
  kAppMapFocusHighlight = 1432,
  kAppMapHeadingPicture = 1433,  // the heading confirmation's vignette
  kAppMapStormPicture = 1434,    // the storm dialogs' vignette
};
constexpr uint16_t kAppMapBlobSet = 3;
constexpr uint16_t kAppMapPlane = 1;
constexpr int kAppMapPortCount = 20;

class COBJMapPoint : public CKVFObject {
 public:
  static constexpr uint16_t kTypeId = 4112;

  // The parent is the map form.
  explicit COBJMapPoint(CKVFObject* parent);
  ~COBJMapPoint() override;

  // Finds the application and its graphics (-50, reported, when missing).
  virtual KVStatus init();
  virtual KVStatus release();
  // Nothing of a marker is saved: the map makes its markers at every load.
  [[nodiscard]] KVStatus serialize(KVFStream& stream) override;

  // An open port centred on (x, y): hostile (1423) or friendly (1420), with
  // its name plate's position.
  void setPort(int16_t x, int16_t y, int16_t portId);
  // A port that is not open (1422) centred on (x, y); no name plate.
  void setClosedPort(int16_t x, int16_t y, int16_t portId);
  // The captain's ship, its picture by the ship type, centred on (x, y).
  void setPlayerShip(int16_t x, int16_t y);
  // Centres the current sprite on (x, y).
  void moveTo(int16_t x, int16_t y);

  uint16_t getPortIcon() const { return portIcon(m_portId); }
  int16_t getPortX() const { return m_iconX; }
  int16_t getPortY() const { return m_iconY; }

  int16_t x() const { return m_x; }
  int16_t y() const { return m_y; }
  uint16_t blob() const { return m_blob; }
  int16_t portId() const { return m_portId; }

  // --- the rules, for any caller ---
  // The marker of a port: not open 1422, open and hostile 1423, open 1420.
  static uint16_t portBlob(bool open, bool hostile);
  // The ship's picture by the captain's ship type (1421 for any other type).
  static uint16_t shipBlob(uint16_t shipType);
  // The port's place 0..19 in the map order; -1 outside ports 6..25.
  static int portOrder(int16_t portId);
  // The name plate's blob (0 outside ports 6..25) and its position from the
  // layout table (0, 0 outside ports 6..25).
  static uint16_t portIcon(int16_t portId);
  static int16_t portIconX(int16_t portId);
  static int16_t portIconY(int16_t portId);
  // The top-left corner that centres a w x h sprite on (x, y).
  static int16_t centred(int16_t at, uint16_t size) { return int16_t(at - size / 2); }

 private:
  void place(uint16_t blob, int16_t x, int16_t y);

  int16_t m_x = 0, m_y = 0;
  int16_t m_iconX = 0, m_iconY = 0;
  uint16_t m_blob = 0;
  int16_t m_portId = 0;
  CKVFGraphics* m_graphics = nullptr;
  CKVFApplication* m_application = nullptr;
};

// The face of a character: up to fourteen sprite layers drawn on top of each
// other, chosen at random by gender, social class and a few appearance
// values, or one of the fixed pictures of the playable captains.
#pragma once
#include <cstdint>
#include <initializer_list>
#include "framework/kvf_object.h"

class CKVFForm;
class COBJNpc;

class COBJPortrait : public CKVFObject {
 public:
  static constexpr int kLayerCount = 14;
  static constexpr uint16_t kEmpty = kKVNoId;  // no blob, no blob set
  static constexpr uint8_t kAnyVariant = 4;

  explicit COBJPortrait(CKVFObject* parent);
  ~COBJPortrait() override;

  KVStatus serialize(KVFStream& stream) override;
  virtual KVStatus init();
  virtual KVStatus release();
  // The layers and appearance values of npc's portrait; the fixed picture stays 0.
  virtual KVStatus copyFrom(const COBJNpc* npc);
  // Layer 0 becomes the picture of playable captain n (blob set 7); captain
  // 5, composed by the player, has none.
  virtual KVStatus setFixed(uint8_t n);
  // A new random face. Class 0 and gender 0 are drawn at random; variant
  // 0..3 asks for that face variant, 4 for any. Anything else is refused
  // and leaves the portrait as it was.
  virtual KVStatus randomise(uint8_t characterClass, uint8_t gender, uint8_t variant);
  // Draws at (x, y) in the target form's coordinates; loads the blob sets
  // of the layers as needed.
  virtual KVStatus draw(int16_t x, int16_t y, CKVFForm* target);

  // Every layer empty, every appearance value 0.
  void clearLayers();
  // Gives back the loaded blob set of every layer, then clears the layers.
  void reset();

  // One of the values, each with equal chance.
  static uint16_t pickOne(std::initializer_list<uint16_t> values);
  // True when layer can hold that blob of that set (or is empty: both kEmpty).
  static bool isValidLayer(int layer, uint16_t blob, uint16_t set);
  // The blob a fixed picture 1..5 draws; kEmpty for 0 and any other value.
  static uint16_t fixedPictureBlob(uint8_t fixed);

  uint16_t m_layerBlobs[kLayerCount];
  uint16_t m_layerSets[kLayerCount];
  uint8_t m_gender = 0;        // 1 male, 2 female
  uint8_t m_class = 0;         // 1..6
  uint8_t m_group = 0;         // 0..3, from the base face
  uint8_t m_variant = 0;       // 0..3, from the base face
  uint8_t m_colour = 0;        // 0..4, from the male hair; the beard follows it
  uint8_t m_fixedPicture = 0;  // 0 the layers, 1..5 a playable captain's picture

 private:
  void chooseLayer(int layer);
  void chooseLayerMale(int layer);
  void chooseLayerFemale(int layer);
  void setLayer(int layer, uint16_t blob, uint16_t set);
};

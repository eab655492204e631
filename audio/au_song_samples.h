// Sample data that cannot be played in place: Impulse Tracker's compressed
// samples (the 2.14 scheme, and 2.15's with a second delta) and unsigned
// 16-bit data, which the mixer does not read.
#pragma once
#include <cstddef>
#include <cstdint>

// Decodes `frames` samples of 8 bits (or 16 bits, little-endian, when wide)
// from the compressed blocks in [data, data + size) into out, which holds
// frames x (wide ? 2 : 1) bytes. false when the blocks are cut short or
// malformed; out is then only partly written.
bool AuDecodeCompressedItSample(const uint8_t* data, size_t size, uint32_t frames, bool wide, bool secondDelta,
                                uint8_t* out);

// Whether the block lengths in [data, data + size) could hold `frames`
// samples (at least one bit each): checked before the output is allocated.
bool AuCompressedItSampleFits(const uint8_t* data, size_t size, uint32_t frames, bool wide);

// Copies 16-bit little-endian samples, turning unsigned into signed.
void AuCopySigned16(const uint8_t* from, size_t frames, uint8_t* out);

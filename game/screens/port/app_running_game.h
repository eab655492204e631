// The running game as a screen above it finds it: the in-game root form by
// its form id, or none outside a game.
#pragma once

class CAppGameForm;
class CKVFForm;

CAppGameForm* AppRunningGame(const CKVFForm* from);

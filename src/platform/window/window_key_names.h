#pragma once
// SDL's names for a key, in the keyboard's own terms.

#include <SDL.h>

#include "platform/bios_keys.h"

KeyDown describe_key(SDL_Keysym const& key);

// The director's audio: the one player every screen and room sounds through.
#pragma once
#include "engine/director.h"

inline engine::Audio& audio() { return engine::Director::instance()->audio(); }

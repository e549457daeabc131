#pragma once
// How the user asked for the window, and how opening one fails: what the back-end and its screen share.

#include <stdexcept>
#include <string>
#include <vector>

#include "platform/scripted_key.h"

struct WindowOptions {
    bool fullscreen = false;
    int scale = 0;                    // opens the window at scale x (320x240); 0 for the default size
    std::string command;              // the command line that started the program, as the user would have typed it
    std::vector<ScriptedKey> script;  // a key script played in real time before the keyboard is the user's
};

struct WindowUnavailable : std::runtime_error {
    using std::runtime_error::runtime_error;
};

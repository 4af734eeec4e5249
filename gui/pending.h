// Minimal versions of what the GUI framework calls in the game screens,
// which are not built yet (see gui/pending.cpp).
#pragma once

// Registers the drawn control types over the built-in class words and every
// screen binding. Here: plain framework classes for the drawn types, so a
// script that uses them compiles; no screen bindings.
void RegisterAllBindings();

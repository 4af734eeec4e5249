// The registration of the game screens' classes with the class registry.
#pragma once

// Once, after RegisterBuiltinClasses: the nine drawn control types in place
// of the built-in ones, then every screen binding (class word + id of the UI
// script -> screen class). Nothing without a registry.
void RegisterAllBindings();

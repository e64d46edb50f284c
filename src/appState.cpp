/*
 * Holds the one AppState, built at the first call, and the process-wide globals, with console
 * output behind one switch.
 */
#include "appState.h"

#include <cstdio>

AppState& appState() {
    static AppState state;
    return state;
}

double TOUCHSENSITIVITY = 1.5;
int TOTAL_MUSIC_TRACKS = 5;
double MUSIC_VOLUME = 0.25;

namespace {
bool printEnabled = true;
}

void print(std::string_view text) {
    if (printEnabled) std::printf("%.*s\n", static_cast<int>(text.size()), text.data());
}

void setPrintEnabled(bool on) { printEnabled = on; }

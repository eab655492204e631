// The framework's answers to a headless script's questions about the screen:
// where a gadget of an open form lies on the device display, which form is
// on top, what a gadget of the top form shows.
#pragma once

// Registers the answers with the platform; they read the running
// application's forms when asked.
void KVFInstallScreenQuery();

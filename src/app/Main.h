#pragma once
// Runs the editor: the Qt application, the application object and its start-up, the event loop.

// The program's exit code: 1 when the start-up failed, else the event loop's result.
int RunEmblazer(int argc, char** argv);
